// Text to number, number to text and dates from text, each against a reference written out
// digit by digit here, for the inputs where the answer is plain.
//
// Input: a text on the first line (UTF-8); then, when present, 8 bytes of a double for the
// shortest-text round trip, and 8 bytes of a whole number, one byte of decimals in the value,
// one of decimals to show and one for the thousands separator, for the fixed-decimal text.
#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <optional>

#include "ledger/daytext.h"
#include "platform/conversions.h"

#include "fuzzsupport.h"

using namespace Qt::StringLiterals;

namespace {

// A decimal without exponent whose digits fit a double exactly is mantissa / 10^fraction,
// and one correctly rounded division gives the double nearest to it.
void checkTextToNumber(const QString &text)
{
    static const QRegularExpression number(
        u"^([+-]?)(?:([0-9]+)(?:\\.([0-9]*))?|\\.([0-9]+))([eE][+-]?[0-9]+)?$"_s);
    const QString trimmed = text.trimmed();
    const double value = Conversions::textToNumber(text);
    const QRegularExpressionMatch match = number.match(trimmed);
    if (!match.hasMatch()) {
        Fuzz::check(value == 0, "a text that is no number reads as 0", text);
        return;
    }
    Fuzz::check(std::isfinite(value), "a number reads as a finite value", text);
    const bool negative = match.captured(1) == u"-"_s;
    Fuzz::check(negative ? value <= 0 : value >= 0, "a number keeps its sign", text);
    if (match.hasCaptured(5))
        return;
    const QString fraction = match.hasCaptured(4) ? match.captured(4) : match.captured(3);
    QString digits = match.captured(2) + fraction;
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    if (digits.size() > 15 || fraction.size() > 22)
        return;
    const double mantissa = double(digits.toLongLong());
    const double expected = mantissa / std::pow(10.0, double(fraction.size()));
    Fuzz::check(value == (negative ? -expected : expected), "a decimal reads as its value",
                text + u" gave "_s + QString::number(value, 'g', 17));
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// 1 Sunday … 7 Saturday (Sakamoto's method, Gregorian calendar).
int weekdayOf(int year, int month, int day)
{
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3)
        --year;
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7 + 1;
}

struct Day
{
    int year = 0;
    int month = 0;
    int day = 0;
};

// The day "YYYY-MM-DD" names, when it is exactly that and the day exists.
std::optional<Day> dayOf(const QString &text)
{
    if (text.size() != 10 || text.at(4) != u'-' || text.at(7) != u'-')
        return std::nullopt;
    for (const int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    }
    const Day day{text.first(4).toInt(), text.sliced(5, 2).toInt(), text.sliced(8, 2).toInt()};
    if (day.year < 1 || day.month < 1 || day.month > 12 || day.day < 1 ||
        day.day > daysInMonth(day.year, day.month))
        return std::nullopt;
    return day;
}

void checkDates(const QString &text)
{
    const std::optional<Day> expected = dayOf(text);
    const QDateTime date = Conversions::dateFromText(text);
    Fuzz::check(date.isValid() == expected.has_value(), "only an existing YYYY-MM-DD is a date",
                text);
    if (expected) {
        Fuzz::check(Conversions::year(date) == expected->year &&
                        Conversions::month(date) == expected->month &&
                        Conversions::day(date) == expected->day && date.time() == QTime(0, 0),
                    "a date is the start of the day it names", text);
        Fuzz::check(Conversions::weekday(date) ==
                        weekdayOf(expected->year, expected->month, expected->day),
                    "a date has its weekday", text);
    }

    const QDateTime start = DayText::toDate(text);
    const std::optional<Day> named = dayOf(text.left(10));
    Fuzz::check(start.isValid() == named.has_value(), "a day text names a day by its first ten",
                text);
    if (named) {
        const QString weekday =
            DayText::weekdayName(weekdayOf(named->year, named->month, named->day));
        // The year is written without leading zeros.
        Fuzz::check(DayText::fromDate(start) ==
                        QString::number(named->year) + text.sliced(4, 6) + u' ' + weekday,
                    "the day text of a day names that day and its weekday", text);
    }
}

void checkShortestText(double value)
{
    if (!std::isfinite(value))
        return;
    const QString text = Conversions::valueToText(value);
    Fuzz::check(Conversions::textToNumber(text) == value, "the shortest text reads back", text);
}

// The value whole / 10^scale shown with `decimals` decimals, rounded half away from zero, by
// whole-number arithmetic on its digits.
QString fixedText(qint64 whole, int scale, int decimals, bool separator)
{
    const bool negative = whole < 0;
    quint64 magnitude = negative ? quint64(0) - quint64(whole) : quint64(whole);
    QString digits;
    if (decimals >= scale) {
        digits = QString::number(magnitude) + QString(decimals - scale, u'0');
    } else {
        quint64 divisor = 1;
        for (int i = decimals; i < scale; ++i)
            divisor *= 10;
        const quint64 remainder = magnitude % divisor;
        magnitude = magnitude / divisor + (remainder * 2 >= divisor ? 1 : 0);
        digits = QString::number(magnitude);
    }
    if (digits.size() < decimals + 1)
        digits.prepend(QString(decimals + 1 - digits.size(), u'0'));
    QString text = digits.first(digits.size() - decimals);
    if (separator) {
        for (qsizetype at = text.size() - 3; at > 0; at -= 3)
            text.insert(at, u',');
    }
    if (decimals > 0)
        text += u'.' + digits.sliced(digits.size() - decimals);
    const bool zero = digits.count(u'0') == digits.size();
    return negative && !zero ? u'-' + text : text;
}

void checkFixedText(qint64 raw, int scale, int decimals, bool separator)
{
    // 15 digits at most: a double holds them exactly, so the value is the decimal itself.
    const qint64 whole = raw % 1000000000000000;
    const QString text =
        Conversions::numberToText(double(whole) / std::pow(10.0, scale), decimals, separator);
    Fuzz::check(
        text == fixedText(whole, scale, decimals, separator),
        "a number shows with its decimals rounded half away from zero",
        QStringLiteral("%1e-%2 to %3 decimals: %4").arg(whole).arg(scale).arg(decimals).arg(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::Input input(data, size);
    const QString text = input.textLine();
    checkTextToNumber(text);
    checkDates(text);

    const QByteArray numbers = input.rest();
    if (numbers.size() >= 8) {
        double value;
        std::memcpy(&value, numbers.constData(), sizeof value);
        checkShortestText(value);
    }
    if (numbers.size() >= 19) {
        qint64 whole;
        std::memcpy(&whole, numbers.constData() + 8, sizeof whole);
        const auto byte = [&numbers](qsizetype at) { return int(uchar(numbers.at(at))); };
        checkFixedText(whole, byte(16) % 7, byte(17) % 9, byte(18) % 2 != 0);
    }
    return 0;
}
