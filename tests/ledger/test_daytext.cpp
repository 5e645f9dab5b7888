/*
 * Data-driven checks of DayText. fromDate writes a date-time as its year-month-day date followed
 * by the weekday name and drops the time of day. toDate reads only the date part back, as a
 * date-time at midnight. weekdayName maps 1 to Sunday's name and 7 to Saturday's, and gives empty
 * text outside 1 to 7.
 */
#include <QRegularExpression>
#include <QTest>

#include "ledger/daytext.h"

using namespace Qt::StringLiterals;

class DayTextTest : public QObject
{
    Q_OBJECT
private slots:
    void fromDate_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("friday") << QDateTime(QDate(2012, 3, 9), QTime()) << u"2012-03-09 星期五"_s;
        QTest::newRow("new year, tuesday")
            << QDateTime(QDate(2013, 1, 1), QTime()) << u"2013-01-01 星期二"_s;
        QTest::newRow("year end, monday")
            << QDateTime(QDate(2012, 12, 31), QTime()) << u"2012-12-31 星期一"_s;
        QTest::newRow("time of day ignored")
            << QDateTime(QDate(2012, 3, 9), QTime(18, 30)) << u"2012-03-09 星期五"_s;
        QTest::newRow("sunday, two-digit month")
            << QDateTime(QDate(2023, 11, 26), QTime(23, 59, 59)) << u"2023-11-26 星期日"_s;
        QTest::newRow("saturday") << QDateTime(QDate(2000, 2, 26), QTime())
                                  << u"2000-02-26 星期六"_s;
        // Years under 1000 keep their digits without padding, so year 220 prints as "220", while
        // month and day still get two digits each.
        QTest::newRow("year without leading zeros")
            << QDateTime(QDate(220, 8, 29), QTime()) << u"220-08-29 星期二"_s;
    }
    void fromDate()
    {
        QFETCH(QDateTime, value);
        QFETCH(QString, text);
        QCOMPARE(DayText::fromDate(value), text);
    }

    void toDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("plain") << u"2012-03-09 星期五"_s << QDate(2012, 3, 9);
        // The date comes from the digits alone, so a weekday name that does not match the date is
        // not checked.
        QTest::newRow("wrong weekday is ignored") << u"2012-03-09 星期一"_s << QDate(2012, 3, 9);
        QTest::newRow("date only") << u"2013-01-01"_s << QDate(2013, 1, 1);
    }
    void toDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        const QDateTime value = DayText::toDate(text);
        QCOMPARE(value.date(), date);
        // Each row has no time in its text, so the result must land at midnight.
        QCOMPARE(value.time(), QTime(0, 0));
    }

    void weekdayNamesOutsideTheWeekAreEmpty()
    {
        QCOMPARE(DayText::weekdayName(1), u"星期日"_s);
        QCOMPARE(DayText::weekdayName(7), u"星期六"_s);
        // Both neighbours of the valid range, 0 and 8, give empty text rather than a
        // wrapped-around name.
        QVERIFY(DayText::weekdayName(0).isEmpty());
        QVERIFY(DayText::weekdayName(8).isEmpty());
    }
};

QTEST_GUILESS_MAIN(DayTextTest)
#include "test_daytext.moc"
