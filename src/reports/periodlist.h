#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The unit of a span of days, months or years, as the statistics window's unit box lists them.
enum class PeriodUnit
{
    Day = 0,
    Month = 1,
    Year = 2,
};

// The periods of a span of calendar days, months or years, oldest first. The query window keeps
// its day list with these; the statistics window makes one table row of each period.
namespace PeriodList {

// Calendar unit boundaries from start to end, negative when the start lies after the end: the
// difference in days, (years × 12 + months) for months, the year difference for years.
qint64 interval(QDate start, QDate end, PeriodUnit unit);

// The date count units later (earlier when negative); a month end is clamped to the shorter
// month. Invalid when the result lies outside the dates Qt can hold.
QDate add(QDate date, qint64 count, PeriodUnit unit);

// The day text for days, "2026-03" for months, "2026" for years: what every record's day
// text of that period begins with.
QString text(QDate date, PeriodUnit unit);

// The first date of each period from start to end, both included: start, start plus one
// unit, two units and so on, and end as the last. Nothing when the start lies after the end.
// The list has interval() + 1 entries: callers bound the interval before building it.
std::optional<std::vector<QDate>> build(QDate start, QDate end, PeriodUnit unit);

// The texts of build()'s dates.
std::optional<std::vector<QString>> buildTexts(QDate start, QDate end, PeriodUnit unit);

} // namespace PeriodList
