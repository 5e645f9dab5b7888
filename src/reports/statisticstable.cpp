/*
 * Gives the statistics table's four columns in the order of the Column enum, each 120 wide, with
 * the three sums centred.
 */
#include "reports/statisticstable.h"

#include "platform/reportlistmodel.h"

using namespace Qt::StringLiterals;

namespace StatisticsTable {

QList<ReportColumn> columns()
{
    return {
        {u"日期"_s, 120},
        {u"支出"_s, 120, Qt::AlignCenter},
        {u"收入"_s, 120, Qt::AlignCenter},
        {u"结余"_s, 120, Qt::AlignCenter},
    };
}

} // namespace StatisticsTable
