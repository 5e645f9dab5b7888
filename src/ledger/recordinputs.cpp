#include "ledger/recordinputs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

// No household amount needs more characters. Too long is refused outright, so a pasted
// amount is never cut into another number.
constexpr qsizetype longestAmount = 64;

// A decimal number of at most longestAmount characters.
class AmountValidator final : public QRegularExpressionValidator
{
public:
    explicit AmountValidator(QObject *parent)
        : QRegularExpressionValidator(
              QRegularExpression(QStringLiteral("-?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)")), parent)
    {}

    State validate(QString &input, int &position) const override
    {
        if (input.size() > longestAmount)
            return Invalid;
        return QRegularExpressionValidator::validate(input, position);
    }
};

} // namespace

namespace RecordInputs {

void setUpAmountBox(QLineEdit *box)
{
    box->setValidator(new AmountValidator(box));
}

bool hasAmount(const QLineEdit *box)
{
    return !box->text().isEmpty() && box->hasAcceptableInput();
}

void setUpItemChooser(QComboBox *chooser)
{
    chooser->setCompleter(nullptr);
}

} // namespace RecordInputs
