// Sorting a query result list (five columns, filled as the query fills it) by a text column
// and by the amount column, against the floor: std::stable_sort of row indices over keys
// extracted beforehand, with the same comparison.

#include <QCoreApplication>
#include <QDate>
#include <QRandomGenerator>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <map>
#include <numeric>
#include <vector>

#include "platform/gb18030.h"
#include "platform/reportlistmodel.h"
#include "platform/reportsort.h"

using namespace Qt::StringLiterals;

namespace {

// Indices of the five columns in the order fill gives them, so AmountColumn is 3 and ItemColumn is
// 2; the engine and floor passes pick their column by these values.
enum Column
{
    DateColumn,
    KindColumn,
    ItemColumn,
    AmountColumn,
    RemarkColumn
};

// Rows as the query fills them: day, kind, item, amount, remark.
const std::vector<ReportRow> &resultRows(int count)
{
    // One list of rows per count, made on first use and kept for the whole run; the returned
    // reference stays valid because std::map does not move its nodes when others are inserted.
    static std::map<int, std::vector<ReportRow>> cache;
    auto found = cache.find(count);
    if (found != cache.end())
        return found->second;
    const QStringList items{u"早饭"_s,       u"午饭"_s, u"晚饭"_s,     u"买菜"_s,
                            u"购物"_s,       u"水费"_s, u"电费"_s,     u"房租"_s,
                            u"公共交通费"_s, u"工资"_s, u"礼品礼金"_s, u"其他支出"_s};
    const QStringList weekdays{u"星期日"_s, u"星期一"_s, u"星期二"_s, u"星期三"_s,
                               u"星期四"_s, u"星期五"_s, u"星期六"_s};
    // A fixed seed and the same four draws per row, in order, make the rows of a smaller count the
    // first rows of every larger one.
    QRandomGenerator random(42);
    const QDate first(2003, 1, 1);
    std::vector<ReportRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QDate day = first.addDays(random.bounded(3650));
        // dayOfWeek gives 1 for Monday to 7 for Sunday; taking it modulo 7 turns Sunday's 7 into
        // 0, the index of 星期日 in weekdays.
        const QString dayText =
            day.toString(u"yyyy-MM-dd"_s) + u' ' + weekdays.at(day.dayOfWeek() % 7);
        const int item = random.bounded(int(items.size()));
        // Item index 9 (工资) is the only income row; amounts are whole cents from 0.00 to 999.99,
        // and about one remark in four is 朋友聚会.
        rows.push_back({{ReportCell::day(dayText), item == 9 ? u"收入"_s : u"支出"_s,
                         items.at(item), ReportCell::amount(random.bounded(100000) / 100.0),
                         random.bounded(4) == 0 ? u"朋友聚会"_s : u"无"_s},
                        i + 1});
    }
    return cache.emplace(count, std::move(rows)).first->second;
}

void fill(ReportListModel &model, int count)
{
    model.setColumns(
        {{u"日期"_s, 130}, {u"类别"_s, 80}, {u"项目"_s, 80}, {u"金额"_s, 120}, {u"备注"_s, 110}});
    model.appendRows(resultRows(count));
}

// The list is cleared and refilled with the clock paused, so each timed sort starts from the
// generated order and not from the order the previous pass left.
void sortList(benchmark::State &state, int column, ReportSortKind kind)
{
    ReportListModel model;
    for (auto _ : state) {
        state.PauseTiming();
        model.clear();
        fill(model, int(state.range(0)));
        state.ResumeTiming();
        benchmark::DoNotOptimize(sortReportList(&model, column, {.keyKind = kind}));
    }
}

void textEngine(benchmark::State &state, int column)
{
    sortList(state, column, ReportSortKind::Text);
}

void amountEngine(benchmark::State &state)
{
    sortList(state, AmountColumn, ReportSortKind::Number);
}

void textFloor(benchmark::State &state, int column)
{
    ReportListModel model;
    fill(model, int(state.range(0)));
    std::vector<QByteArray> keys;
    for (int row = 0; row < model.rowCount(); ++row)
        keys.push_back(Gb18030::encode(model.text(row, column).toUpper()));
    std::vector<int> order(keys.size());
    for (auto _ : state) {
        // The order is reset to 0, 1, 2, … before each sort, so every pass sorts the same input.
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const QByteArray &x = keys[a];
            const QByteArray &y = keys[b];
            // Bytes are compared over the shorter length; on a tie the shorter key sorts first, so
            // a 2-byte key "AB" comes before "ABC".
            const int bytes =
                std::memcmp(x.constData(), y.constData(), std::min(x.size(), y.size()));
            return bytes != 0 ? bytes < 0 : x.size() < y.size();
        });
        benchmark::DoNotOptimize(order.data());
    }
}

void amountFloor(benchmark::State &state)
{
    ReportListModel model;
    fill(model, int(state.range(0)));
    std::vector<double> keys;
    for (int row = 0; row < model.rowCount(); ++row)
        keys.push_back(model.cell(row, AmountColumn).number());
    std::vector<int> order(keys.size());
    for (auto _ : state) {
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[a] < keys[b]; });
        benchmark::DoNotOptimize(order.data());
    }
}

void sizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

} // namespace

// 项目: a dozen Chinese item names; 日期: day texts, thousands of them, all alike in front.
BENCHMARK_CAPTURE(textEngine, sortItem, ItemColumn)->Name("sortItemEngine")->Apply(sizes);
BENCHMARK_CAPTURE(textFloor, sortItem, ItemColumn)->Name("sortItemFloor")->Apply(sizes);
BENCHMARK_CAPTURE(textEngine, sortDate, DateColumn)->Name("sortDateEngine")->Apply(sizes);
BENCHMARK_CAPTURE(textFloor, sortDate, DateColumn)->Name("sortDateFloor")->Apply(sizes);
BENCHMARK(amountEngine)->Name("sortAmountEngine")->Apply(sizes);
BENCHMARK(amountFloor)->Name("sortAmountFloor")->Apply(sizes);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv); // the sort lets events run on long lists
    benchmark::Initialize(&argc, argv);
    // An unrecognized argument ends the run with status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
