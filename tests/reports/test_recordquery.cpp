// The query's selection by statements against the record-by-record scan it replaces, and the
// totals of a result list.
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>
#include <random>
#include <utility>

#include "ledger/daytext.h"
#include "ledger/ledgerstore.h"
#include "platform/conversions.h"
#include "platform/reportlistmodel.h"
#include "platform/tabledatabase.h"
#include "reports/periodlist.h"
#include "reports/recordquery.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::vector<ReportRow>)

namespace {

using Kind = QuerySelection::Kind;

const QStringList fieldNames = {u"日期"_s, u"类别"_s, u"项目"_s, u"金额"_s, u"备注"_s};

// Whether the record is listed, read as the query is described: equal texts are exact, a key
// occurs in the field's text (a number's text is its general form) with letter case ignored.
bool selected(const QuerySelection &selection, const LedgerEntry &entry)
{
    switch (selection.kind) {
    case Kind::Expense:
    case Kind::Income:
        return entry.category == (selection.kind == Kind::Expense ? u"支出"_s : u"收入"_s) &&
               (selection.allItems || entry.item == selection.item);
    case Kind::Field: {
        const QStringList texts = {entry.day, entry.category, entry.item,
                                   Conversions::valueToText(entry.amount), entry.remark};
        return texts[fieldNames.indexOf(selection.field)].contains(selection.key,
                                                                   Qt::CaseInsensitive);
    }
    case Kind::All:
        return true;
    }
    return false;
}

// Where a scan leaves the day and record bars: position of count, or nothing for a bar it
// does not touch.
struct BarsAtRest
{
    std::optional<std::pair<int, int>> day;
    std::optional<std::pair<int, int>> record;
    bool operator==(const BarsAtRest &) const = default;
};

char *toString(const BarsAtRest &bars)
{
    const auto bar = [](const std::optional<std::pair<int, int>> &at) {
        return at ? u"%1/%2"_s.arg(at->first).arg(at->second) : u"untouched"_s;
    };
    return QTest::toString(u"day %1, record %2"_s.arg(bar(bars.day), bar(bars.record)));
}

// The rows the query lists, found by going to every record in turn: with days, each day's
// records in record order, day after day, a day that no record has skipped; without, in record
// order. Each row as its cells' texts; `bars` tells where the scan left its bars.
QList<QStringList> scannedRows(TableDatabase &database, const QuerySelection &selection,
                               BarsAtRest &bars)
{
    LedgerStore ledger(database);
    QList<LedgerEntry> entries;
    for (int number = 1; number <= database.recordCount() && ledger.goTo(number); ++number)
        entries.append(ledger.readCurrent());
    const int count = int(entries.size());
    QList<QStringList> rows;
    bars = {};
    if (count == 0)
        return rows;
    const auto scan = [&](const QString *day) {
        for (int number = 1; number <= count; ++number) {
            const LedgerEntry &entry = entries[number - 1];
            bars.record = {number, count};
            if ((day == nullptr || entry.day == *day) && selected(selection, entry))
                rows.append({entry.day, entry.category, entry.item,
                             Conversions::numberToText(entry.amount, 2), entry.remark,
                             QString::number(number)});
        }
    };
    if (!selection.days) {
        scan(nullptr);
        return rows;
    }
    const int dayCount = int(selection.days->size());
    for (int day = 1; day <= dayCount; ++day) {
        const QString &text = (*selection.days)[std::size_t(day - 1)];
        bars.day = {day, dayCount};
        if (std::ranges::any_of(
                entries, [&text](const LedgerEntry &entry) { return entry.day.startsWith(text); }))
            scan(&text);
    }
    return rows;
}

QList<QStringList> listedRows(const ReportListModel &list)
{
    QList<QStringList> rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list.columnCount(); ++column)
            cells.append(list.text(row, column));
        // The item value is the record number as well.
        if (QString::number(list.itemValue(row)) != cells.last())
            cells.append(u"item value %1"_s.arg(list.itemValue(row)));
        rows.append(cells);
    }
    return rows;
}

// Runs the query; `bars` tells where the run's last report leaves the bars, a bar left as it
// was while the record number is 0.
bool runQuery(TableDatabase &database, const QuerySelection &selection, ReportListModel &list,
              BarsAtRest &bars)
{
    bars = {};
    return bool(
        RecordQuery::run(database, selection, list, [&bars](const RecordQuery::Progress &at) {
            if (at.dayCount > 0)
                bars.day = {at.day, at.dayCount};
            if (at.record > 0)
                bars.record = {at.record, at.recordCount};
            return true;
        }));
}

ReportRow amountRow(const QString &category, double amount)
{
    return {
        {ReportCell::day(u"2024-01-01 星期一"_s), category, u"午饭"_s, ReportCell::amount(amount)}};
}

} // namespace

class RecordQueryTest : public QObject
{
    Q_OBJECT

private slots:
    // Random small ledgers and inputs of every kind, with and without a range: the statements
    // must list exactly what the scan lists, in the same order, and leave the bars where the
    // scan leaves them.
    void selectionEqualsTheScan()
    {
        const QStringList categories = {u"支出"_s, u"支出"_s, u"收入"_s, u"其他"_s};
        const QStringList items = {u"午饭"_s,     u"Café"_s, u"CAFÉ"_s,
                                   u"所有项目"_s, u"a%b"_s,  u"a_b"_s};
        const QList<double> amounts = {0, 12.5, 3, 0.004, -1.5, 100, 2.25};
        const QStringList remarks = {u""_s,     u"无"_s,  u"ABC"_s,  u"abc"_s,
                                     u"it's"_s, u"50%"_s, u"a\\b"_s, u"Éa"_s};
        const QStringList keys = {u"a"_s,    u"A"_s, u"%"_s,      u"_"_s,  u"'"_s,  u"\\"_s, u"é"_s,
                                  u"12.5"_s, u"2"_s, u"星期六"_s, u"午"_s, u"支"_s, u"-01"_s};
        // Days around a new year, so that a range runs across it.
        const QDate firstDay(2023, 12, 25);
        constexpr int dayCount = 12;

        std::mt19937 random(20240611);
        const auto pick = [&random](const auto &list) {
            return list[std::uniform_int_distribution<qsizetype>(0, list.size() - 1)(random)];
        };
        const auto below = [&random](int bound) {
            return std::uniform_int_distribution<int>(0, bound - 1)(random);
        };

        QTemporaryDir dir;
        int listed = 0;
        for (int ledgerNumber = 0; ledgerNumber < 300; ++ledgerNumber) {
            TableDatabase database;
            const QString path = dir.filePath(u"l%1.men"_s.arg(ledgerNumber));
            QVERIFY(database.create(path, LedgerStore::fields(), {}));
            QVERIFY(database.open(path, LedgerStore::alias, {}));
            // Records appended in no particular day order.
            std::vector<QList<QVariant>> records;
            for (int i = below(30); i > 0; --i)
                records.push_back(
                    {DayText::fromDate(QDateTime(firstDay.addDays(below(dayCount)), QTime(9, 0))),
                     pick(categories), pick(items), pick(amounts), pick(remarks)});
            QVERIFY(database.appendRecords(records));

            for (int run = 0; run < 8; ++run) {
                QuerySelection selection;
                selection.kind = Kind(below(4));
                selection.allItems = below(2) == 0;
                selection.item = pick(items);
                selection.field = pick(fieldNames);
                selection.key = pick(keys);
                if (below(2) == 0) {
                    const QDate start = firstDay.addDays(below(dayCount));
                    selection.days =
                        *PeriodList::buildTexts(start, start.addDays(below(6)), PeriodUnit::Day);
                }
                ReportListModel list;
                list.setColumns(RecordQuery::columns());
                BarsAtRest bars;
                QVERIFY(runQuery(database, selection, list, bars));
                BarsAtRest scanned;
                const QList<QStringList> expected = scannedRows(database, selection, scanned);
                QCOMPARE(listedRows(list), expected);
                QCOMPARE(bars, scanned);
                listed += int(expected.size());
            }
        }
        // The inputs are not so narrow that nothing is ever listed.
        QVERIFY(listed > 1000);
    }

    void totalsSumTheShownAmounts_data()
    {
        QTest::addColumn<std::vector<ReportRow>>("rows");
        QTest::addColumn<double>("expense");
        QTest::addColumn<double>("income");
        QTest::newRow("none") << std::vector<ReportRow>{} << 0.0 << 0.0;
        QTest::newRow("income 100, expense 250.5")
            << std::vector<ReportRow>{amountRow(u"收入"_s, 100), amountRow(u"支出"_s, 250.5)}
            << 250.5 << 100.0;
        QTest::newRow("two rows of 0.004")
            << std::vector<ReportRow>{amountRow(u"支出"_s, 0.004), amountRow(u"支出"_s, 0.004)}
            << 0.0 << 0.0;
        QTest::newRow("rounded before summing")
            << std::vector<ReportRow>{amountRow(u"支出"_s, 0.005), amountRow(u"支出"_s, 0.005)}
            << 0.02 << 0.0;
        QTest::newRow("other categories count in neither")
            << std::vector<ReportRow>{amountRow(u"其他"_s, 5), amountRow(u"支出 "_s, 7),
                                      amountRow(u"收入"_s, 1)}
            << 0.0 << 1.0;
    }
    void totalsSumTheShownAmounts()
    {
        QFETCH(std::vector<ReportRow>, rows);
        QFETCH(double, expense);
        QFETCH(double, income);
        ReportListModel list;
        list.setColumns(RecordQuery::columns());
        list.appendRows(rows);
        const RecordQuery::Totals totals = RecordQuery::totals(list);
        QCOMPARE(totals.expense, expense);
        QCOMPARE(totals.income, income);
    }
};

QTEST_GUILESS_MAIN(RecordQueryTest)

#include "test_recordquery.moc"
