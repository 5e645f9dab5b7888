/*
 * Table-driven checks of ImportValues::date and ImportValues::amount, each fed one text per row
 * and compared with the expected result. In both tables, the rows after the blank line are texts
 * that must be refused. A refused text must come back as an empty optional rather than as a wrong
 * value.
 */
#include <QTest>

#include "import/importvalues.h"

using namespace Qt::StringLiterals;

// Dates and amounts in the forms CSV files from spreadsheets and banks write them.
class ImportValuesTest : public QObject
{
    Q_OBJECT
private slots:
    void datesAreRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        // Most date rows share 13 December 2026, so each row differs from the plain ISO form only
        // in the feature its name gives.
        const QDate day(2026, 12, 13);
        QTest::newRow("ISO") << u"2026-12-13"_s << day;
        QTest::newRow("slashes") << u"2026/12/13"_s << day;
        QTest::newRow("dots") << u"2026.12.13"_s << day;
        QTest::newRow("Chinese") << u"2026年12月13日"_s << day;
        QTest::newRow("eight digits") << u"20261213"_s << day;
        QTest::newRow("the program's day text") << u"2026-12-13 星期日"_s << day;
        // A weekday name after the date is passed over whatever day it names: 星期三 does not match
        // 13 December 2026, yet the date is still read.
        QTest::newRow("a wrong weekday does not count") << u"2026-12-13 星期三"_s << day;
        QTest::newRow("time of day") << u"2026/12/13 08:30"_s << day;
        QTest::newRow("time with seconds") << u"2026-12-13 08:30:05"_s << day;
        QTest::newRow("one-digit month and day") << u"2026/1/5"_s << QDate(2026, 1, 5);
        QTest::newRow("one-digit, Chinese") << u"2026年1月5日"_s << QDate(2026, 1, 5);
        QTest::newRow("blanks around") << u"  2026-12-13 \t"_s << day;
        QTest::newRow("leap day") << u"2024-02-29"_s << QDate(2024, 2, 29);

        // 2026 is not a leap year, so 29 February must be refused, although the same day is
        // accepted for 2024 above.
        QTest::newRow("no such day") << u"2026-02-29"_s << QDate();
        QTest::newRow("month 13") << u"2026-13-01"_s << QDate();
        QTest::newRow("separators mixed") << u"2026-12/13"_s << QDate();
        QTest::newRow("day first") << u"13/12/2026"_s << QDate();
        QTest::newRow("three-digit day") << u"2026-12-130"_s << QDate();
        QTest::newRow("something after") << u"2026-12-13x"_s << QDate();
        // Only a weekday name or a time may follow the date; any other word after a blank makes
        // the whole text unreadable.
        QTest::newRow("a word after") << u"2026-12-13 午饭"_s << QDate();
        QTest::newRow("seven digits") << u"2026121"_s << QDate();
        QTest::newRow("year before 1000") << u"0999-12-13"_s << QDate();
        QTest::newRow("Chinese without 日") << u"2026年12月13"_s << QDate();
        QTest::newRow("empty") << QString() << QDate();
        QTest::newRow("full-width digits") << u"２０２６-12-13"_s << QDate();
    }
    void datesAreRead()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // value_or turns a refused text into an invalid QDate, which is what every refused row
        // expects.
        QCOMPARE(ImportValues::date(text).value_or(QDate()), date);
    }

    void amountsAreRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("amount");
        QTest::newRow("two decimals") << u"12.50"_s << true << 12.5;
        QTest::newRow("whole") << u"8000"_s << true << 8000.0;
        QTest::newRow("negative") << u"-23.5"_s << true << -23.5;
        QTest::newRow("plus") << u"+15.5"_s << true << 15.5;
        // Commas are accepted only as thousands separators in groups of three after one to three
        // leading digits. The refused rows 12,50, 1,2345, ,123 and 1234,567 show that any other
        // comma placement fails the whole text.
        QTest::newRow("thousands") << u"1,234,567.89"_s << true << 1234567.89;
        QTest::newRow("currency sign") << u"-¥1,028.40"_s << true << -1028.4;
        QTest::newRow("full-width currency sign") << u"￥5"_s << true << 5.0;
        QTest::newRow("dollar") << u"$3.25"_s << true << 3.25;
        QTest::newRow("fraction only") << u".5"_s << true << 0.5;
        QTest::newRow("point at the end") << u"7."_s << true << 7.0;
        QTest::newRow("blanks around") << u" 3 "_s << true << 3.0;
        QTest::newRow("zero") << u"0"_s << true << 0.0;

        QTest::newRow("decimal comma") << u"12,50"_s << false << 0.0;
        QTest::newRow("groups of four") << u"1,2345"_s << false << 0.0;
        QTest::newRow("comma first") << u",123"_s << false << 0.0;
        QTest::newRow("comma after four digits") << u"1234,567"_s << false << 0.0;
        QTest::newRow("Chinese numerals") << u"十块"_s << false << 0.0;
        // A unit or any other text after the digits is not stripped the way a leading currency
        // sign is, so 12元 is refused.
        QTest::newRow("unit after") << u"12元"_s << false << 0.0;
        QTest::newRow("sign only") << u"-"_s << false << 0.0;
        QTest::newRow("point only") << u"."_s << false << 0.0;
        QTest::newRow("two points") << u"1.2.3"_s << false << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0;
    }
    void amountsAreRead()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(double, amount);
        const std::optional<double> read = ImportValues::amount(text);
        QCOMPARE(read.has_value(), number);
        // A refused text has no value to dereference, so the amount is compared only when one is
        // expected; the 0.0 in refused rows is never read.
        if (number)
            QCOMPARE(*read, amount);
    }
};

QTEST_GUILESS_MAIN(ImportValuesTest)
#include "test_importvalues.moc"
