#include "clocktext.h"

#include "conversions.h"
#include "ledger/daytext.h"

namespace {

QString twoDigits(int number)
{
    return QString::number(number).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString clockText(const QDateTime &value)
{
    return QString::number(Conversions::year(value)) + QLatin1Char('-') +
           twoDigits(Conversions::month(value)) + QLatin1Char('-') +
           twoDigits(Conversions::day(value)) + QLatin1Char(' ') +
           DayText::weekdayName(Conversions::weekday(value)) + QLatin1Char(' ') +
           twoDigits(Conversions::hour(value)) + QLatin1Char(':') +
           twoDigits(Conversions::minute(value)) + QLatin1Char(':') +
           twoDigits(Conversions::second(value));
}
