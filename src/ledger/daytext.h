#pragma once

#include <QDateTime>
#include <QString>

// The day text that keys every ledger record: "2012-03-09 星期五".
namespace DayText {

// "星期日" for 1 … "星期六" for 7; empty for any other number.
QString weekdayName(int weekday);
// Only the date part of the value counts.
QString fromDate(const QDateTime &value);
// The start of the day named by the first ten characters (YYYY-MM-DD); the weekday is ignored.
QDateTime toDate(const QString &dayText);

} // namespace DayText
