// The query window's passes beside their floor: one plain SQL statement that returns the same
// rows from the same file through the SQLCipher API.

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <random>
#include <sys/resource.h>

#include "ledger/ledgerstore.h"
#include "platform/reportlistmodel.h"
#include "platform/sqliteconnection.h"
#include "platform/tabledatabase.h"
#include "platform/tabledatabase_sql.h"
#include "reports/periodlist.h"
#include "reports/recordquery.h"

#include "ledgergenerator.h"
#include "rawledger.h"

using namespace Qt::StringLiterals;

namespace {

const QString lunch = u"午饭"_s;
const QString remarkKey = u"超市"_s;

void bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// The statement's rows as a caller gets them: the number, four texts and the amount.
qint64 readRows(sqlite3_stmt *statement)
{
    qint64 rows = 0;
    const auto text = [statement](int column) {
        return QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column));
    };
    while (sqlite3_step(statement) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
        benchmark::DoNotOptimize(text(1));
        benchmark::DoNotOptimize(text(2));
        benchmark::DoNotOptimize(text(3));
        benchmark::DoNotOptimize(sqlite3_column_double(statement, 4));
        benchmark::DoNotOptimize(text(5));
        ++rows;
    }
    sqlite3_reset(statement);
    return rows;
}

QString selectRows(const QString &where, const QString &order = u"id"_s)
{
    QStringList columns{u"id"_s};
    for (int position = 1; position <= 5; ++position)
        columns.append(TableDatabaseSql::column(position));
    return u"SELECT %1 FROM records %2 ORDER BY %3"_s.arg(columns.join(u", "_s), where, order);
}

// The 93 days from a day picked by the seed.
std::pair<QDate, QDate> quarter(unsigned seed)
{
    std::mt19937 random(seed);
    const QDate start =
        QDate(2014, 1, 1).addDays(std::uniform_int_distribution<int>(0, 3500)(random));
    return {start, start.addDays(92)};
}

// Runs the query into a fresh list, totals included, as the window does.
qint64 engineQuery(TableDatabase &database, const QuerySelection &selection)
{
    ReportListModel list;
    list.setColumns(RecordQuery::columns());
    if (!RecordQuery::run(database, selection, list,
                          [](const RecordQuery::Progress &) { return true; }))
        std::abort();
    benchmark::DoNotOptimize(RecordQuery::totals(list));
    return list.rowCount();
}

void queryAllEngine(benchmark::State &state)
{
    TableDatabase database;
    openedEngine(database, cachedLedger(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(engineQuery(database, {}));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRssMB"] = double(usage.ru_maxrss) / 1024;
}

void queryAllFloor(benchmark::State &state)
{
    Raw raw(cachedLedger(int(state.range(0))));
    sqlite3_stmt *select = raw.prepare(selectRows({}));
    for (auto _ : state)
        benchmark::DoNotOptimize(readRows(select));
}

void rangeItemEngine(benchmark::State &state)
{
    TableDatabase database;
    openedEngine(database, cachedLedger(int(state.range(0))));
    unsigned seed = 0;
    for (auto _ : state) {
        const auto [start, end] = quarter(++seed);
        QuerySelection selection;
        selection.kind = QuerySelection::Kind::Expense;
        selection.allItems = false;
        selection.item = lunch;
        selection.days = *PeriodList::buildTexts(start, end, PeriodUnit::Day);
        benchmark::DoNotOptimize(engineQuery(database, selection));
    }
}

// The 93 day texts as parameters 1 … 93, the rows ordered by them.
void rangeItemFloor(benchmark::State &state)
{
    Raw raw(cachedLedger(int(state.range(0))));
    QStringList days;
    QString rank = u"CASE f1"_s;
    for (int day = 1; day <= 93; ++day) {
        days.append(u"?%1"_s.arg(day));
        rank += u" WHEN ?%1 THEN %1"_s.arg(day);
    }
    sqlite3_stmt *select = raw.prepare(
        selectRows(u"WHERE f1 IN (%1) AND f2 = ?94 AND f3 = ?95"_s.arg(days.join(u", "_s)),
                   rank + u" END, id"_s));
    unsigned seed = 0;
    for (auto _ : state) {
        const auto [start, end] = quarter(++seed);
        const std::vector<QString> texts = *PeriodList::buildTexts(start, end, PeriodUnit::Day);
        for (int day = 1; day <= 93; ++day)
            bindText(select, day, texts[std::size_t(day - 1)]);
        bindText(select, 94, LedgerStore::expense);
        bindText(select, 95, lunch);
        benchmark::DoNotOptimize(readRows(select));
    }
}

void remarkEngine(benchmark::State &state)
{
    TableDatabase database;
    openedEngine(database, cachedLedger(int(state.range(0))));
    QuerySelection selection;
    selection.kind = QuerySelection::Kind::Field;
    selection.field = LedgerStore::remarkField;
    selection.key = remarkKey;
    for (auto _ : state)
        benchmark::DoNotOptimize(engineQuery(database, selection));
}

// The key has no letters, so an exact search finds what a search ignoring case finds.
void remarkFloor(benchmark::State &state)
{
    Raw raw(cachedLedger(int(state.range(0))));
    sqlite3_stmt *select = raw.prepare(selectRows(u"WHERE instr(f5, ?1) > 0"_s));
    for (auto _ : state) {
        bindText(select, 1, remarkKey);
        benchmark::DoNotOptimize(readRows(select));
    }
}

void deleteMiddleEngine(benchmark::State &state)
{
    const Scratch scratch(int(state.range(0)));
    TableDatabase database;
    openedEngine(database, scratch.path);
    LedgerStore ledger(database);
    for (auto _ : state) {
        if (!ledger.goTo(database.recordCount() / 2) || !ledger.removeCurrent())
            std::abort();
    }
}

void deleteMiddleFloor(benchmark::State &state)
{
    const Scratch scratch(int(state.range(0)));
    Raw raw(scratch.path);
    raw.exec("PRAGMA journal_mode=DELETE");
    raw.exec("PRAGMA synchronous=EXTRA");
    sqlite3_stmt *middle =
        raw.prepare(u"SELECT id FROM records ORDER BY id LIMIT 1 OFFSET (SELECT count(*) / 2 - 1 "
                    "FROM records)"_s);
    sqlite3_stmt *remove = raw.prepare(u"DELETE FROM records WHERE id = ?1"_s);
    for (auto _ : state) {
        state.PauseTiming();
        if (sqlite3_step(middle) != SQLITE_ROW)
            std::abort();
        const sqlite3_int64 id = sqlite3_column_int64(middle, 0);
        sqlite3_reset(middle);
        state.ResumeTiming();
        sqlite3_bind_int64(remove, 1, id);
        if (sqlite3_step(remove) != SQLITE_DONE)
            std::abort();
        sqlite3_reset(remove);
    }
}

} // namespace

// A pass over a large ledger takes about a second: a few of them, so that one slow moment of
// the machine does not decide the figure.
BENCHMARK(queryAllEngine)->Apply(sizes)->MinTime(3);
BENCHMARK(queryAllFloor)->Apply(sizes)->MinTime(3);
BENCHMARK(rangeItemEngine)->Apply(sizes);
BENCHMARK(rangeItemFloor)->Apply(sizes);
BENCHMARK(remarkEngine)->Apply(sizes);
BENCHMARK(remarkFloor)->Apply(sizes);
// Every deletion waits for the disk: a fixed number of them is enough, in a few runs whose
// mean and spread tell a slow moment of the disk from a slow deletion.
BENCHMARK(deleteMiddleEngine)
    ->Apply(sizes)
    ->Iterations(100)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(deleteMiddleFloor)->Apply(sizes)->Iterations(100)->Repetitions(5)->ReportAggregatesOnly();

BENCHMARK_MAIN();
