// The grouped sums of the statistics window beside a plain pass over the records one by one.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <bit>
#include <map>
#include <random>

#include "ledger/daytext.h"
#include "ledger/ledgerstore.h"
#include "platform/conversions.h"
#include "reports/ledgersums.h"
#include "reports/periodlist.h"

#include "testhome.h"

using namespace Qt::StringLiterals;

// Lets PeriodUnit be held in a QVariant through the Qt metatype system.
Q_DECLARE_METATYPE(PeriodUnit)

namespace {

// The day text for midnight at the start of the given date, as the ledger's day field holds it.
QString day(int year, int month, int dayOfMonth)
{
    return DayText::fromDate(QDate(year, month, dayOfMonth).startOfDay());
}

// A new ledger file in the folder, open under "money" and holding the records in the order
// given.
void openLedger(TableDatabase &database, const QString &folder,
                const std::vector<LedgerEntry> &entries)
{
    const QString path = folder + u"/小明.men"_s;
    // The same name goes to createFile and to password, and the file must exist before open.
    QVERIFY(LedgerStore::createFile(database, path, u"小明"_s));
    QVERIFY(database.open(path, LedgerStore::alias, LedgerStore::password(u"小明"_s)));
    std::vector<QList<QVariant>> records;
    for (const LedgerEntry &entry : entries)
        records.push_back({entry.day, entry.category, entry.item, entry.amount, entry.remark});
    QVERIFY(database.appendRecords(records));
}

void openLedger(TestHome &home, const std::vector<LedgerEntry> &entries)
{
    openLedger(home.database, home.dir.path(), entries);
}

// What a pass over the records one by one gives: every record whose day text contains the
// period text adds its amount to the sum of its category.
LedgerSums recordByRecord(TableDatabase &database, const QString &period)
{
    LedgerSums sums;
    // Record numbers run from 1 to recordCount; goTo picks the record that the following reads
    // take their fields from.
    for (int number = 1; number <= database.recordCount(); ++number) {
        database.goTo(number);
        // An empty period is contained in every day text, which lets the whole-ledger check reuse
        // this pass.
        if (!database.read(LedgerStore::dayField).toString().contains(period))
            continue;
        const QString category = database.read(LedgerStore::categoryField).toString();
        const double amount = database.read(LedgerStore::amountField).toDouble();
        // Records of any other category add nothing.
        if (category == LedgerStore::expense)
            sums.expense += amount;
        else if (category == LedgerStore::income)
            sums.income += amount;
    }
    return sums;
}

// The same pass per item over the records whose day text begins with one of the periods, the
// items in the byte order of their names; an item only of other categories is left out.
std::map<QByteArray, LedgerSums> itemByItem(TableDatabase &database, const QStringList &periods)
{
    // Keys are UTF-8 bytes, so for the test's items Book comes before book, since 0x42 is below
    // 0x62, and both come before the Chinese names, whose first bytes are 0xE0 or above.
    std::map<QByteArray, LedgerSums> items;
    for (int number = 1; number <= database.recordCount(); ++number) {
        database.goTo(number);
        const QString day = database.read(LedgerStore::dayField).toString();
        // A record is counted once however many periods match it.
        if (std::none_of(periods.begin(), periods.end(),
                         [&day](const QString &period) { return day.startsWith(period); }))
            continue;
        const QString category = database.read(LedgerStore::categoryField).toString();
        const double amount = database.read(LedgerStore::amountField).toDouble();
        const QByteArray item = database.read(LedgerStore::itemField).toString().toUtf8();
        if (category == LedgerStore::expense)
            items[item].expense += amount;
        else if (category == LedgerStore::income)
            items[item].income += amount;
    }
    return items;
}

// Equal to the last bit, and so shown the same.
bool same(const LedgerSums &a, const LedgerSums &b)
{
    // Comparing bit patterns fails on sums that differ only in the last bit, as adding in another
    // order can produce, and it also tells 0.0 from -0.0.
    return std::bit_cast<quint64>(a.expense) == std::bit_cast<quint64>(b.expense) &&
           std::bit_cast<quint64>(a.income) == std::bit_cast<quint64>(b.income);
}

QByteArray describe(const QString &period, const LedgerSums &got, const LedgerSums &expected)
{
    // Seventeen significant digits print distinct doubles distinctly, so a failure message shows
    // the difference that same found.
    return u"%1: %2 / %3, expected %4 / %5"_s.arg(period)
        .arg(got.expense, 0, 'g', 17)
        .arg(got.income, 0, 'g', 17)
        .arg(expected.expense, 0, 'g', 17)
        .arg(expected.income, 0, 'g', 17)
        .toUtf8();
}

} // namespace

class LedgerSumsTest : public QObject
{
    Q_OBJECT
private slots:
    // The expected sums follow from the ledger in periodSums. On 10 March there are 30 expense and
    // 100 income, and the 500 transfer counts in neither. On 11 March there is 0.004 twice. March
    // adds 30 + 0.008, the year adds April's 7.25 to income, and 2025 has only the 1000 rent.
    void periodSums_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<double>("expense");
        QTest::addColumn<double>("income");

        QTest::newRow("a day with both categories") << day(2026, 3, 10) << 30.0 << 100.0;
        // Added first, rounded when shown: two amounts that each show as 0.00 show 0.01 together.
        QTest::newRow("amounts below a cent") << day(2026, 3, 11) << 0.008 << 0.0;
        QTest::newRow("a day without records") << day(2026, 3, 12) << 0.0 << 0.0;
        QTest::newRow("a month") << u"2026-03"_s << 30.008 << 100.0;
        QTest::newRow("a month of one record") << u"2026-04"_s << 0.0 << 7.25;
        QTest::newRow("a year") << u"2026"_s << 30.008 << 107.25;
        QTest::newRow("an earlier year") << u"2025"_s << 1000.0 << 0.0;
    }
    void periodSums()
    {
        QFETCH(QString, period);
        QFETCH(double, expense);
        QFETCH(double, income);
        TestHome home;
        openLedger(home, {
                             {day(2026, 3, 10), LedgerStore::expense, u"午饭"_s, 30, {}},
                             {day(2026, 4, 1), LedgerStore::income, u"利息"_s, 7.25, {}},
                             {day(2026, 3, 11), LedgerStore::expense, u"零食"_s, 0.004, {}},
                             {day(2026, 3, 10), LedgerStore::income, u"工资"_s, 100, {}},
                             {day(2025, 12, 31), LedgerStore::expense, u"房租"_s, 1000, {}},
                             {day(2026, 3, 11), LedgerStore::expense, u"零食"_s, 0.004, {}},
                             // Neither expense nor income: in no sum.
                             {day(2026, 3, 10), u"转账"_s, u"存款"_s, 500, {}},
                         });

        // perPeriod gives one sums entry per period text, or an error.
        const auto sums = LedgerTotals::perPeriod(home.database, {period});
        QVERIFY(sums);
        QCOMPARE(sums->size(), 1u);
        // The two-decimal texts check what the window shows; the bit check below then holds the
        // grouped sums exactly to the record pass.
        QCOMPARE(Conversions::numberToText(sums->front().expense, 2),
                 Conversions::numberToText(expense, 2));
        QCOMPARE(Conversions::numberToText(sums->front().income, 2),
                 Conversions::numberToText(income, 2));
        QVERIFY(same(sums->front(), recordByRecord(home.database, period)));
    }

    // Random ledgers, records in random day order, amounts with many decimals and of either
    // sign, a few records of neither category, a handful of items; spans of every unit over
    // them, summed per period and per item.
    void matchRecordByRecordPasses()
    {
        // A fixed seed makes every run build the same ledgers, so a failure repeats.
        std::mt19937 random(20261212);
        // below(n) draws evenly from 0 to n - 1.
        const auto below = [&random](int bound) {
            return std::uniform_int_distribution<int>(0, bound - 1)(random);
        };
        const QDate firstDay(2024, 11, 20);
        // "转账" has records of neither category only.
        const QStringList items = {u"午饭"_s, u"工资"_s, u"Book"_s, u"book"_s, u"房租水电"_s};
        // Every write waits for the disk: the ledgers go to memory where the system offers it.
        const QString memory = u"/dev/shm"_s;
        // QTemporaryDir replaces the XXXXXX with a unique suffix and removes the folder when the
        // test ends.
        const QTemporaryDir folder((QFileInfo(memory).isDir() ? memory : QDir::tempPath()) +
                                   u"/ordanu-sums-XXXXXX"_s);
        QVERIFY(folder.isValid());
        for (int ledger = 0; ledger < 300; ++ledger) {
            TableDatabase database;
            std::vector<LedgerEntry> entries;
            // Each of the 300 ledgers gets 0 to 59 records, so empty ledgers are covered too.
            const int records = below(60);
            for (int i = 0; i < records; ++i) {
                // A kind of 0, one draw in ten, gives the other category, with half of those under
                // 转账; 1 to 3 give income and 4 to 9 expense.
                const int kind = below(10);
                const QString item = kind == 0 && below(2) == 0 ? u"转账"_s : items[below(5)];
                const QString category = kind == 0   ? u"其他"_s
                                         : kind <= 3 ? LedgerStore::income
                                                     : LedgerStore::expense;
                // Many decimals, either sign, magnitudes from thousandths to a million.
                const double amount = std::uniform_real_distribution<double>(-1, 3)(random) *
                                      std::pow(10.0, below(10) - 3) * (below(5) == 0 ? -1 : 1);
                // Days fall within 500 days of firstDay in random order, so the records are not
                // sorted by day.
                entries.push_back({DayText::fromDate(firstDay.addDays(below(500)).startOfDay()),
                                   category,
                                   item,
                                   amount,
                                   {}});
            }
            openLedger(database, folder.path(), entries);

            const auto unit = PeriodUnit(below(3));
            // The reference can lie up to 520 days on, past the last record day at 499, so some
            // periods hold no records.
            const QDate reference = firstDay.addDays(below(520));
            // The unit's value indexes the span bound: up to 60 units back for 0, 15 for 1 and 2
            // for 2.
            const int count = std::array{60, 15, 2}[size_t(unit)];
            // The start is 0 to count units before reference, and the texts run inclusively to
            // reference, giving 1 to count + 1 periods.
            const auto periods = PeriodList::buildTexts(
                PeriodList::add(reference, -below(count + 1), unit), reference, unit);
            QVERIFY(periods);
            const QStringList texts(periods->begin(), periods->end());

            const auto sums = LedgerTotals::perPeriod(database, texts);
            QVERIFY2(sums, qPrintable(sums.error()));
            QCOMPARE(sums->size(), size_t(texts.size()));
            for (qsizetype i = 0; i < texts.size(); ++i) {
                const LedgerSums expected = recordByRecord(database, texts[i]);
                QVERIFY2(same((*sums)[size_t(i)], expected),
                         describe(texts[i], (*sums)[size_t(i)], expected).constData());
            }
            const auto perItem = LedgerTotals::perItem(database, texts);
            QVERIFY2(perItem, qPrintable(database.lastError()));
            const auto expectedItems = itemByItem(database, texts);
            QCOMPARE(perItem->size(), expectedItems.size());
            // perItem must list items in the map's byte order, so both are walked in step.
            auto expectedItem = expectedItems.begin();
            for (const ItemSums &item : *perItem) {
                QCOMPARE(item.item.toUtf8(), expectedItem->first);
                QVERIFY2(same(item.sums, expectedItem->second),
                         describe(item.item, item.sums, expectedItem->second).constData());
                ++expectedItem;
            }
            const auto whole = LedgerTotals::whole(database);
            QVERIFY(whole);
            // whole is checked against the pass with an empty period, which takes every record.
            const LedgerSums expected = recordByRecord(database, {});
            QVERIFY2(same(*whole, expected), describe(u"all"_s, *whole, expected).constData());
        }
    }

    // Each row puts a field that is missing or of the wrong type where a text or number field is
    // needed; both grouping calls must refuse it with the row's message.
    void wrongFieldsAreRefused_data()
    {
        QTest::addColumn<QString>("prefixField");
        QTest::addColumn<QString>("splitField");
        QTest::addColumn<QString>("numberField");
        QTest::addColumn<QString>("error");

        QTest::newRow("no such field")
            << u"日子"_s << u"类别"_s << u"金额"_s << u"没有名为“日子”的字段"_s;
        QTest::newRow("a number as prefix")
            << u"金额"_s << u"类别"_s << u"金额"_s << u"字段“金额”不是文本字段，不能按文本分组"_s;
        QTest::newRow("a number as split")
            << u"日期"_s << u"金额"_s << u"金额"_s << u"字段“金额”不是文本字段，不能按文本分组"_s;
        QTest::newRow("a text summed")
            << u"日期"_s << u"类别"_s << u"备注"_s << u"字段“备注”不是数字字段，不能求和"_s;
    }
    void wrongFieldsAreRefused()
    {
        QFETCH(QString, prefixField);
        QFETCH(QString, splitField);
        QFETCH(QString, numberField);
        QFETCH(QString, error);
        TestHome home;
        openLedger(home, {{day(2026, 3, 10), LedgerStore::expense, u"午饭"_s, 30, {}}});
        // sumsByPrefix and sumsByGroup take the same fields, with sumsByGroup also grouping by
        // item, and each failure must set lastError.
        QVERIFY(!home.database.sumsByPrefix(prefixField, {u"2026"_s}, splitField,
                                            {LedgerStore::expense}, numberField));
        QCOMPARE(home.database.lastError(), error);
        QVERIFY(!home.database.sumsByGroup(prefixField, {u"2026"_s}, LedgerStore::itemField,
                                           splitField, {LedgerStore::expense}, numberField));
        QCOMPARE(home.database.lastError(), error);
    }

    // After closeAll every total must come back as an error with a message, not as zero sums.
    void aClosedLedgerGivesNoSums()
    {
        TestHome home;
        openLedger(home, {});
        home.database.closeAll();
        const auto sums = LedgerTotals::perPeriod(home.database, {u"2026"_s});
        QVERIFY(!sums);
        QVERIFY(!sums.error().isEmpty());
        const auto items = LedgerTotals::perItem(home.database, {u"2026"_s});
        QVERIFY(!items);
        QVERIFY(!items.error().isEmpty());
        const auto whole = LedgerTotals::whole(home.database);
        QVERIFY(!whole);
        QVERIFY(!whole.error().isEmpty());
    }
};

QTEST_GUILESS_MAIN(LedgerSumsTest)

#include "test_ledgersums.moc"
