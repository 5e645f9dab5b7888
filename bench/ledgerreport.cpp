// ledger-report FILE PASSWORD YYYY-MM-DD: opens a ledger and prints the twelve months that
// end with the month of that date, one line each: month, expense, income and balance as the
// statistics table shows them. The whole job in one process, to be timed as one.

#include <QString>

#include <cstdio>

#include "ledger/ledgerstore.h"
#include "platform/conversions.h"
#include "platform/tabledatabase.h"
#include "reports/ledgersums.h"
#include "reports/periodlist.h"

int main(int argc, char **argv)
{
    const QDate end =
        argc == 4 ? Conversions::dateFromText(QString::fromLocal8Bit(argv[3])).date() : QDate();
    if (!end.isValid()) {
        std::fprintf(stderr, "usage: ledger-report FILE PASSWORD YYYY-MM-DD\n");
        return 2;
    }
    TableDatabase database;
    if (!database.open(QString::fromLocal8Bit(argv[1]), LedgerStore::alias,
                       QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "%s\n", database.lastError().toLocal8Bit().constData());
        return 1;
    }
    const auto months = PeriodList::buildTexts(PeriodList::add(end, -11, PeriodUnit::Month), end,
                                               PeriodUnit::Month);
    const QStringList periods(months->begin(), months->end());
    const auto sums = LedgerTotals::perPeriod(database, periods);
    if (!sums) {
        std::fprintf(stderr, "%s\n", sums.error().toLocal8Bit().constData());
        return 1;
    }
    QString report;
    const auto amount = [](double value) { return Conversions::numberToText(value, 2); };
    for (qsizetype i = 0; i < periods.size(); ++i) {
        const LedgerSums &month = (*sums)[size_t(i)];
        report += periods[i] + u'\t' + amount(month.expense) + u'\t' + amount(month.income) +
                  u'\t' + amount(month.balance()) + u'\n';
    }
    const QByteArray bytes = report.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    return 0;
}
