#pragma once

class QComboBox;
class QLineEdit;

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

} // namespace RecordInputs
