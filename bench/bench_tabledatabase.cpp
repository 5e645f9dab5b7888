// The table database engine beside its floor: the same work done by plain SQL statements on
// the same file through the SQLCipher API.

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <random>

#include "platform/sqliteconnection.h"
#include "platform/tabledatabase.h"
#include "platform/tabledatabase_sql.h"

#include "ledgergenerator.h"
#include "rawledger.h"

using namespace Qt::StringLiterals;

namespace {

// These are the names the engine reads and searches by. expense is a category value: the day
// search matches it and the append benchmarks write it.
const QString day = u"日期"_s;
const QString category = u"类别"_s;
const QString item = u"项目"_s;
const QString amount = u"金额"_s;
const QString remark = u"备注"_s;
const QString expense = u"支出"_s;

// The five fields in the floor's hands: what a caller of the engine gets, too.
struct Fields
{
    QString day, category, item, remark;
    double amount;
};

// Reads five columns starting at `first` in the floor's column order, where amount is fourth and
// remark fifth. So remark comes from first + 4 and amount from first + 3. Text is built from its
// byte length rather than read up to a zero byte.
Fields rowFields(sqlite3_stmt *statement, int first)
{
    const auto text = [statement](int column) {
        return QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column));
    };
    return {text(first), text(first + 1), text(first + 2), text(first + 4),
            sqlite3_column_double(statement, first + 3)};
}

// The engine's side of the same copy: each field of the record the last goTo moved to, read by
// name.
Fields engineFields(const TableDatabase &database)
{
    return {database.read(day).toString(), database.read(category).toString(),
            database.read(item).toString(), database.read(remark).toString(),
            database.read(amount).toDouble()};
}

// Column names of positions 1 to 5, joined by commas. Every floor statement selects or inserts
// this list, so its order fixes what rowFields reads.
QString fieldColumns()
{
    QStringList columns;
    for (int position = 1; position <= 5; ++position)
        columns.append(TableDatabaseSql::column(position));
    return columns.join(u", "_s);
}

// 93 consecutive day texts from a day picked by the seed.
QStringList quarterOfDays(unsigned seed)
{
    // QDate numbers Monday 1 to Sunday 7, so dayOfWeek() % 7 turns Sunday into index 0 of this
    // list, in the same way the generator writes its day texts.
    static const QStringList weekdays = {u"星期日"_s, u"星期一"_s, u"星期二"_s, u"星期三"_s,
                                         u"星期四"_s, u"星期五"_s, u"星期六"_s};
    std::mt19937 random(seed);
    // The start is at most 3500 days after the first generated day. The 92 days that follow end by
    // day 3592, inside the 3652 generated days.
    QDate date = QDate(2014, 1, 1).addDays(std::uniform_int_distribution<int>(0, 3500)(random));
    QStringList days;
    for (int i = 0; i < 93; ++i, date = date.addDays(1))
        days.append(date.toString(u"yyyy-MM-dd "_s) + weekdays[date.dayOfWeek() % 7]);
    return days;
}

// Each iteration builds and opens a fresh engine on the cached file, so the timing covers the
// whole open. Reading recordCount keeps the result in use.
void openEngine(benchmark::State &state)
{
    const QString path = cachedLedger(int(state.range(0)));
    for (auto _ : state) {
        TableDatabase database;
        benchmark::DoNotOptimize(openedEngine(database, path).recordCount());
    }
}

// The floor's open: a Raw made and dropped in each iteration.
void openFloor(benchmark::State &state)
{
    const QString path = cachedLedger(int(state.range(0)));
    for (auto _ : state)
        Raw raw(path);
}

void randomReadEngine(benchmark::State &state)
{
    const int n = int(state.range(0));
    TableDatabase database;
    openedEngine(database, cachedLedger(n));
    // Seed 7 here and in the floor gives both the same sequence of record numbers from 1 to n, so
    // both read the same records in the same order.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> number(1, n);
    for (auto _ : state) {
        database.goTo(number(random));
        benchmark::DoNotOptimize(engineFields(database));
    }
}

void randomReadFloor(benchmark::State &state)
{
    const int n = int(state.range(0));
    Raw raw(cachedLedger(n));
    // The floor finds record number k as id = k.
    sqlite3_stmt *select =
        raw.prepare(u"SELECT %1 FROM records WHERE id = ?1"_s.arg(fieldColumns()));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> number(1, n);
    for (auto _ : state) {
        sqlite3_bind_int64(select, 1, number(random));
        if (sqlite3_step(select) == SQLITE_ROW)
            benchmark::DoNotOptimize(rowFields(select, 0));
        // The statement is reset after every lookup so it can be bound and stepped again. An id
        // with no row reads nothing.
        sqlite3_reset(select);
    }
}

void readAllEngine(benchmark::State &state)
{
    const int n = int(state.range(0));
    TableDatabase database;
    openedEngine(database, cachedLedger(n));
    for (auto _ : state) {
        for (int number = 1; number <= n; ++number) {
            database.goTo(number);
            benchmark::DoNotOptimize(engineFields(database));
        }
    }
    // Counts n records per iteration, so the report gives records per second for a full walk in
    // number order.
    state.SetItemsProcessed(state.iterations() * n);
}

void readAllFloor(benchmark::State &state)
{
    const int n = int(state.range(0));
    Raw raw(cachedLedger(n));
    // One statement walked in id order stands for goTo over 1 to n. The reset at the end of each
    // iteration starts it over.
    sqlite3_stmt *select = raw.prepare(u"SELECT %1 FROM records ORDER BY id"_s.arg(fieldColumns()));
    for (auto _ : state) {
        while (sqlite3_step(select) == SQLITE_ROW)
            benchmark::DoNotOptimize(rowFields(select, 0));
        sqlite3_reset(select);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void daySearchEngine(benchmark::State &state)
{
    TableDatabase database;
    openedEngine(database, cachedLedger(int(state.range(0))));
    // The day list is built outside the timing, and a new seed in each iteration searches a
    // different quarter of days.
    unsigned seed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList days = quarterOfDays(++seed);
        state.ResumeTiming();
        for (const QString &text : days) {
            std::vector<int> numbers;
            // Searches for records whose day equals the text and whose category is expense. The
            // callback collects the record numbers and returns true for every row.
            database.selectRecords({{day, text}, {category, expense}},
                                   [&numbers](int number, const TableDatabase::SelectedRow &) {
                                       numbers.push_back(number);
                                       return true;
                                   });
            benchmark::DoNotOptimize(numbers);
        }
    }
}

void daySearchFloor(benchmark::State &state)
{
    Raw raw(cachedLedger(int(state.range(0))));
    // Selects the five fields beside the id, though only the id is read back.
    sqlite3_stmt *select =
        raw.prepare(u"SELECT id, %1 FROM records WHERE %2 = ?1 AND %3 = ?2 ORDER BY id"_s.arg(
            fieldColumns(), TableDatabaseSql::column(1), TableDatabaseSql::column(2)));
    const QByteArray expenseBytes = expense.toUtf8();
    unsigned seed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList days = quarterOfDays(++seed);
        state.ResumeTiming();
        for (const QString &text : days) {
            const QByteArray bytes = text.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at bind time, so they need not outlive
            // the binding.
            sqlite3_bind_text(select, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(select, 2, expenseBytes.constData(), int(expenseBytes.size()),
                              SQLITE_TRANSIENT);
            std::vector<sqlite3_int64> ids;
            while (sqlite3_step(select) == SQLITE_ROW)
                ids.push_back(sqlite3_column_int64(select, 0));
            sqlite3_reset(select);
            benchmark::DoNotOptimize(ids);
        }
    }
}

// One record in field order: day text, category, item, amount as a double, remark. Both append
// benchmarks write it 1000 times per iteration.
const QList<QVariant> appended = {u"2024-01-02 星期二"_s, expense, u"午饭"_s, 23.5, u"无"_s};

void appendEngine(benchmark::State &state)
{
    const Scratch scratch(int(state.range(0)));
    TableDatabase database;
    openedEngine(database, scratch.path);
    for (auto _ : state) {
        // Each of the 1000 appends must succeed, or the run aborts.
        for (int i = 0; i < 1000; ++i) {
            if (!database.append(appended))
                std::abort();
        }
    }
}

void appendFloor(benchmark::State &state)
{
    const Scratch scratch(int(state.range(0)));
    Raw raw(scratch.path);
    // With a DELETE journal, FULL sync and no explicit transaction, each INSERT commits on its own
    // and waits for the disk.
    raw.exec("PRAGMA journal_mode=DELETE");
    raw.exec("PRAGMA synchronous=FULL");
    sqlite3_stmt *insert =
        raw.prepare(u"INSERT INTO records (%1) VALUES (?1, ?2, ?3, ?4, ?5)"_s.arg(fieldColumns()));
    QList<QByteArray> texts;
    // texts holds positions 1, 2, 3 and 5 as UTF-8. texts[0] to texts[2] bind to columns 1 to 3,
    // and texts[3], the remark, binds to column 5. The amount at position 4 goes in as a double.
    for (int position : {1, 2, 3, 5})
        texts.append(appended[position - 1].toString().toUtf8());
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            for (int column : {1, 2, 3}) {
                const QByteArray &bytes = texts[column - 1];
                sqlite3_bind_text(insert, column, bytes.constData(), int(bytes.size()),
                                  SQLITE_TRANSIENT);
            }
            sqlite3_bind_double(insert, 4, appended[3].toDouble());
            sqlite3_bind_text(insert, 5, texts[3].constData(), int(texts[3].size()),
                              SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE)
                std::abort();
            sqlite3_reset(insert);
        }
    }
}

} // namespace

BENCHMARK(openEngine)->Apply(sizes);
BENCHMARK(openFloor)->Apply(sizes);
BENCHMARK(randomReadEngine)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(randomReadFloor)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(readAllEngine)->Apply(sizes);
BENCHMARK(readAllFloor)->Apply(sizes);
BENCHMARK(daySearchEngine)->Apply(sizes);
BENCHMARK(daySearchFloor)->Apply(sizes);
// Every append waits for the disk: one run of 1000 is enough.
BENCHMARK(appendEngine)->Apply(sizes)->Iterations(1);
BENCHMARK(appendFloor)->Apply(sizes)->Iterations(1);

BENCHMARK_MAIN();
