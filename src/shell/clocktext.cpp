/*
 * Joins the date's day text and the time as hh:mm:ss with one space.
 */
#include "shell/clocktext.h"

#include "ledger/daytext.h"

QString clockText(const QDateTime &value)
{
    return DayText::fromDate(value) + QLatin1Char(' ') +
           value.time().toString(QStringLiteral("hh:mm:ss"));
}
