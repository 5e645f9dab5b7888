/*
 * Checks sortReportList on ReportListModel lists whose rows carry their source row, so each case
 * compares the order of source rows after a sort and also catches a row whose cells were split up.
 * Text keys compare by GB18030 bytes, with ASCII letters upper-cased unless case counts. Integer
 * and Number keys compare by value with a 1e-07 tolerance, and DateTime keys by
 * reportSortDateValue. The unstable sort puts equal keys in reverse order, which
 * literalSelectionSort reproduces by replaying one selection pass per output row; random lists are
 * sorted both ways and must agree. Further cases cover the order in which bad calls are refused,
 * stable sorting, the date values themselves, query rows with formatted cells and the kind a
 * column title picks.
 */
#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/conversions.h"
#include "platform/gb18030.h"
#include "platform/reportlistmodel.h"
#include "platform/reportsort.h"

using namespace Qt::StringLiterals;

namespace {

// A three-column list whose rows carry their source row in column 2 and the item value, so
// that any row that moves without all of its cells shows up.
struct Fixture
{
    // `watched`: checked by Qt's model tester, which is too slow for the many random lists.
    explicit Fixture(const QStringList &keys, int keyColumn = 0, bool watched = true)
    {
        // The tester is attached before any column or row exists, so it sees every change the
        // fixture and the sort make; unwatched fixtures leave it null.
        if (watched)
            tester = std::make_unique<QAbstractItemModelTester>(
                &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The third column, given width 0, holds the source row as text; sourceRows() reads it
        // back after sorting.
        model.setColumns({{u"键"_s, 100}, {u"其他"_s, 100}, {u"记录号"_s, 0}});
        for (int row = 0; row < keys.size(); ++row) {
            // Column 0 holds the key when keyColumn is 0 and the filler "t<row>" otherwise; the
            // item value 1000 + row is a second copy of the source row kept outside the cells.
            model.appendRow(keyColumn == 0 ? keys.at(row) : u"t%1"_s.arg(row), 1000 + row);
            // A key column other than 0 receives the key once the row exists.
            if (keyColumn != 0)
                model.setText(row, keyColumn, keys.at(row));
            // Column 1 gets the filler "o<row>" only when it does not hold the key, so a key there
            // is never overwritten.
            if (keyColumn != 1)
                model.setText(row, 1, u"o%1"_s.arg(row));
            model.setText(row, 2, QString::number(row));
        }
    }
    // The source row of every row, as the list now stands; fails on a torn row.
    std::vector<int> sourceRows() const
    {
        std::vector<int> result;
        for (int row = 0; row < model.rowCount(); ++row) {
            // A sorted row whose item value is not 1000 plus the number in column 2 had its cells
            // and item value separated; the empty result then fails any comparison with a
            // non-empty expected order.
            const int source = model.text(row, 2).toInt();
            if (model.itemValue(row) != 1000 + source)
                return {};
            result.push_back(source);
        }
        return result;
    }
    QStringList column(int column) const
    {
        // The texts of one column from top to bottom, used where the check is on the keys
        // themselves rather than their source rows.
        QStringList result;
        for (int row = 0; row < model.rowCount(); ++row)
            result.append(model.text(row, column));
        return result;
    }

    // Declared before the tester, so the tester is destroyed first and never outlives the model it
    // watches.
    ReportListModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// The GB18030 bytes (GBK for GBK characters) of a text key, ASCII letters upper-cased
// unless case counts.
QByteArray textBytes(QString text, bool caseSensitive)
{
    // Only a to z are raised, by subtracting 32 from the code (a, 0x61, becomes A, 0x41); accented
    // and other letters keep their case.
    if (!caseSensitive) {
        for (QChar &c : text)
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - 32);
    }
    // These bytes are what the comparison works on, so Chinese keys sort by their GB18030 codes
    // rather than by Unicode code points.
    return Gb18030::encode(text);
}

// Strict byte order; a proper prefix comes before the longer key, so an empty key precedes all
// others.
bool bytesBefore(const QByteArray &a, const QByteArray &b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Comparing as unsigned char keeps bytes of 0x80 and above, which begin every multi-byte
        // GB18030 character, after ASCII; as signed char they would be negative and sort first.
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// The sort exactly as defined: one pass per output row, the candidate replaced by every
// following entry it is not strictly before. Keys are converted once per row rather than on
// every comparison; the conversions are pure, so the order is the same.
std::vector<int> literalSelectionSort(const QStringList &keys, const ReportSortOptions &options)
{
    // Both forms of every key are computed up front in row order, so stays() can index them by
    // source row.
    std::vector<QByteArray> bytes;
    std::vector<double> values;
    for (const QString &key : keys) {
        bytes.push_back(textBytes(key, options.caseSensitive));
        // DateTime keys use reportSortDateValue and every other kind Conversions::textToNumber;
        // Text keys get a value too, but stays() never reads it.
        values.push_back(options.keyKind == ReportSortKind::DateTime
                             ? reportSortDateValue(key)
                             : Conversions::textToNumber(key));
    }
    // stays(a, b) is true when row a must remain ahead of row b, that is when a is strictly before
    // b in the chosen direction; equal keys give false.
    const auto stays = [&](int a, int b) {
        switch (options.keyKind) {
        case ReportSortKind::Text:
            return options.ascending ? bytesBefore(bytes[a], bytes[b])
                                     : bytesBefore(bytes[b], bytes[a]);
        case ReportSortKind::Integer:
        case ReportSortKind::Number: {
            // Numbers closer than 1e-07 count as equal in either direction: for 1 against
            // 1.00000005, d is -5e-08, which is not below -1e-07, so 1 does not stay ahead.
            const double d = values[a] - values[b];
            return options.ascending ? d < -0.0000001 : d > 0.0000001;
        }
        // DateTime, and any kind not listed above, compares values exactly, with no tolerance.
        default:
            return options.ascending ? values[a] < values[b] : values[a] > values[b];
        }
    };
    std::vector<int> list;
    for (int i = 0; i < keys.size(); ++i)
        list.push_back(i);
    std::vector<int> order;
    // For x, x, x the first pass moves the candidate to index 2, the next to the remaining index
    // 1, giving 2, 1, 0; ties always go to the later row.
    while (list.size() > 1) {
        std::size_t candidate = 0;
        for (std::size_t next = 1; next < list.size(); ++next)
            if (!stays(list[candidate], list[next]))
                candidate = next;
        order.push_back(list[candidate]);
        // erase keeps the remaining rows in source order for the next pass.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(candidate));
    }
    // The loop stops with one row left, which this appends; an empty key list leaves the order
    // empty.
    if (!list.empty())
        order.push_back(list.front());
    return order;
}

using Order = std::vector<int>;

// The columns checkOrder() reads.
void addOrderColumns()
{
    // The names must match the QFETCH calls in checkOrder(), which reads these four columns from
    // the current data row.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<ReportSortKind>("kind");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<Order>("expected");
}

// Sorts the keys of the current data row (keys, kind, ascending, expected) and compares.
void checkOrder(bool stable)
{
    QFETCH(QStringList, keys);
    QFETCH(ReportSortKind, kind);
    QFETCH(bool, ascending);
    QFETCH(Order, expected);

    // Keys go in column 0 of a watched fixture.
    Fixture f(keys);
    // caseSensitive stays at its default here; checkOrder(true) is called only by stableOrder.
    QVERIFY(
        sortReportList(&f.model, 0, {.ascending = ascending, .keyKind = kind, .stable = stable}));
    QCOMPARE(f.sourceRows(), expected);
}

} // namespace

// Each private slot runs as one test function; a slot ending in _data supplies the rows for the
// slot of the same name.
class TestReportSort : public QObject
{
    Q_OBJECT
private slots:
    void refusalsInOrder_data();
    void refusalsInOrder();
    void textOrder_data();
    void textOrder();
    void shortListsComplete();
    void numberOrder_data();
    void numberOrder();
    void stableOrder_data();
    void stableOrder();
    void dateValue_data();
    void dateValue();
    void dateOrder();
    void sortsQueryRowsByWhatTheyHold_data();
    void sortsQueryRowsByWhatTheyHold();
    void matchesLiteralSelectionSort_data();
    void matchesLiteralSelectionSort();
    void headerKinds_data();
    void headerKinds();
};

void TestReportSort::refusalsInOrder_data()
{
    QTest::addColumn<bool>("hasList");
    QTest::addColumn<int>("column");
    QTest::addColumn<ReportSortKind>("kind");
    QTest::addColumn<QString>("expected"); // the refusal; none when the sort is done
    // The three refusal texts, compared with Outcome::error().
    const QString notReport = u"该超级列表框不是报表类型"_s;
    const QString badColumn = u"错误的列索引"_s;
    const QString badKind = u"排序类型不对"_s;
    // Codes no kind has.
    const auto code = [](int value) { return static_cast<ReportSortKind>(value); };
    // A missing list, a bad column and an invalid kind together still give the list error, so the
    // list is checked first.
    QTest::newRow("no list, before all else") << false << 9 << code(0) << notReport;
    QTest::newRow("no list") << false << 0 << ReportSortKind::Text << notReport;
    // Column 3 is one past the last of the fixture's three columns; with an invalid kind as well,
    // the column error wins, so columns are checked before kinds.
    QTest::newRow("column = C, before kind") << true << 3 << code(0) << badColumn;
    QTest::newRow("column = C") << true << 3 << ReportSortKind::Text << badColumn;
    QTest::newRow("column -1") << true << -1 << ReportSortKind::Text << badColumn;
    // Column 2 is valid here, so only the kind is refused.
    QTest::newRow("code 0") << true << 2 << code(0) << badKind;
    QTest::newRow("code 7") << true << 0 << code(7) << badKind;
    QTest::newRow("code 11") << true << 0 << code(11) << badKind;
    // Column 2 is the last valid index and DateTime a valid kind: the sort runs, and the empty
    // expected text means no refusal.
    QTest::newRow("last column, date-time") << true << 2 << ReportSortKind::DateTime << QString();
}

void TestReportSort::refusalsInOrder()
{
    QFETCH(bool, hasList);
    QFETCH(int, column);
    QFETCH(ReportSortKind, kind);
    QFETCH(QString, expected);

    // Two rows out of order, so a sort that did run would have to change the list.
    Fixture f({u"b"_s, u"a"_s});
    // Compared after the call to show that a refused sort left the model untouched.
    const quint64 revision = f.model.revision();
    // Only keyKind is set; the other options keep their defaults.
    const Outcome sorted = sortReportList(hasList ? &f.model : nullptr, column, {.keyKind = kind});
    // Outcome converts to true exactly when expected is empty, and error() must then equal that
    // empty text.
    QCOMPARE(bool(sorted), expected.isEmpty());
    QCOMPARE(sorted.error(), expected);
    if (!sorted)
        QCOMPARE(f.model.revision(), revision); // a refused call changes nothing
}

void TestReportSort::textOrder_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<Order>("expected");

    const QStringList bAa{u"b"_s, u"A"_s, u"a"_s};
    // "A" and "a" are equal once upper-cased: the later row, "a", comes first.
    QTest::newRow("b A a") << bAa << true << false << Order{2, 1, 0};
    // With case counting, "A" (0x41) comes before "a" (0x61), and both come before "b".
    QTest::newRow("b A a, case counts") << bAa << true << true << Order{1, 2, 0};
    // Descending puts "b" first; "A" and "a" are equal once upper-cased, so the later row 2 again
    // precedes row 1.
    QTest::newRow("b A a, descending") << bAa << false << false << Order{0, 2, 1};
    QTest::newRow("three equal keys come out reversed")
        << QStringList{u"x"_s, u"x"_s, u"x"_s} << true << false << Order{2, 1, 0};
    // Descending, the y rows come first as 3 then 1, later row first, then the x rows as 2 then 0.
    QTest::newRow("equal keys reversed, descending too")
        << QStringList{u"x"_s, u"y"_s, u"x"_s, u"y"_s} << false << false << Order{3, 1, 2, 0};
    // As text the comparison goes byte by byte, so "1" beats "2" and "3" at the first byte
    // whatever the values.
    QTest::newRow("amounts as text: 100.00 before 20.00")
        << QStringList{u"20.00"_s, u"100.00"_s, u"3.50"_s} << true << false << Order{1, 0, 2};
    // An empty key is a prefix of every key and "ab" a prefix of "abc", and a prefix sorts first.
    QTest::newRow("prefix is smaller, empty first")
        << QStringList{u"abc"_s, u"ab"_s, QString()} << true << false << Order{2, 1, 0};
    // GBK puts 啊 (B0A1) before 中 (D6D0), the reverse of their code points; letters (bytes
    // below 0x80) come before both.
    QTest::newRow("GBK byte order")
        << QStringList{u"中"_s, u"啊"_s, u"z"_s} << true << false << Order{2, 1, 0};
    // '_' (0x5F) lies between 'Z' and 'a': upper-casing decides which side "a" is on.
    QTest::newRow("upper-casing moves letters past '_'")
        << QStringList{u"_"_s, u"a"_s} << true << false << Order{1, 0};
    QTest::newRow("case counts: 'a' after '_'")
        << QStringList{u"_"_s, u"a"_s} << true << true << Order{0, 1};
}

void TestReportSort::textOrder()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, ascending);
    QFETCH(bool, caseSensitive);
    QFETCH(Order, expected);

    Fixture f(keys);
    // keyKind is left at its default, under which these rows expect the text order.
    QVERIFY(sortReportList(&f.model, 0, {.ascending = ascending, .caseSensitive = caseSensitive}));
    QCOMPARE(f.sourceRows(), expected);
}

void TestReportSort::shortListsComplete()
{
    // A single row is a complete sort of itself.
    Fixture one({u"早饭"_s});
    QVERIFY(sortReportList(&one.model, 0));
    QCOMPARE(one.sourceRows(), Order{0});

    // An empty list sorts successfully without a revision change.
    Fixture none({});
    const quint64 revision = none.model.revision();
    QVERIFY(sortReportList(&none.model, 0));
    QCOMPARE(none.model.revision(), revision);
    QCOMPARE(sortReportList(&none.model, 3).error(), u"错误的列索引"_s); // checks still come first
}

void TestReportSort::numberOrder_data()
{
    addOrderColumns();

    const QStringList amounts{u"20.00"_s, u"100.00"_s, u"3.50"_s, u"-7.25"_s};
    // Ascending, the values -7.25, 3.50, 20.00 and 100.00 belong to rows 3, 2, 0 and 1.
    QTest::newRow("amounts") << amounts << ReportSortKind::Number << true << Order{3, 2, 0, 1};
    QTest::newRow("amounts descending")
        << amounts << ReportSortKind::Number << false << Order{1, 0, 2, 3};
    // Integer keys are compared as numbers too, so 9.5 falls between 9 and 12 instead of being cut
    // to 9.
    QTest::newRow("integer kind is a number")
        << QStringList{u"12"_s, u"9"_s, u"100"_s, u"9.5"_s} << ReportSortKind::Integer << true
        << Order{1, 3, 0, 2};
    // All three texts give 1, so they are equal and come out reversed: 2, 1, 0.
    QTest::newRow("same value in other spellings")
        << QStringList{u"1"_s, u"1.00"_s, u" 1"_s} << ReportSortKind::Number << true
        << Order{2, 1, 0};
    // 1.00000005 lies within 1e-07 of 1, so rows 1 and 2 are equal and reversed, and the 2 of row
    // 0 goes last.
    QTest::newRow("within 1e-07 counts as equal")
        << QStringList{u"2"_s, u"1.00000005"_s, u"1"_s} << ReportSortKind::Number << true
        << Order{2, 1, 0};
    // The difference 2e-07 exceeds the tolerance, so 1 comes strictly first.
    QTest::newRow("beyond 1e-07 does not")
        << QStringList{u"1.0000002"_s, u"1"_s} << ReportSortKind::Number << true << Order{1, 0};
    // 0 ≈ 0.00000006 ≈ 0.00000012 but 0 < 0.00000012: the passes decide, not a plain sort.
    // Pass 1 scans 0.00000012, 0, 0.00000006: 0 replaces 0.00000012, 0.00000006 replaces 0.
    QTest::newRow("near-equal chain") << QStringList{u"0.00000012"_s, u"0"_s, u"0.00000006"_s}
                                      << ReportSortKind::Number << true << Order{2, 1, 0};
    // With "abc" read as 0, the ascending values -1, 0 and 5 come from rows 2, 1 and 0.
    QTest::newRow("text that is no number counts as 0")
        << QStringList{u"5"_s, u"abc"_s, u"-1"_s} << ReportSortKind::Number << true
        << Order{2, 1, 0};
}

void TestReportSort::numberOrder()
{
    // Unstable: equal keys come out reversed, as in the selection passes.
    checkOrder(false);
}

void TestReportSort::stableOrder_data()
{
    addOrderColumns();

    const QStringList xyxy{u"x"_s, u"y"_s, u"X"_s, u"y"_s};
    // Stable and case-insensitive: "x" and "X" are equal and keep their row order 0, 2, just as
    // the y rows keep 1, 3.
    QTest::newRow("text descending") << xyxy << ReportSortKind::Text << false << Order{1, 3, 0, 2};
    QTest::newRow("text ascending") << xyxy << ReportSortKind::Text << true << Order{0, 2, 1, 3};
    // 2 and 2.0 are equal and keep rows 1 and 3 in order; then 1 and 1.00 keep rows 0 and 2.
    QTest::newRow("numbers descending") << QStringList{u"1"_s, u"2"_s, u"1.00"_s, u"2.0"_s}
                                        << ReportSortKind::Number << false << Order{1, 3, 0, 2};
    // Exactly: a value within 1e-07 of another is still larger.
    QTest::newRow("near-equal numbers") << QStringList{u"1"_s, u"1.00000005"_s, u"1"_s}
                                        << ReportSortKind::Number << false << Order{1, 0, 2};
    // The first and third texts give the same day value, so after the later day in row 1 they keep
    // their order 0, 2.
    QTest::newRow("dates descending")
        << QStringList{u"2026-03-01 星期日"_s, u"2026-03-02 星期一"_s, u"2026-03-01"_s}
        << ReportSortKind::DateTime << false << Order{1, 0, 2};
}

void TestReportSort::stableOrder()
{
    checkOrder(true);
}

void TestReportSort::dateValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    // Values count days from 1899-12-30 as day 0, with the time of day as a fraction.
    QTest::newRow("day zero") << u"1899-12-30"_s << 0.0;
    // Text after the date, here the weekday, leaves the value unchanged.
    QTest::newRow("day text") << u"2012-03-09 星期五"_s << 40977.0;
    // 18:00 adds three quarters of a day.
    QTest::newRow("with time") << u"2012-03-09 18:00"_s << 40977.75;
    // Seconds are read as well: one day after day zero, plus half a day, gives 1.5.
    QTest::newRow("with seconds") << u"1899-12-31 12:00:00"_s << 1.5;
    // Before day zero the platform's value counts the time backwards (06:00 on 1899-12-29 is
    // −1.25); turned around, later moments are larger.
    QTest::newRow("before day zero, morning") << u"1899-12-29 06:00"_s << -0.75;
    // 1899-12-29 is day -1, and 18:00 adds 0.75, giving -0.25, which stays above the morning's
    // -0.75.
    QTest::newRow("before day zero, evening") << u"1899-12-29 18:00"_s << -0.25;
    // -657434 is the lowest value the function returns, reached at this date.
    QTest::newRow("first day kept") << u"0100-01-01"_s << -657434.0;
    // A date before the first kept day gets that same lowest value.
    QTest::newRow("earlier clamped") << u"0099-06-01"_s << -657434.0;
    // 2958465 is the highest value, reached at the start of this day.
    QTest::newRow("last day kept") << u"9999-12-31"_s << 2958465.0;
    // Later times on the last day do not go above it.
    QTest::newRow("later in the day clamped") << u"9999-12-31 12:00"_s << 2958465.0;
    // Text that is no date gets the lowest value, so it sorts first in ascending order.
    QTest::newRow("not a date is earliest") << u"昨天"_s << -657434.0;
    QTest::newRow("empty is earliest") << QString() << -657434.0;
}

void TestReportSort::dateValue()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(reportSortDateValue(text), expected);
}

void TestReportSort::dateOrder()
{
    // The second argument, 1, puts the date keys in column 1 and leaves the filler in column 0.
    Fixture f({u"2013-01-01 星期二"_s, u"2012-12-31 星期一"_s, u"2012-12-31"_s,
               u"1899-12-29 18:00"_s, u"1899-12-29 06:00"_s},
              1);
    // Ascending by value: 06:00 (-0.75) and 18:00 (-0.25) on 1899-12-29, then rows 2 and 1, which
    // are equal in value and so reversed, then 2013.
    QVERIFY(sortReportList(&f.model, 1, {.keyKind = ReportSortKind::DateTime}));
    QCOMPARE(f.sourceRows(), (Order{4, 3, 2, 1, 0}));
    // As text the plain date, a prefix of the day text, comes first.
    QVERIFY(sortReportList(&f.model, 1));
    QCOMPARE(f.column(1),
             (QStringList{u"1899-12-29 06:00"_s, u"1899-12-29 18:00"_s, u"2012-12-31"_s,
                          u"2012-12-31 星期一"_s, u"2013-01-01 星期二"_s}));
}

void TestReportSort::sortsQueryRowsByWhatTheyHold_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("asText"); // otherwise as a header click sorts
    QTest::addColumn<Order>("expected");
    // 0.004 and 0.001 both show 0.00 and count as equal, like their texts; 2.675 shows 2.68,
    // above 2.679 (2.68 as well, the later row first) and below 10.
    QTest::newRow("金额") << 3 << false << Order{3, 0, 4, 1, 2};
    // As text: "0.00" from rows 3 and 0, reversed; "10.00" before "2.68" because "1" < "2"; then
    // the two "2.68" rows reversed, 4 and 1.
    QTest::newRow("金额 as text: 10.00 before 2.68") << 3 << true << Order{3, 0, 2, 4, 1};
    // The record numbers 12, 9, 100, 101 and 11 sort as integers to 9, 11, 12, 100, 101.
    QTest::newRow("记录号") << 5 << false << Order{1, 4, 0, 2, 3};
    // 日期 gets the text kind (see headerKinds): row 4's 2012-03-08 comes first, then the three
    // 2012-03-09 rows reversed as 3, 1, 0, then row 2.
    QTest::newRow("日期, as text") << 0 << false << Order{4, 3, 1, 0, 2};
    // Items order by their GB18030 bytes, which puts 啊 (row 2) first and 中 (row 3) last.
    QTest::newRow("项目, GB18030 order") << 2 << false << Order{2, 4, 1, 0, 3};
}

void TestReportSort::sortsQueryRowsByWhatTheyHold()
{
    QFETCH(int, column);
    QFETCH(bool, asText);
    QFETCH(Order, expected);

    // Query result rows as the query fills them: day, kind, item, amount, remark, record
    // number (hidden). Every cell must move with its row.
    ReportListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setColumns({{u"日期"_s, 130},
                      {u"类别"_s, 80},
                      {u"项目"_s, 80},
                      {u"金额"_s, 120},
                      {u"备注"_s, 110},
                      {u"记录号"_s, 0}});
    // Only the cells that differ between rows; kind and remark are the same text in every row.
    const struct
    {
        QString day;
        QString item;
        double amount;
        qint64 record;
    } rows[] = {{u"2012-03-09 星期五"_s, u"早饭"_s, 0.004, 12},
                {u"2012-03-09 星期五"_s, u"午饭"_s, 2.675, 9},
                {u"2012-03-10 星期六"_s, u"啊"_s, 10, 100},
                {u"2012-03-09 星期五"_s, u"中"_s, 0.001, 101},
                {u"2012-03-08 星期四"_s, u"晚饭"_s, 2.679, 11}};
    // Each ReportRow holds six cells built the way the query fills them, with the record number
    // also given as the row's item value.
    std::vector<ReportRow> filled;
    for (const auto &row : rows)
        filled.push_back(
            {{ReportCell::day(row.day), u"支出"_s, row.item, ReportCell::amount(row.amount),
              u"无"_s, ReportCell::wholeNumber(row.record)},
             row.record});
    model.appendRows(filled);
    // Every cell's displayed text before sorting, so each sorted row can be matched cell by cell
    // against its source row.
    QList<QStringList> texts;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells.append(model.text(row, c));
        texts.append(cells);
    }

    const QString title = model.columnTitle(column);
    // Unless forced to text, the kind is the one sortKindForColumnTitle picks for the column's
    // title, as a header click would.
    const ReportSortKind kind = asText ? ReportSortKind::Text : sortKindForColumnTitle(title);
    QVERIFY(sortReportList(&model, column, {.keyKind = kind}));
    for (int row = 0; row < model.rowCount(); ++row) {
        const int source = expected.at(row);
        for (int c = 0; c < model.columnCount(); ++c)
            QCOMPARE(model.text(row, c), texts.at(source).at(c));
        // The item value must travel with the cells.
        QCOMPARE(model.itemValue(row), rows[source].record);
        // The amount cell keeps its numeric value, rounded to 2 places, and not only its text.
        QCOMPARE(model.cell(row, 3).number(), Conversions::roundedNumber(rows[source].amount, 2));
    }
}

void TestReportSort::matchesLiteralSelectionSort_data()
{
    QTest::addColumn<ReportSortKind>("kind");
    QTest::addColumn<QStringList>("pool");
    // Text keys that mix case, prefixes, an empty key, Chinese, digits and characters outside the
    // BMP.
    QTest::newRow("text") << ReportSortKind::Text
                          << QStringList{u"a"_s, u"A"_s, u"b"_s, u"B"_s, u"ab"_s, u"AB"_s, u"abc"_s,
                                         QString(), u"中"_s, u"啊"_s, u"中a"_s, u"中A"_s, u"_"_s,
                                         u"z1"_s, u"10"_s, u"2"_s,
                                         // beyond the BMP: four GB18030 bytes
                                         u"𠀀"_s, u"中𠀀"_s, u"𠀀a"_s};
    // Number keys that are equal under other spellings, lie within or just beyond 1e-07 of each
    // other, are negative zero, or are no number at all.
    const QStringList numbers{u"1"_s,         u"1.00"_s,       u"01"_s,         u"2"_s,
                              u"-1"_s,        u"-1.0000001"_s, u"0"_s,          u"0.00000005"_s,
                              u"0.0000001"_s, u"0.00000015"_s, u"0.0000002"_s,  u"x"_s,
                              u"100.00"_s,    u"20.00"_s,      u"1.00000009"_s, u"0.99999995"_s,
                              u"-0"_s,        u"-0.00"_s,      u"-100.00"_s,    u"123456789.12"_s};
    QTest::newRow("integer") << ReportSortKind::Integer << numbers;
    QTest::newRow("number") << ReportSortKind::Number << numbers;
    QTest::newRow("date") << ReportSortKind::DateTime
                          << QStringList{u"2012-03-09"_s,       u"2012-03-09 星期五"_s,
                                         u"2012-03-09 12:00"_s, u"2012-03-08 23:59:59"_s,
                                         u"1899-12-29 06:00"_s, u"1899-12-29 18:00"_s,
                                         u"1899-12-30"_s,       u"0100-01-01 12:00"_s,
                                         u"0050-06-01"_s,       u"abc"_s,
                                         u"9999-12-31 23:00"_s, u"2013-01-01"_s};
}

void TestReportSort::matchesLiteralSelectionSort()
{
    QFETCH(ReportSortKind, kind);
    QFETCH(QStringList, pool);

    // A fixed seed per kind makes every run draw the same lists, so a failure repeats.
    QRandomGenerator random(20120309 + static_cast<int>(kind));
    for (int round = 0; round < 200; ++round) {
        // Mostly short lists drawn from a few keys (many duplicates), some long enough for
        // the sort's partitioning to matter.
        const int length = round % 20 == 19 ? random.bounded(100, 400) : random.bounded(0, 30);
        // Only the first `distinct` pool keys are drawn, from one up to all of them; fewer keys
        // mean more duplicates.
        const int distinct = random.bounded(1, int(pool.size()) + 1);
        QStringList keys;
        for (int i = 0; i < length; ++i)
            keys.append(pool.at(random.bounded(distinct)));
        // Ascending in three rounds out of four, case-sensitive in one out of three.
        const ReportSortOptions options{.ascending = random.bounded(4) != 0,
                                        .caseSensitive = random.bounded(3) == 0,
                                        .keyKind = kind};
        // The key goes in column 0 or column 1, so both places are covered.
        const int keyColumn = random.bounded(2);

        Fixture f(keys, keyColumn, false);
        QVERIFY(sortReportList(&f.model, keyColumn, options));
        const Order expected = literalSelectionSort(keys, options);
        // On a mismatch the round, keys and options are printed, so the case can be rebuilt.
        if (f.sourceRows() != expected)
            QFAIL(qPrintable(u"round %1: keys %2, ascending %3, case %4"_s.arg(round)
                                 .arg(keys.join(u'|'))
                                 .arg(int(options.ascending))
                                 .arg(int(options.caseSensitive))));
    }
}

void TestReportSort::headerKinds_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<ReportSortKind>("kind");
    QTest::newRow("金额") << u"金额"_s << ReportSortKind::Number;
    QTest::newRow("记录号") << u"记录号"_s << ReportSortKind::Integer;
    // 日期 sorts as text although its cells hold dates.
    QTest::newRow("日期") << u"日期"_s << ReportSortKind::Text;
    QTest::newRow("备注") << u"备注"_s << ReportSortKind::Text;
}

void TestReportSort::headerKinds()
{
    QFETCH(QString, title);
    QFETCH(ReportSortKind, kind);
    QCOMPARE(sortKindForColumnTitle(title), kind);
}

QTEST_MAIN(TestReportSort)
#include "test_reportsort.moc"
