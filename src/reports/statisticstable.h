#pragma once

#include <QList>

struct ReportColumn;

// The statistics table: a row per period with the period's text and its sums. The statistics
// window fills it and its chart draws it.
namespace StatisticsTable {

enum Column
{
    PeriodColumn,
    ExpenseColumn,
    IncomeColumn,
    BalanceColumn,
};
QList<ReportColumn> columns();

} // namespace StatisticsTable
