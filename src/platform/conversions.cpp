#include "conversions.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Conversions {

int year(const QDateTime &value)
{
    return value.date().year();
}

int month(const QDateTime &value)
{
    return value.date().month();
}

int day(const QDateTime &value)
{
    return value.date().day();
}

int weekday(const QDateTime &value)
{
    // Qt counts Monday 1 … Sunday 7, and 0 for an invalid date.
    const int isoDay = value.date().dayOfWeek();
    return isoDay == 0 ? 0 : isoDay % 7 + 1;
}

int hour(const QDateTime &value)
{
    return value.time().hour();
}

int minute(const QDateTime &value)
{
    return value.time().minute();
}

int second(const QDateTime &value)
{
    return value.time().second();
}

QDateTime addYears(const QDateTime &value, int years)
{
    return value.addYears(years);
}

QDateTime addMonths(const QDateTime &value, int months)
{
    return value.addMonths(months);
}

QDateTime addDays(const QDateTime &value, int days)
{
    return value.addDays(days);
}

int daysBetween(const QDateTime &from, const QDateTime &to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    return static_cast<int>(from.date().daysTo(to.date()));
}

// Months and years count the calendar boundaries crossed, whatever the day: 31 January to
// 1 February is one month, 31 December to 1 January one year.
int monthsBetween(const QDateTime &from, const QDateTime &to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    const QDate a = from.date();
    const QDate b = to.date();
    return (b.year() * 12 + b.month()) - (a.year() * 12 + a.month());
}

int yearsBetween(const QDateTime &from, const QDateTime &to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    return to.date().year() - from.date().year();
}

QDateTime dateFromText(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    if (!date.isValid())
        return {};
    return date.startOfDay();
}

double textToNumber(const QString &text)
{
    // Only plain ASCII digits; "12abc", "0x10", "inf" and "1,5" are not numbers. A hand-written
    // scan: this runs once per amount in long lists.
    const QString trimmed = text.trimmed();
    const qsizetype size = trimmed.size();
    if (size == 0)
        return 0;
    // On the stack for every usual amount; a long number (many leading zeros) is one too.
    QVarLengthArray<char, 64> bytes(size);
    qsizetype i = 0;
    auto at = [&](qsizetype k) { return k < size ? trimmed[k].unicode() : char16_t(0); };
    auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    for (qsizetype k = 0; k < size; ++k)
        bytes[k] = char(trimmed[k].unicode() & 0x7f);
    if (at(i) == u'+' || at(i) == u'-')
        ++i;
    qsizetype digits = 0;
    while (isDigit(at(i)))
        ++i, ++digits;
    if (at(i) == u'.') {
        ++i;
        while (isDigit(at(i)))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (at(i) == u'e' || at(i) == u'E') {
        ++i;
        if (at(i) == u'+' || at(i) == u'-')
            ++i;
        if (!isDigit(at(i)))
            return 0;
        while (isDigit(at(i)))
            ++i;
    }
    if (i != size)
        return 0;
    // from_chars takes no leading '+'.
    const char *first = bytes.data();
    const char *last = first + size;
    const char *begin = *first == '+' ? first + 1 : first;
    double value = 0;
    const auto [end, error] = std::from_chars(begin, last, value);
    if (error != std::errc() || end != last || !std::isfinite(value))
        return 0;
    return value;
}

QString valueToText(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    // Whole numbers up to 2^53 are exact in a double and print in full; beyond that the
    // trailing digits would be invented.
    constexpr double exactLimit = 9007199254740992.0;
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= exactLimit)
        return QString::number(value, 'f', 0);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString numberToText(double value, int decimals, bool thousandsSeparator)
{
    if (!std::isfinite(value))
        return QString::number(value);
    decimals = std::max(decimals, 0);

    // Round to 15 significant digits first: that is all a double holds reliably, and it turns
    // 2.675 (stored as 2.67499999…) and sums like 1.1149999999999998 back into the decimals
    // the user typed. Then round half away from zero in decimal.
    const QString scientific = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±x
    const qsizetype exponentAt = scientific.indexOf(u'e');
    QString digits = scientific.first(exponentAt);
    digits.remove(1, 1); // the decimal point
    const int exponent = scientific.sliced(exponentAt + 1).toInt();

    // `digits` × 10^(pointAt - digits.size()) is the value; keep `pointAt + decimals` digits.
    const qsizetype pointAt = exponent + 1;
    const qsizetype keep = pointAt + decimals;
    QString kept;
    if (keep >= digits.size()) {
        kept = digits + QString(keep - digits.size(), u'0');
    } else if (keep >= 0) {
        kept = digits.first(keep);
        if (digits.at(keep) >= u'5') {
            qsizetype i = kept.size() - 1;
            while (i >= 0 && kept.at(i) == u'9') {
                kept[i] = u'0';
                --i;
            }
            if (i >= 0)
                kept[i] = QChar(kept.at(i).unicode() + 1);
            else
                kept.prepend(u'1');
        }
    }
    // `kept` is now the value × 10^decimals as a whole number.
    if (kept.size() < decimals + 1)
        kept.prepend(QString(decimals + 1 - kept.size(), u'0'));
    QString whole = kept.first(kept.size() - decimals);
    const QString fraction = kept.sliced(kept.size() - decimals);
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);

    if (thousandsSeparator) {
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, u',');
    }
    QString result = whole;
    if (decimals > 0)
        result += u'.' + fraction;
    const bool isZero = std::all_of(kept.cbegin(), kept.cend(), [](QChar c) { return c == u'0'; });
    if (value < 0 && !isZero)
        result.prepend(u'-');
    return result;
}

} // namespace Conversions
