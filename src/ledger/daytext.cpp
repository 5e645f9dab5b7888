/*
 * Formats and reads back day texts. fromDate writes a zero-padded year-month-day followed by the
 * weekday name, and toDate parses only the first ten characters.
 */
#include "ledger/daytext.h"

#include "platform/conversions.h"

namespace DayText {

QString weekdayName(int weekday)
{
    static const QString names[] = {
        QStringLiteral("星期日"), QStringLiteral("星期一"), QStringLiteral("星期二"),
        QStringLiteral("星期三"), QStringLiteral("星期四"), QStringLiteral("星期五"),
        QStringLiteral("星期六"),
    };
    // Number 1 is Sunday, so 6 gives names[5], 星期五.
    return weekday >= 1 && weekday <= 7 ? names[weekday - 1] : QString();
}

QString fromDate(const QDateTime &value)
{
    // An out-of-range weekday gives an empty name, and the text then ends in a space.
    return QStringLiteral("%1-%2-%3 %4")
        .arg(Conversions::year(value))
        .arg(Conversions::month(value), 2, 10, QLatin1Char('0'))
        .arg(Conversions::day(value), 2, 10, QLatin1Char('0'))
        .arg(weekdayName(Conversions::weekday(value)));
}

QDateTime toDate(const QString &dayText)
{
    return Conversions::dateFromText(dayText.left(10));
}

} // namespace DayText
