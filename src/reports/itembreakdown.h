#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

#include "ledger/recordkind.h"
#include "reports/ledgersums.h"
#include "reports/periodlist.h"

struct ReportColumn;
struct ReportRow;

// Where the money of a span went: per item of one kind (expense or income) its sum and its
// share of that kind's total, largest first. The statistics window's breakdown shows it.
namespace ItemBreakdown {

enum Column
{
    ItemColumn,
    AmountColumn,
    ShareColumn,
    ColumnCount
};
QList<ReportColumn> columns();

// The items whose sum of the kind is not zero, largest sum first (equal sums by name), with their
// shares of the kind's total in per cent ("12.34%"; none when the total is zero).
std::vector<ReportRow> rows(const std::vector<ItemSums> &items, RecordKind kind);

// One bar of the chart.
struct Slice
{
    QString name;
    double amount;
};
// The first `most` − 1 items of the rows as they stand and, when there are more, the rest
// added together as "其他"; all of them when they are at most `most`.
std::vector<Slice> slices(const std::vector<ReportRow> &rows, int most);

// The first and last day of a period of the unit, from its text ("2026-03": 1 to 31 March);
// nothing for a text that names no such period.
std::optional<std::pair<QDate, QDate>> periodDays(const QString &period, PeriodUnit unit);

} // namespace ItemBreakdown
