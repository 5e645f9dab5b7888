// Holding every record of a ledger in a query result list: the records read through the
// engine and added to the list as the query adds them, against the floor of the same read
// that keeps nothing. The counter residentMB is the growth of the process's resident memory
// over the pass, that is what the list holds once filled; bytesPerRow divides it by the rows.

#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>
#include <vector>

#include "platform/reportlistmodel.h"
#include "platform/tabledatabase.h"

#include "ledgergenerator.h"

using namespace Qt::StringLiterals;

namespace {

// Resident memory in bytes, from /proc/self/statm.
double residentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

TableDatabase &openedLedger(TableDatabase &database, int records)
{
    if (!database.open(cachedLedger(records), u"money"_s, benchLedgerPassword()))
        std::abort();
    return database;
}

// Calls `take` with each record's row as the query makes it, in pieces of `piece` rows.
template <typename Take> void readRows(TableDatabase &database, Take take)
{
    const QString day = u"日期"_s, category = u"类别"_s, item = u"项目"_s, amount = u"金额"_s,
                  remark = u"备注"_s;
    constexpr int piece = 10000;
    std::vector<ReportRow> rows;
    rows.reserve(piece);
    const int count = database.recordCount();
    for (int number = 1; number <= count; ++number) {
        database.goTo(number);
        rows.push_back(
            {{ReportCell::day(database.read(day).toString()), database.read(category).toString(),
              database.read(item).toString(), ReportCell::amount(database.read(amount).toDouble()),
              database.read(remark).toString(), ReportCell::wholeNumber(number)},
             number});
        if (int(rows.size()) == piece || number == count) {
            take(rows);
            rows.clear();
        }
    }
}

void holdRecordsEngine(benchmark::State &state)
{
    const int records = int(state.range(0));
    TableDatabase database;
    openedLedger(database, records);
    double growth = 0;
    for (auto _ : state) {
        ReportListModel list;
        list.setColumns({{u"日期"_s, 130},
                         {u"类别"_s, 80},
                         {u"项目"_s, 80},
                         {u"金额"_s, 120},
                         {u"备注"_s, 110},
                         {u"记录号"_s, 0}});
        malloc_trim(0); // memory freed before would otherwise be reused unseen
        const double before = residentBytes();
        readRows(database, [&list](const std::vector<ReportRow> &rows) { list.appendRows(rows); });
        growth = residentBytes() - before;
        benchmark::DoNotOptimize(list.rowCount());
    }
    state.counters["residentMB"] = growth / (1024.0 * 1024.0);
    state.counters["bytesPerRow"] = growth / records;
}

void holdRecordsFloor(benchmark::State &state)
{
    TableDatabase database;
    openedLedger(database, int(state.range(0)));
    for (auto _ : state)
        readRows(database,
                 [](const std::vector<ReportRow> &rows) { benchmark::DoNotOptimize(rows.data()); });
}

void sizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

} // namespace

// One pass each: the resident growth is only the list's while nothing was freed before.
BENCHMARK(holdRecordsEngine)->Apply(sizes)->Iterations(1);
BENCHMARK(holdRecordsFloor)->Apply(sizes)->Iterations(1);

BENCHMARK_MAIN();
