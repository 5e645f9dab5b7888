#include "platform/conversions.h"

#include <QRegularExpression>
#include <QStringEncoder>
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

namespace {

// The digits numberToText writes for |value|: |value| × 10^decimals, rounded, as a whole
// number. Zero may come as zeros or as no digits at all.
QString roundedDigits(double magnitude, int decimals)
{
    // Round to 15 significant digits first: that is all a double holds reliably, and it turns
    // 2.675 (stored as 2.67499999…) and sums like 1.1149999999999998 back into the decimals
    // the user typed. Then round half away from zero in decimal.
    const QString scientific = QString::number(magnitude, 'e', 14); // d.dddddddddddddde±x
    const qsizetype exponentAt = scientific.indexOf(u'e');
    QString digits = scientific.first(exponentAt);
    digits.remove(1, 1); // the decimal point
    const int exponent = scientific.sliced(exponentAt + 1).toInt();

    // `digits` × 10^(pointAt - digits.size()) is the value; keep `pointAt + decimals` digits.
    const qsizetype pointAt = exponent + 1;
    const qsizetype keep = pointAt + decimals;
    if (keep >= digits.size())
        return digits + QString(keep - digits.size(), u'0');
    if (keep < 0)
        return {};
    QString kept = digits.first(keep);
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
    return kept;
}

} // namespace

QString numberToText(double value, int decimals, bool thousandsSeparator)
{
    if (!std::isfinite(value))
        return QString::number(value);
    decimals = std::max(decimals, 0);

    QString kept = roundedDigits(std::fabs(value), decimals);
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

double roundedNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    decimals = std::max(decimals, 0);
    // Quick way for a value that already lies on the decimals written, as amounts do: when
    // value × 10^decimals is within 2e-16 of its size from a whole number n of at most 15
    // digits, the value lies within less than half a unit of its 15th significant digit from
    // n / 10^decimals, so that is the text written, and the quotient of the two exact doubles
    // is the number the text reads as.
    static constexpr double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals < std::ssize(powersOfTen)) {
        const double scaled = value * powersOfTen[decimals];
        const double whole = std::nearbyint(scaled);
        if (std::fabs(whole) < 1e15 && std::fabs(scaled - whole) <= 2e-16 * std::fabs(scaled))
            return whole == 0 ? 0 : whole / powersOfTen[decimals];
    }
    // The number the written text reads as: its at most 15 significant digits with an exponent.
    QString digits = roundedDigits(std::fabs(value), decimals);
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits.at(digits.size() - 1 - zeros) == u'0')
        ++zeros;
    digits.chop(zeros);
    if (digits.isEmpty())
        return 0;
    const double magnitude =
        textToNumber(digits + u'e' + QString::number(qsizetype(zeros) - decimals));
    return value < 0 ? -magnitude : magnitude;
}

void writeUtf8(const QString &text, QByteArray &utf8)
{
    // The encoder writes a lone surrogate as U+FFFD, not as toUtf8()'s '?'.
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); })) {
        utf8 = text.toUtf8();
        return;
    }
    utf8.resize(text.size() * 3);
    QStringEncoder encoder(QStringEncoder::Utf8);
    utf8.truncate(encoder.appendToBuffer(utf8.data(), text) - utf8.data());
}

} // namespace Conversions
