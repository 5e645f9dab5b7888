#include "recordinputs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace RecordInputs {

void setUpAmountBox(QLineEdit *box)
{
    box->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)")), box));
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
