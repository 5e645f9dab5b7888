/*
 * Parses dates and amounts from CSV cell text with a position that small helpers move forward.
 * digits and skip read a digit run or one expected character. date and amount chain them and
 * refuse any text with characters left over. Dates end in QDate's validity check. Amounts end in
 * Conversions::textToNumber on a text without the currency sign and commas.
 */
#include "import/importvalues.h"

#include <QString>

#include "platform/conversions.h"

namespace ImportValues {

namespace {

bool isDigit(QChar character)
{
    return character >= u'0' && character <= u'9';
}

// Reads between `least` and `most` digits at `at`, moving past them.
std::optional<int> digits(QStringView text, qsizetype &at, int least, int most)
{
    int value = 0;
    int count = 0;
    // Fails, rather than stopping early, when another digit follows the last one taken: with most
    // 4, "12345" gives nothing. at has moved even when nothing is returned.
    while (at < text.size() && count < most && isDigit(text[at])) {
        value = value * 10 + (text[at].unicode() - u'0');
        ++at;
        ++count;
    }
    if (count < least || (at < text.size() && isDigit(text[at])))
        return std::nullopt;
    return value;
}

bool skip(QStringView text, qsizetype &at, QChar expected)
{
    if (at >= text.size() || text[at] != expected)
        return false;
    ++at;
    return true;
}

// "08:30" or "08:30:00".
bool isTimeOfDay(QStringView text)
{
    qsizetype at = 0;
    // The hour has one or two digits, the minutes and seconds two. Only the shape is checked, not
    // the ranges.
    if (!digits(text, at, 1, 2) || !skip(text, at, u':') || !digits(text, at, 2, 2))
        return false;
    if (at < text.size() && (!skip(text, at, u':') || !digits(text, at, 2, 2)))
        return false;
    return at == text.size();
}

bool isWeekdayName(QStringView text)
{
    static const QString days = QStringLiteral("日一二三四五六");
    // Exactly 星期 followed by one of the seven day characters.
    return text.size() == 3 && text.startsWith(QStringLiteral("星期")) && days.contains(text[2]);
}

// What may follow a date written with separators: nothing, or a blank and then a weekday name
// or a time of day.
bool isDateTail(QStringView tail)
{
    if (tail.isEmpty())
        return true;
    // The tail must begin with a blank, so "2026-12-13x" is refused.
    if (!tail.front().isSpace())
        return false;
    const QStringView rest = tail.trimmed();
    return isWeekdayName(rest) || isTimeOfDay(rest);
}

std::optional<QDate> valid(int year, int month, int day)
{
    const QDate date(year, month, day);
    // QDate refuses days that do not exist, such as 2026-02-30.
    return date.isValid() ? std::optional(date) : std::nullopt;
}

bool isCurrencySign(QChar character)
{
    return character == u'¥' || character == u'￥' || character == u'$';
}

} // namespace

std::optional<QDate> date(QStringView text)
{
    text = text.trimmed();
    qsizetype at = 0;
    const std::optional<int> year = digits(text, at, 4, 4);
    // "20261213" fails here because a fifth digit follows 2026, and it is then read by the
    // eight-digit branch.
    if (!year) {
        // Eight digits in a row: 20261213.
        at = 0;
        if (text.size() != 8 || !digits(text, at, 8, 8))
            return std::nullopt;
        const int whole = text.toInt();
        // 20261213 gives year 20261213 / 10000 = 2026, month 202612 % 100 = 12 and day 13.
        return valid(whole / 10000, whole / 100 % 100, whole % 100);
    }
    // A year such as 0999, or a bare "2026" with nothing after it, is refused.
    if (*year < 1000 || at >= text.size())
        return std::nullopt;
    const QChar separator = text[at];
    if (separator == u'年') {
        ++at;
        const std::optional<int> month = digits(text, at, 1, 2);
        if (!month || !skip(text, at, u'月'))
            return std::nullopt;
        const std::optional<int> day = digits(text, at, 1, 2);
        if (!day || !skip(text, at, u'日') || !isDateTail(text.sliced(at)))
            return std::nullopt;
        return valid(*year, *month, *day);
    }
    if (separator != u'-' && separator != u'/' && separator != u'.')
        return std::nullopt;
    ++at;
    const std::optional<int> month = digits(text, at, 1, 2);
    // The second separator must equal the first, so "2026-12/13" is refused.
    if (!month || !skip(text, at, separator))
        return std::nullopt;
    const std::optional<int> day = digits(text, at, 1, 2);
    if (!day || !isDateTail(text.sliced(at)))
        return std::nullopt;
    return valid(*year, *month, *day);
}

std::optional<double> amount(QStringView text)
{
    text = text.trimmed();
    QString plain;
    qsizetype at = 0;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        plain += text[at++];
    if (at < text.size() && isCurrencySign(text[at]))
        ++at;
    // Whole digits, "," allowed only between groups of three.
    qsizetype wholeDigits = 0;
    qsizetype sinceComma = -1;
    for (; at < text.size(); ++at) {
        const QChar character = text[at];
        if (isDigit(character)) {
            plain += character;
            ++wholeDigits;
            if (sinceComma >= 0)
                ++sinceComma;
        } else if (character == u',' && wholeDigits > 0 && (sinceComma < 0 || sinceComma == 3) &&
                   (sinceComma >= 0 || wholeDigits <= 3)) {
            sinceComma = 0;
        } else {
            break;
        }
    }
    // The last group must also have three digits: "12,34" ends with sinceComma 2 and is refused.
    // "-¥1,234.50" becomes "-1234.50".
    if (sinceComma >= 0 && sinceComma != 3)
        return std::nullopt;
    qsizetype fractionDigits = 0;
    if (at < text.size() && text[at] == u'.') {
        plain += u'.';
        for (++at; at < text.size() && isDigit(text[at]); ++at, ++fractionDigits)
            plain += text[at];
    }
    // A bare sign or "." has no digits and is refused, while "5." and ".5" pass.
    if (at != text.size() || wholeDigits + fractionDigits == 0)
        return std::nullopt;
    return Conversions::textToNumber(plain);
}

} // namespace ImportValues
