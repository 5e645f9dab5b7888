// Sorting a query result list (five columns) by a text column and by the amount column,
// against the floor: std::stable_sort of row indices over keys extracted beforehand, with
// the same comparison.

#include <QCoreApplication>
#include <QDate>
#include <QRandomGenerator>
#include <QStringEncoder>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <vector>

#include "conversions.h"
#include "export/reportsort.h"
#include "reportlistmodel.h"

using namespace Qt::StringLiterals;

namespace {

enum Column
{
    DateColumn,
    KindColumn,
    ItemColumn,
    AmountColumn,
    RemarkColumn
};

// Rows as the query fills them: day text, kind, item, amount text, remark.
const std::vector<ReportRow> &resultRows(int count)
{
    static std::map<int, std::vector<ReportRow>> cache;
    auto found = cache.find(count);
    if (found != cache.end())
        return found->second;
    const QStringList items{u"早饭"_s,       u"午饭"_s, u"晚饭"_s,     u"买菜"_s,
                            u"购物"_s,       u"水费"_s, u"电费"_s,     u"房租"_s,
                            u"公共交通费"_s, u"工资"_s, u"礼品礼金"_s, u"其他支出"_s};
    const QStringList weekdays{u"星期日"_s, u"星期一"_s, u"星期二"_s, u"星期三"_s,
                               u"星期四"_s, u"星期五"_s, u"星期六"_s};
    QRandomGenerator random(42);
    const QDate first(2003, 1, 1);
    std::vector<ReportRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QDate day = first.addDays(random.bounded(3650));
        const QString dayText =
            day.toString(u"yyyy-MM-dd"_s) + u' ' + weekdays.at(day.dayOfWeek() % 7);
        const int item = random.bounded(int(items.size()));
        rows.push_back({{dayText, item == 9 ? u"收入"_s : u"支出"_s, items.at(item),
                         Conversions::numberToText(random.bounded(100000) / 100.0, 2),
                         random.bounded(4) == 0 ? u"朋友聚会"_s : u"无"_s},
                        i + 1});
    }
    return cache.emplace(count, std::move(rows)).first->second;
}

void sortList(benchmark::State &state, int column, int kind)
{
    const std::vector<ReportRow> &rows = resultRows(int(state.range(0)));
    ReportListModel model;
    model.setColumns(
        {{u"日期"_s, 130}, {u"类别"_s, 80}, {u"项目"_s, 80}, {u"金额"_s, 120}, {u"备注"_s, 110}});
    for (auto _ : state) {
        state.PauseTiming();
        model.clear();
        model.appendRows(rows);
        state.ResumeTiming();
        benchmark::DoNotOptimize(sortReportList(&model, column, {.keyKind = kind}));
    }
}

void BM_SortByTextColumn(benchmark::State &state, int column)
{
    sortList(state, column, SortAsText);
}

void BM_SortByAmountColumn(benchmark::State &state)
{
    sortList(state, AmountColumn, SortAsNumber);
}

void BM_FloorStableSortText(benchmark::State &state, int column)
{
    const std::vector<ReportRow> &rows = resultRows(int(state.range(0)));
    QStringEncoder encoder("GB18030");
    std::vector<QByteArray> keys;
    for (const ReportRow &row : rows)
        keys.push_back(encoder.encode(row.cells.at(column).toUpper()));
    std::vector<int> order(keys.size());
    for (auto _ : state) {
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const QByteArray &x = keys[a];
            const QByteArray &y = keys[b];
            const int bytes =
                std::memcmp(x.constData(), y.constData(), std::min(x.size(), y.size()));
            return bytes != 0 ? bytes < 0 : x.size() < y.size();
        });
        benchmark::DoNotOptimize(order.data());
    }
}

void BM_FloorStableSortAmount(benchmark::State &state)
{
    const std::vector<ReportRow> &rows = resultRows(int(state.range(0)));
    std::vector<double> keys;
    for (const ReportRow &row : rows)
        keys.push_back(Conversions::textToNumber(row.cells.at(AmountColumn)));
    std::vector<int> order(keys.size());
    for (auto _ : state) {
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[a] < keys[b]; });
        benchmark::DoNotOptimize(order.data());
    }
}

} // namespace

// 项目: a dozen Chinese item names; 日期: day texts, thousands of them, all alike in front.
BENCHMARK_CAPTURE(BM_SortByTextColumn, item, ItemColumn)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FloorStableSortText, item, ItemColumn)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortByTextColumn, date, DateColumn)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FloorStableSortText, date, DateColumn)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByAmountColumn)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorStableSortAmount)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv); // the sort lets events run on long lists
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
