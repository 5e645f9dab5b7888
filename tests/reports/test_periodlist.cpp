/*
 * Checks PeriodList, which turns an inclusive date range into one text per day, month or year, and
 * adds or counts whole units between dates. Day texts carry the date and weekday, month texts the
 * year and month, and year texts the bare year number. A range that runs backwards at the chosen
 * unit yields no list.
 */
#include <QTest>

#include "reports/periodlist.h"

using namespace Qt::StringLiterals;

// Registers PeriodUnit so it can fill a QTest data column.
Q_DECLARE_METATYPE(PeriodUnit)

class PeriodListTest : public QObject
{
    Q_OBJECT
private slots:
    void build_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<PeriodUnit>("unit");
        QTest::addColumn<QStringList>("texts");

        QTest::newRow("one day") << QDate(2026, 3, 14) << QDate(2026, 3, 14) << PeriodUnit::Day
                                 << QStringList{u"2026-03-14 星期六"_s};
        QTest::newRow("two days") << QDate(2026, 2, 28) << QDate(2026, 3, 1) << PeriodUnit::Day
                                  << QStringList{u"2026-02-28 星期六"_s, u"2026-03-01 星期日"_s};
        QTest::newRow("days over a year end")
            << QDate(2025, 12, 30) << QDate(2026, 1, 2) << PeriodUnit::Day
            << QStringList{u"2025-12-30 星期二"_s, u"2025-12-31 星期三"_s, u"2026-01-01 星期四"_s,
                           u"2026-01-02 星期五"_s};
        // A month end minus a month clamps; the texts only carry year and month.
        QTest::newRow("months from a month end")
            << QDate(2026, 1, 31) << QDate(2026, 3, 31) << PeriodUnit::Month
            << QStringList{u"2026-01"_s, u"2026-02"_s, u"2026-03"_s};
        QTest::newRow("months ignore the day")
            << QDate(2025, 12, 31) << QDate(2026, 1, 1) << PeriodUnit::Month
            << QStringList{u"2025-12"_s, u"2026-01"_s};
        QTest::newRow("one year back") << QDate(2025, 3, 15) << QDate(2026, 3, 15)
                                       << PeriodUnit::Year << QStringList{u"2025"_s, u"2026"_s};
        QTest::newRow("years without leading zeros")
            << QDate(99, 1, 1) << QDate(101, 6, 1) << PeriodUnit::Year
            << QStringList{u"99"_s, u"100"_s, u"101"_s};
        QTest::newRow("start after end") << QDate(2026, 3, 15) << QDate(2026, 3, 14)
                                         << PeriodUnit::Day << QStringList{u"<none>"_s};
        // April after March in the same year is one month backwards.
        QTest::newRow("month before, same year") << QDate(2026, 4, 1) << QDate(2026, 3, 31)
                                                 << PeriodUnit::Month << QStringList{u"<none>"_s};
        // Different days of the same month are zero months apart: one period.
        QTest::newRow("later day, same month") << QDate(2026, 3, 20) << QDate(2026, 3, 1)
                                               << PeriodUnit::Month << QStringList{u"2026-03"_s};
    }
    void build()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(PeriodUnit, unit);
        QFETCH(QStringList, texts);
        const auto built = PeriodList::buildTexts(start, end, unit);
        if (texts == QStringList{u"<none>"_s}) {
            QVERIFY(!built);
            return;
        }
        QVERIFY(built);
        QCOMPARE(QStringList(built->begin(), built->end()), texts);
    }

    // 11 September to 12 December 2026 spans 92 days (30 + 31 + 30 + 1), and both ends count,
    // giving 93 texts.
    void ninetyTwoDaysMakeNinetyThreeTexts()
    {
        const QDate end(2026, 12, 12);
        const auto texts = PeriodList::buildTexts(end.addDays(-92), end, PeriodUnit::Day);
        QVERIFY(texts);
        QCOMPARE(texts->size(), 93u);
        QCOMPARE(texts->front(), u"2026-09-11 星期五"_s);
        QCOMPARE(texts->back(), u"2026-12-12 星期六"_s);
    }

    void addingBeyondTheCalendarIsInvalid()
    {
        // 2^40 months leave the calendar, so add returns an invalid date rather than wrapping.
        QVERIFY(!PeriodList::add(QDate(2026, 1, 1), qint64(1) << 40, PeriodUnit::Month).isValid());
        // 2026 is no leap year, so 31 March minus one month clamps to 28 February.
        QCOMPARE(PeriodList::add(QDate(2026, 3, 31), -1, PeriodUnit::Month), QDate(2026, 2, 28));
        // Months are counted by year and month only: November 2024 to January 2026 is 12 + 2 = 14,
        // with the days ignored.
        QCOMPARE(PeriodList::interval(QDate(2024, 11, 30), QDate(2026, 1, 1), PeriodUnit::Month),
                 14);
    }
};

QTEST_GUILESS_MAIN(PeriodListTest)
#include "test_periodlist.moc"
