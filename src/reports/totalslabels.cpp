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
    QPalette palette = balanceLabel->palette();
    palette.setColor(QPalette::WindowText, expense - income > 1e-07 ? Qt::red : Qt::black);
    balanceLabel->setPalette(palette);
}
