#pragma once

class QLabel;

// Shows an expense total, an income total and their balance in the three totals labels:
// "总支出：12.50" and so on, the balance in red when expense exceeds income by more than
// 1e-07, otherwise in black.
void showTotals(QLabel *expenseLabel, QLabel *incomeLabel, QLabel *balanceLabel, double expense,
                double income);
