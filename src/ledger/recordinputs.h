#pragma once

#include <QString>

#include "ledger/recordkind.h"

struct AppContext;
struct LedgerEntry;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class UserSession;

// The inputs the add-record and modify-record windows share.
namespace RecordInputs {

// Takes only a decimal number, optionally negative: ASCII digits, at least one of them, no
// exponent and no group separators, at most 64 characters, so
// that every amount it takes converts to the number typed. "-", "." and "-." are accepted
// only as unfinished input.
void setUpAmountBox(QLineEdit *box);
// Whether the box holds a whole number, not an empty or unfinished one.
bool hasAmount(const QLineEdit *box);
// The item is what the user typed: no completion from the list fills in or re-cases it.
void setUpItemChooser(QComboBox *chooser);

// The inputs of one entry and what to say when one is missing.
struct Entry
{
    QComboBox *chooser;
    QLineEdit *amount;
    QPlainTextEdit *remark;
    QString noItem;
    QString noAmount;
};
// Checks the item, then the amount; the first one missing gets its message (error icon) and
// the focus. An empty remark then becomes "无". False when something is missing.
bool checkEntry(AppContext &context, QWidget *window, const Entry &entry);
// The entry the inputs hold, of the day in the date box and under the category.
LedgerEntry enteredEntry(const Entry &inputs, const QDateTimeEdit *date, const QString &category);
// Puts the chooser's text at the top of its entries and writes them to the kind's item list;
// an empty text does nothing.
void saveTypedItem(AppContext &context, const UserSession &session, RecordKind kind,
                   QComboBox *chooser, QWidget *window);
// Opens the kind's item editor over the window; a save there refills the chooser.
void editItems(AppContext &context, const UserSession &session, RecordKind kind, QComboBox *chooser,
               QWidget *window);

} // namespace RecordInputs
