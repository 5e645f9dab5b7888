#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "ledger/recordkind.h"
#include "platform/outcome.h"
#include "platform/tabledatabase.h"

struct LedgerEntry;
class ReportListModel;
struct ReportColumn;
struct ReportRow;

// What a query asks of the ledger: records of one kind, optionally of listed days only.
struct QuerySelection
{
    enum class Kind
    {
        Expense,
        Income,
        Field,
        All,
    };
    Kind kind = Kind::All;
    // Expense and income: every item, or only the records of `item`.
    bool allItems = true;
    QString item;
    // Field: the ledger field whose text must hold `key`, letter case ignored.
    QString field;
    QString key;
    // With a range: the day texts, oldest first; rows come by day in this order, and within a
    // day in record order. Without: every day, rows in record order.
    std::optional<std::vector<QString>> days;
};

// The records an expense or an income query selects; none for the other kinds.
std::optional<RecordKind> recordKind(QuerySelection::Kind kind);

// The query window's work without the window: selecting ledger records into its result list
// and summing that list.
namespace RecordQuery {

enum Column
{
    DayColumn,
    CategoryColumn,
    ItemColumn,
    AmountColumn,
    RemarkColumn,
    NumberColumn, // the record number; hidden, read by the modify window
    ColumnCount
};
QList<ReportColumn> columns();
// Fills the row of a record: the five fields (the amount as two decimals) and the record
// number, also as the row's item value.
void fillRow(ReportRow &row, const LedgerEntry &entry, int number);

// How far a run has come: day of dayCount (0 of 0 without a range), and the record number
// last taken of the ledger's recordCount (0 while none was). The last report of a finished run
// gives the last day, and the last record unless the range's days hold no record at all: as
// a pass through every record for every day of the range that holds any would end.
struct Progress
{
    int day = 0;
    int dayCount = 0;
    int record = 0;
    int recordCount = 0;
};
// Called about every 40 ms during a run and once at its end, each time after the rows read so
// far are in the list; false stops the run at once, and the run touches nothing after that.
using Pace = std::function<bool(const Progress &)>;

// Empties the list and fills it with a row for every record the selection takes, from the
// ledger open under "money", read by one statement: the five fields (the amount as two
// decimals) and the record number, also as the row's item value. A failure, with the engine's
// text, when the ledger cannot be read or the pace stopped the run.
Outcome run(TableDatabase &database, const QuerySelection &selection, ReportListModel &list,
            const Pace &pace);

struct Totals
{
    double expense = 0;
    double income = 0;
    double balance() const { return income - expense; }
};
// The sums of the shown (two-decimal) amounts of the rows whose category is exactly
// "支出" or "收入".
Totals totals(const ReportListModel &list);

} // namespace RecordQuery
