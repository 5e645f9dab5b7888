// The statistics window's sums beside their floor: one plain SQL statement on the same file
// giving the same sums.

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <string>

#include "ledger/ledgerstore.h"
#include "platform/sqliteconnection.h"
#include "platform/sqlitestatement.h"
#include "platform/tabledatabase.h"
#include "platform/tabledatabase_sql.h"
#include "reports/ledgersums.h"
#include "reports/periodlist.h"

#include "ledgergenerator.h"

using namespace Qt::StringLiterals;
using TableDatabaseSql::column;

namespace {

// Inside the ten years the generated ledgers cover.
const QDate reference(2022, 6, 15);

// What the window calls while the ledger is read, but for letting events run.
bool whileReading()
{
    static QElapsedTimer sinceEvents;
    if (!sinceEvents.isValid() || sinceEvents.elapsed() >= 40)
        sinceEvents.start();
    return true;
}

// The periods of a computation of `count` units back from the reference date.
QStringList periods(PeriodUnit unit, int count)
{
    const auto texts =
        PeriodList::buildTexts(PeriodList::add(reference, -count, unit), reference, unit);
    return QStringList(texts->begin(), texts->end());
}

void computationEngine(benchmark::State &state, PeriodUnit unit, int count)
{
    TableDatabase database;
    if (!database.open(cachedLedger(int(state.range(0))), LedgerStore::alias,
                       benchLedgerPassword()))
        std::abort();
    const QStringList texts = periods(unit, count);
    for (auto _ : state) {
        auto sums = LedgerTotals::perPeriod(database, texts, whileReading);
        if (!sums)
            std::abort();
        benchmark::DoNotOptimize(sums);
    }
}

struct FloorRow
{
    QByteArray period;
    QByteArray category;
    double sum;
};

// Runs a statement of (period or item, category, sum) rows to its end, keeping its bindings.
std::vector<FloorRow> floorRows(SqliteStatement &statement)
{
    std::vector<FloorRow> rows;
    while (statement.step() == SQLITE_ROW) {
        const auto bytes = [&statement](int at) {
            return QByteArray(
                reinterpret_cast<const char *>(sqlite3_column_text(statement.get(), at)),
                sqlite3_column_bytes(statement.get(), at));
        };
        rows.push_back({bytes(0), bytes(1), statement.real(2)});
    }
    sqlite3_reset(statement.get());
    return rows;
}

// The same sums in one GROUP BY over the range of day texts the periods span: each period is
// the first `length` characters of a day text.
void computationFloor(benchmark::State &state, PeriodUnit unit, int count)
{
    SqliteConnection connection;
    if (connection.open(cachedLedger(int(state.range(0))), benchLedgerPassword(), false) !=
        SQLITE_OK)
        std::abort();
    const QStringList texts = periods(unit, count);
    const QString day = column(1);
    SqliteStatement statement(
        connection.get(),
        u"SELECT substr(%1, 1, ?3), %2, sum(%3) FROM records WHERE %1 >= ?1 AND %1 < ?2 "
        "GROUP BY 1, 2"_s.arg(day, column(2), column(4)));
    if (!statement.isValid())
        std::abort();
    statement.bind(1, texts.first());
    statement.bindText(2, TableDatabaseSql::prefixUpperBound(texts.last().toUtf8()));
    statement.bind(3, sqlite3_int64(texts.last().size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(floorRows(statement));
}

// The per-item breakdown of a year of months.
constexpr int byItemMonths = 12;

void byItemEngine(benchmark::State &state)
{
    TableDatabase database;
    if (!database.open(cachedLedger(int(state.range(0))), LedgerStore::alias,
                       benchLedgerPassword()))
        std::abort();
    const QStringList texts = periods(PeriodUnit::Month, byItemMonths);
    for (auto _ : state) {
        auto sums = LedgerTotals::perItem(database, texts, whileReading);
        if (!sums)
            std::abort();
        benchmark::DoNotOptimize(sums);
    }
}

// The same sums in one GROUP BY of item and category over the range of day texts.
void byItemFloor(benchmark::State &state)
{
    SqliteConnection connection;
    if (connection.open(cachedLedger(int(state.range(0))), benchLedgerPassword(), false) !=
        SQLITE_OK)
        std::abort();
    const QStringList texts = periods(PeriodUnit::Month, byItemMonths);
    SqliteStatement statement(connection.get(),
                              u"SELECT %3, %2, sum(%4) FROM records WHERE %1 >= ?1 AND %1 < ?2 "
                              "GROUP BY 1, 2"_s.arg(column(1), column(2), column(3), column(4)));
    if (!statement.isValid())
        std::abort();
    statement.bind(1, texts.first());
    statement.bindText(2, TableDatabaseSql::prefixUpperBound(texts.last().toUtf8()));
    for (auto _ : state)
        benchmark::DoNotOptimize(floorRows(statement));
}

void totalsEngine(benchmark::State &state)
{
    TableDatabase database;
    if (!database.open(cachedLedger(int(state.range(0))), LedgerStore::alias,
                       benchLedgerPassword()))
        std::abort();
    for (auto _ : state) {
        auto totals = LedgerTotals::whole(database, whileReading);
        if (!totals)
            std::abort();
        benchmark::DoNotOptimize(totals);
    }
}

void totalsFloor(benchmark::State &state)
{
    SqliteConnection connection;
    if (connection.open(cachedLedger(int(state.range(0))), benchLedgerPassword(), false) !=
        SQLITE_OK)
        std::abort();
    SqliteStatement statement(
        connection.get(),
        u"SELECT '', %1, sum(%2) FROM records GROUP BY %1"_s.arg(column(2), column(4)));
    if (!statement.isValid())
        std::abort();
    for (auto _ : state)
        benchmark::DoNotOptimize(floorRows(statement));
}

void sizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

// The computations the window runs most: a year of months, three months of days, ten years.
struct Computation
{
    std::string name;
    PeriodUnit unit;
    int count;
};
const Computation computations[] = {
    {"months", PeriodUnit::Month, 12},
    {"days", PeriodUnit::Day, 92},
    {"years", PeriodUnit::Year, 10},
};

} // namespace

int main(int argc, char **argv)
{
    for (const Computation &computation : computations) {
        sizes(benchmark::RegisterBenchmark((computation.name + "Engine").c_str(), computationEngine,
                                           computation.unit, computation.count));
        sizes(benchmark::RegisterBenchmark((computation.name + "Floor").c_str(), computationFloor,
                                           computation.unit, computation.count));
    }
    sizes(benchmark::RegisterBenchmark("byItemEngine", byItemEngine));
    sizes(benchmark::RegisterBenchmark("byItemFloor", byItemFloor));
    sizes(benchmark::RegisterBenchmark("totalsEngine", totalsEngine));
    sizes(benchmark::RegisterBenchmark("totalsFloor", totalsFloor));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
