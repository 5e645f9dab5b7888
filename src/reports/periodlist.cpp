/*
 * Computes calendar spans in days, months or years. interval() counts unit boundaries, add() steps
 * a date by whole units, and build() lists each period's first date from start to end. text() and
 * buildTexts() turn those dates into the day, month or year texts that a record's day text begins
 * with.
 */
#include "reports/periodlist.h"

#include <QDateTime>

#include "ledger/daytext.h"

namespace PeriodList {

qint64 interval(QDate start, QDate end, PeriodUnit unit)
{
    switch (unit) {
    case PeriodUnit::Day:
        return start.daysTo(end);
    case PeriodUnit::Month:
        // This counts boundaries, not full months: 31 January to 1 February counts as 1.
        return (qint64(end.year()) - start.year()) * 12 + (end.month() - start.month());
    case PeriodUnit::Year:
        return qint64(end.year()) - start.year();
    }
    return 0;
}

QDate add(QDate date, qint64 count, PeriodUnit unit)
{
    // QDate's own additions take an int; beyond that no valid date lies anyway.
    if (count > std::numeric_limits<int>::max() || count < std::numeric_limits<int>::min())
        return {};
    switch (unit) {
    case PeriodUnit::Day:
        return date.addDays(count);
    case PeriodUnit::Month:
        return date.addMonths(int(count));
    case PeriodUnit::Year:
        return date.addYears(int(count));
    }
    return {};
}

QString text(QDate date, PeriodUnit unit)
{
    switch (unit) {
    case PeriodUnit::Day:
        return DayText::fromDate(QDateTime(date, QTime()));
    case PeriodUnit::Month:
        return QStringLiteral("%1-%2").arg(date.year()).arg(date.month(), 2, 10, QLatin1Char('0'));
    case PeriodUnit::Year:
        return QString::number(date.year());
    }
    return {};
}

std::optional<std::vector<QDate>> build(QDate start, QDate end, PeriodUnit unit)
{
    const qint64 units = interval(start, end, unit);
    if (units < 0)
        return std::nullopt;
    std::vector<QDate> dates;
    dates.reserve(std::size_t(units) + 1);
    dates.push_back(start);
    // The middle entries are offsets from `start`, not from the previous entry, so a clamped month
    // end does not carry forward. From 31 January, one month on is the end of February, and two
    // months on is 31 March.
    for (qint64 k = 1; k < units; ++k)
        dates.push_back(add(start, k, unit));
    // `end` is pushed as it stands: 15 January to 3 March in months gives 15 January, 15 February
    // and 3 March. With an interval of 0, only `start` is listed.
    if (units > 0)
        dates.push_back(end);
    return dates;
}

std::optional<std::vector<QString>> buildTexts(QDate start, QDate end, PeriodUnit unit)
{
    const auto dates = build(start, end, unit);
    if (!dates)
        return std::nullopt;
    std::vector<QString> texts;
    texts.reserve(dates->size());
    for (const QDate &date : *dates)
        texts.push_back(text(date, unit));
    return texts;
}

} // namespace PeriodList
