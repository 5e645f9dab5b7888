/*
 * Tests the Conversions functions that split a date-time into its fields, read a day written as
 * text, read and write numbers, and round to a number of decimals. Each test slot with a _data
 * partner is run once per row, getting that row's values through QFETCH. The last test draws sixty
 * thousand seeded random values and checks two things agree: the number roundedNumber gives, and
 * the number read back from the text numberToText writes. The helper at builds the local
 * date-times the rows use.
 */
#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>

#include "platform/conversions.h"

using namespace Qt::StringLiterals;

namespace {

// Builds a QDateTime in local time from its fields; the time of day defaults to midnight.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

} // namespace

class TestConversions : public QObject
{
    Q_OBJECT

private slots:
    void parts()
    {
        const QDateTime value = at(2012, 3, 9, 23, 5, 7);
        QCOMPARE(Conversions::year(value), 2012);
        QCOMPARE(Conversions::month(value), 3);
        QCOMPARE(Conversions::day(value), 9);
        QCOMPARE(Conversions::hour(value), 23);
        QCOMPARE(Conversions::minute(value), 5);
        QCOMPARE(Conversions::second(value), 7);
    }

    void weekday_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<int>("expected");
        // Weekdays count from Sunday as 1 to Saturday as 7, and an invalid date-time gives 0. The
        // Monday row at 23:59:59 shows that the time of day does not move the day.
        QTest::newRow("Sunday") << at(2012, 3, 4) << 1;
        QTest::newRow("Monday") << at(2012, 3, 5, 23, 59, 59) << 2;
        QTest::newRow("Friday") << at(2012, 3, 9) << 6;
        QTest::newRow("Saturday") << at(2012, 3, 10) << 7;
        // 2000 is a leap year, so its 29 February exists; it fell on a Tuesday, hence 3.
        QTest::newRow("leap day") << at(2000, 2, 29) << 3;
        QTest::newRow("invalid") << QDateTime() << 0;
    }
    void weekday()
    {
        QFETCH(QDateTime, value);
        QFETCH(int, expected);
        QCOMPARE(Conversions::weekday(value), expected);
    }

    void dateFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected"); // null: no date
        QTest::newRow("day") << u"2012-03-09"_s << QDate(2012, 3, 9);
        QTest::newRow("leap day") << u"2012-02-29"_s << QDate(2012, 2, 29);
        // Only the exact yyyy-MM-dd form with ASCII digits is read, and the date must exist.
        // Single digits, blanks, a trailing weekday, slashes and full-width digits are all
        // rejected, and so is 2013-02-29.
        QTest::newRow("no leap day") << u"2013-02-29"_s << QDate();
        QTest::newRow("month 13") << u"2012-13-01"_s << QDate();
        QTest::newRow("day 0") << u"2012-01-00"_s << QDate();
        QTest::newRow("single digits") << u"2012-3-9"_s << QDate();
        QTest::newRow("leading blank") << u" 2012-03-09"_s << QDate();
        QTest::newRow("with weekday") << u"2012-03-09 星期五"_s << QDate();
        QTest::newRow("slashes") << u"2012/03/09"_s << QDate();
        QTest::newRow("full-width digits") << u"２０１２-03-09"_s << QDate();
        QTest::newRow("empty") << QString() << QDate();
    }
    void dateFromText()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        const QDateTime value = Conversions::dateFromText(text);
        // A null expected date marks a row that must be rejected, shown by an invalid result, so
        // there is nothing to compare.
        if (expected.isNull()) {
            QVERIFY(!value.isValid());
            return;
        }
        QCOMPARE(value, QDateTime(expected, QTime(0, 0)));
        // QDateTime equality compares instants, so a result at the same moment in another time
        // spec would pass the line above; the spec is therefore checked on its own.
        QCOMPARE(value.timeSpec(), Qt::LocalTime);
    }

    void textToNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // Surrounding whitespace, a sign, an exponent and a lone leading or trailing point are
        // accepted. Any other leftover character gives 0, so 0 also stands for text that is not a
        // number.
        QTest::newRow("fraction") << u"12.5"_s << 12.5;
        QTest::newRow("sign and blanks") << u" -5 "_s << -5.0;
        QTest::newRow("plus") << u"+7"_s << 7.0;
        QTest::newRow("tab and line break") << u"\t180\r\n"_s << 180.0;
        QTest::newRow("exponent") << u"1e3"_s << 1000.0;
        QTest::newRow("negative exponent") << u"25E-1"_s << 2.5;
        QTest::newRow("leading point") << u".5"_s << 0.5;
        QTest::newRow("trailing point") << u"12."_s << 12.0;
        QTest::newRow("leading zeros") << u"007"_s << 7.0;
        QTest::newRow("longer than 64 characters") << QString(100, u'0') + u".5"_s << 0.5;
        QTest::newRow("letters") << u"abc"_s << 0.0;
        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("blank") << u"  "_s << 0.0;
        QTest::newRow("number then letters") << u"12abc"_s << 0.0;
        QTest::newRow("inner blank") << u"1 2"_s << 0.0;
        QTest::newRow("thousands separator") << u"1,234"_s << 0.0;
        QTest::newRow("comma decimal") << u"1,5"_s << 0.0;
        QTest::newRow("hex") << u"0x10"_s << 0.0;
        QTest::newRow("inf") << u"inf"_s << 0.0;
        QTest::newRow("nan") << u"nan"_s << 0.0;
        // 1e999 overflows a double and is treated as a failure, giving 0 rather than infinity.
        QTest::newRow("overflow") << u"1e999"_s << 0.0;
        QTest::newRow("sign only") << u"-"_s << 0.0;
        QTest::newRow("point only") << u"."_s << 0.0;
        QTest::newRow("exponent only") << u"e5"_s << 0.0;
        QTest::newRow("full-width digits") << u"１２"_s << 0.0;
    }
    void textToNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(Conversions::textToNumber(text), expected);
    }

    void valueToText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << 12.0 << u"12"_s;
        QTest::newRow("negative integer") << -7.0 << u"-7"_s;
        QTest::newRow("zero") << 0.0 << u"0"_s;
        // Whole values are written without a fraction, and negative zero is written as plain 0.
        QTest::newRow("negative zero") << -0.0 << u"0"_s;
        QTest::newRow("large integer") << 1e12 << u"1000000000000"_s;
        QTest::newRow("fraction") << 12.5 << u"12.5"_s;
        QTest::newRow("negative fraction") << -0.25 << u"-0.25"_s;
        QTest::newRow("shortest") << 0.1 << u"0.1"_s;
    }
    void valueToText()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(Conversions::valueToText(value), expected);
        // Reading the text back must give the value again; "0" reads as 0.0, which compares equal
        // to -0.0.
        QCOMPARE(Conversions::textToNumber(expected), value);
    }

    void numberToText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<QString>("expected");
        // Halves round away from zero in the decimals written, though 1.005 and 2.675 are
        // stored a little below them.
        QTest::newRow("12.345") << 12.345 << 2 << false << u"12.35"_s;
        QTest::newRow("0.005") << 0.005 << 2 << false << u"0.01"_s;
        QTest::newRow("1.005") << 1.005 << 2 << false << u"1.01"_s;
        QTest::newRow("2.675") << 2.675 << 2 << false << u"2.68"_s;
        QTest::newRow("-1.005") << -1.005 << 2 << false << u"-1.01"_s;
        // The sum lies only a few units in the last place from the half of the second decimal, yet
        // it still rounds up. The real digits of 2.6749 are under the half, so that row rounds
        // down.
        QTest::newRow("sum below the half") << 0.15 + 0.015 << 2 << false << u"0.17"_s;
        QTest::newRow("sum above") << 0.1 + 0.2 << 2 << false << u"0.30"_s;
        QTest::newRow("just under a half") << 2.6749 << 2 << false << u"2.67"_s;
        // The carry from rounding can add an integer digit and, with separators on, a new group,
        // as in 1,000,000.00.
        QTest::newRow("carry") << 999.995 << 2 << false << u"1000.00"_s;
        QTest::newRow("carry with separator") << 999999.995 << 2 << true << u"1,000,000.00"_s;
        QTest::newRow("separator") << 1234.5 << 2 << true << u"1,234.50"_s;
        QTest::newRow("no separator") << 1234.5 << 2 << false << u"1234.50"_s;
        QTest::newRow("negative with separator") << -1234567.891 << 2 << true << u"-1,234,567.89"_s;
        // Separators only go between groups of three integer digits, so 100 has none.
        QTest::newRow("three digits, no separator") << 100.0 << 2 << true << u"100.00"_s;
        QTest::newRow("zero") << 0.0 << 2 << false << u"0.00"_s;
        QTest::newRow("negative zero") << -0.0 << 2 << false << u"0.00"_s;
        // A value that rounds to zero is written without a minus sign.
        QTest::newRow("rounds to zero") << -0.004 << 2 << false << u"0.00"_s;
        QTest::newRow("tiny") << 1e-20 << 2 << false << u"0.00"_s;
        QTest::newRow("no decimals, half") << 0.5 << 0 << false << u"1"_s;
        QTest::newRow("no decimals, negative half") << -2.5 << 0 << false << u"-3"_s;
        QTest::newRow("no decimals, under half") << 1.49 << 0 << false << u"1"_s;
        QTest::newRow("three decimals") << 12.3456 << 3 << false << u"12.346"_s;
        QTest::newRow("padding") << 7.0 << 4 << false << u"7.0000"_s;
        QTest::newRow("large") << 123456789012.0 << 2 << true << u"123,456,789,012.00"_s;
        // A negative count of decimals acts like zero decimals: 5.4 becomes "5".
        QTest::newRow("negative decimals") << 5.4 << -1 << false << u"5"_s;
    }
    void numberToText()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, thousands);
        QFETCH(QString, expected);
        QCOMPARE(Conversions::numberToText(value, decimals, thousands), expected);
    }

    void roundedNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        // roundedNumber returns the value of the text numberToText would write: 2.675 with 2
        // decimals gives 2.68.
        QTest::newRow("2.675") << 2.675 << 2 << 2.68;
        QTest::newRow("-1.005") << -1.005 << 2 << -1.01;
        QTest::newRow("rounds to zero") << -0.004 << 2 << 0.0;
        QTest::newRow("carry") << 999.995 << 2 << 1000.0;
        QTest::newRow("no decimals") << -2.5 << 0 << -3.0;
        // Written with more than 64 characters, which textToNumber would read as 0.
        QTest::newRow("huge") << 1.234567890123456789e80 << 2 << 1.23456789012346e80;
        // Infinity passes through unchanged.
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 2
                                  << std::numeric_limits<double>::infinity();
    }
    void roundedNumber()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        QCOMPARE(Conversions::roundedNumber(value, decimals), expected);
    }

    // The list of a query shows amount texts and sorts by the rounded numbers: the two agree.
    void roundedNumberReadsTheWrittenText()
    {
        // The fixed seed makes every run draw the same values, so a failure can be repeated.
        QRandomGenerator random(20120309);
        for (int i = 0; i < 60000; ++i) {
            // bounded excludes its upper limit, so decimals runs from 0 to 4.
            const int decimals = random.bounded(0, 5);
            double value = 0;
            if (i % 3 == 0) { // anything
                // Every third value is a factor in [-0.3, 0.7) times a power of ten from 1e-4 to
                // 1e16.
                const double scale = std::pow(10.0, random.bounded(-4, 17));
                value = (random.generateDouble() - 0.3) * scale;
            } else { // on the decimals written, as amounts are, or next to a half of them
                const double digits = std::pow(10.0, random.bounded(1, 17));
                // The other values are a whole number of units of the last decimal written. For i
                // % 3 == 2 they are moved half a unit to lie on a rounding boundary. For example,
                // with 2 decimals, 267 + 0.5 gives 2.675.
                value = std::floor((random.generateDouble() - 0.3) * digits);
                if (i % 3 == 2)
                    value += 0.5;
                value /= std::pow(10.0, decimals);
                // The value is then moved up to two representable doubles down or up, so values
                // just beside each boundary are tested too.
                for (int step = random.bounded(-2, 3); step != 0; step += step < 0 ? 1 : -1)
                    value = std::nextafter(value, step < 0 ? -HUGE_VAL : HUGE_VAL);
            }
            const QString text = Conversions::numberToText(value, decimals);
            // The failure message shows 17 significant digits, enough to rebuild the exact double.
            if (Conversions::roundedNumber(value, decimals) != Conversions::textToNumber(text))
                QFAIL(qPrintable(u"%1 (%2 decimals) written as %3"_s.arg(value, 0, 'g', 17)
                                     .arg(decimals)
                                     .arg(text)));
        }
    }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestConversions)
#include "test_conversions.moc"
