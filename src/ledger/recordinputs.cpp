/*
 * Helpers the add and modify windows share for their inputs: the amount validator, the item
 * chooser setup, checking and collecting one entry, and saving or editing the item list behind a
 * chooser. checkEntry should pass before enteredEntry is called, because it is what turns an empty
 * remark into 无.
 */
#include "ledger/recordinputs.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "ledger/daytext.h"
#include "ledger/itemchoosers.h"
#include "ledger/itemeditorwindow.h"
#include "ledger/ledgerstore.h"
#include "ledger/usersession.h"
#include "platform/appcontext.h"
#include "platform/conversions.h"
#include "platform/dialogs.h"

namespace {

// No household amount needs more characters. Too long is refused outright, so a pasted
// amount is never cut into another number.
constexpr qsizetype longestAmount = 64;

// A decimal number of at most longestAmount characters.
class AmountValidator final : public QRegularExpressionValidator
{
public:
    // The pattern takes an optional minus, then digits with an optional fraction, or a fraction
    // alone: "12.", "-.5" and "3" match in full, while "-" is only a prefix and so counts as
    // Intermediate.
    explicit AmountValidator(QObject *parent)
        : QRegularExpressionValidator(
              QRegularExpression(QStringLiteral("-?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)")), parent)
    {}

    State validate(QString &input, int &position) const override
    {
        // The length check runs first, so an overlong paste is Invalid and refused whole rather
        // than left Intermediate.
        if (input.size() > longestAmount)
            return Invalid;
        return QRegularExpressionValidator::validate(input, position);
    }
};

} // namespace

namespace RecordInputs {

void setUpAmountBox(QLineEdit *box)
{
    // The box is the validator's parent, so the validator is deleted with it.
    box->setValidator(new AmountValidator(box));
}

bool hasAmount(const QLineEdit *box)
{
    // hasAcceptableInput holds only for a full match, so "-" and "." fail here.
    return !box->text().isEmpty() && box->hasAcceptableInput();
}

void setUpItemChooser(QComboBox *chooser)
{
    chooser->setCompleter(nullptr);
}

bool checkEntry(AppContext &context, QWidget *window, const Entry &entry)
{
    const auto missing = [&context, window](const QString &message, QWidget *input) {
        context.dialogs.message(window, message, Dialogs::Icon::Error);
        input->setFocus();
        return false;
    };
    if (entry.chooser->currentText().isEmpty())
        return missing(entry.noItem, entry.chooser);
    // An unfinished number ("-", ".") counts as no amount.
    if (!hasAmount(entry.amount))
        return missing(entry.noAmount, entry.amount);
    if (entry.remark->toPlainText().isEmpty())
        entry.remark->setPlainText(QStringLiteral("无"));
    return true;
}

LedgerEntry enteredEntry(const Entry &inputs, const QDateTimeEdit *date, const QString &category)
{
    return {DayText::fromDate(date->dateTime()), category, inputs.chooser->currentText(),
            Conversions::textToNumber(inputs.amount->text()), inputs.remark->toPlainText()};
}

void saveTypedItem(AppContext &context, const UserSession &session, RecordKind kind,
                   QComboBox *chooser, QWidget *window)
{
    const QString item = chooser->currentText();
    if (item.isEmpty())
        return;
    // The text goes in at index 0 whether or not the chooser already lists it.
    chooser->insertItem(0, item);
    writeItemsFromChooser(context, *chooser, session.itemsPath(kind), window);
}

void editItems(AppContext &context, const UserSession &session, RecordKind kind, QComboBox *chooser,
               QWidget *window)
{
    auto *editor = new ItemEditorWindow(context, session, kind, window);
    // The chooser is the connection's context, so the refill stops if the chooser is destroyed;
    // the editor is passed as the window for loadItemsIntoChooser.
    QObject::connect(editor, &ItemEditorWindow::itemsSaved, chooser,
                     [&context, &session, kind, chooser, editor] {
                         loadItemsIntoChooser(context, chooser, session.itemsPath(kind), editor);
                     });
    // exec() runs the editor modally, so itemsSaved can only fire while this call is still
    // running.
    editor->exec();
}

} // namespace RecordInputs
