/*
 * Turns per-item ledger sums into the breakdown's report rows and chart bars, and a period text
 * into its day span. rows() keeps one kind's non-zero sums, ranks them largest first and works out
 * each share of the kind's total. slices() reads those rows back through their item and amount
 * cells and folds the tail into a single bar. periodDays() maps a period text of a unit to its
 * first and last day.
 */
#include "reports/itembreakdown.h"

#include <algorithm>

#include "platform/conversions.h"
#include "platform/reportlistmodel.h"

using namespace Qt::StringLiterals;

namespace ItemBreakdown {

QList<ReportColumn> columns()
{
    return {
        {u"项目"_s, 120},
        {u"金额"_s, 110, Qt::AlignRight | Qt::AlignVCenter},
        {u"占比"_s, 70, Qt::AlignRight | Qt::AlignVCenter},
    };
}

std::vector<ReportRow> rows(const std::vector<ItemSums> &items, RecordKind kind)
{
    struct Entry
    {
        const QString *name;
        double amount;
    };
    std::vector<Entry> entries;
    double total = 0;
    for (const ItemSums &item : items) {
        // The row's amount is the kind's sum only; the other kind's sum of the same item is
        // ignored.
        const double amount = kind == RecordKind::Expense ? item.sums.expense : item.sums.income;
        if (amount == 0)
            continue;
        // Entries point into `items`, which stays alive until the rows below have copied each name
        // into a cell.
        entries.push_back({&item.item, amount});
        total += amount;
    }
    // Being stable, the sort leaves items with equal sums in the order `items` gave them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.amount > b.amount; });
    std::vector<ReportRow> rows;
    rows.reserve(entries.size());
    for (const Entry &entry : entries) {
        ReportRow row;
        row.cells = {*entry.name, ReportCell::amount(entry.amount),
                     total == 0 ? QString()
                                : Conversions::numberToText(entry.amount / total * 100, 2) + u'%'};
        // The item value is the row's 1-based rank, assigned after sorting.
        row.itemValue = qint64(rows.size()) + 1;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<Slice> slices(const std::vector<ReportRow> &rows, int most)
{
    std::vector<Slice> slices;
    // With `most` 12 and 20 rows, 11 rows get their own slice and the other 9 are added into one,
    // 12 slices in all. With 12 rows or fewer, every row gets a slice.
    const size_t shown = rows.size() <= size_t(most) ? rows.size() : size_t(most - 1);
    for (size_t row = 0; row < shown; ++row)
        slices.push_back(
            {rows[row].cells[ItemColumn].text(), rows[row].cells[AmountColumn].number()});
    if (shown < rows.size()) {
        double rest = 0;
        for (size_t row = shown; row < rows.size(); ++row)
            rest += rows[row].cells[AmountColumn].number();
        slices.push_back({u"其他"_s, rest});
    }
    return slices;
}

std::optional<std::pair<QDate, QDate>> periodDays(const QString &period, PeriodUnit unit)
{
    switch (unit) {
    case PeriodUnit::Day:
        // Only the first 10 characters are read as yyyy-MM-dd, so a longer day text still yields
        // its day.
        if (const QDate day = QDate::fromString(period.left(10), u"yyyy-MM-dd"_s); day.isValid())
            return std::pair(day, day);
        break;
    case PeriodUnit::Month:
        if (const QDate first = QDate::fromString(period, u"yyyy-MM"_s); first.isValid())
            return std::pair(first, first.addMonths(1).addDays(-1));
        break;
    case PeriodUnit::Year:
        if (const QDate first = QDate::fromString(period, u"yyyy"_s); first.isValid())
            return std::pair(first, QDate(first.year(), 12, 31));
        break;
    }
    return std::nullopt;
}

} // namespace ItemBreakdown
