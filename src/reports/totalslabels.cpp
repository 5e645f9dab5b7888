#include "reports/totalslabels.h"

#include <QLabel>

#include "platform/conversions.h"

void showTotals(QLabel *expenseLabel, QLabel *incomeLabel, QLabel *balanceLabel, double expense,
                double income)
{
    const auto amount = [](double value) { return Conversions::numberToText(value, 2); };
    expenseLabel->setText(QStringLiteral("总支出：") + amount(expense));
    incomeLabel->setText(QStringLiteral("总收入：") + amount(income));
    balanceLabel->setText(QStringLiteral("总结余：") + amount(income - expense));
    // A style sheet of its own, so that no skin's colours win over the red.
    balanceLabel->setStyleSheet(expense - income > 1e-07 ? QStringLiteral("color: rgb(255, 0, 0);")
                                                         : QStringLiteral("color: rgb(0, 0, 0);"));
}
