/*
 * Computes ledger totals through TableDatabase's summing queries, each split into expense and
 * income by the category field. Every function first opens the ledger under its alias with a
 * DatabaseUse. A failure to open or to read returns the database's last error. Each per-category
 * sums vector is mapped, expense first, into LedgerSums.
 */
#include "reports/ledgersums.h"

#include "ledger/ledgerstore.h"
#include "platform/databaseuse.h"
#include "platform/tabledatabase.h"

namespace LedgerTotals {

namespace {

// The order matters: fromCategories() reads index 0 as expense and index 1 as income. Every query
// is therefore given these two categories in this order.
const QStringList categories = {LedgerStore::expense, LedgerStore::income};

LedgerSums fromCategories(const std::vector<double> &sums)
{
    // This relies on each sums vector having an entry for each category in `categories`, in that
    // order.
    return {sums[0], sums[1]};
}

} // namespace

Result<std::vector<LedgerSums>> perPeriod(TableDatabase &database, const QStringList &periods,
                                          const std::function<bool()> &whileReading)
{
    using Sums = Result<std::vector<LedgerSums>>;
    // `ledger` is held until the function returns, covering the query. A false one means the
    // ledger could not be used.
    const DatabaseUse ledger(database, LedgerStore::alias);
    if (!ledger)
        return Sums::failure(database.lastError());
    // Each period text gets one vector of per-category sums, and `result` keeps that period order.
    const auto sums =
        database.sumsByPrefix(LedgerStore::dayField, periods, LedgerStore::categoryField,
                              categories, LedgerStore::amountField, whileReading);
    if (!sums)
        return Sums::failure(database.lastError());
    std::vector<LedgerSums> result;
    result.reserve(sums->size());
    for (const std::vector<double> &period : *sums)
        result.push_back(fromCategories(period));
    return result;
}

Result<std::vector<ItemSums>> perItem(TableDatabase &database, const QStringList &periods,
                                      const std::function<bool()> &whileReading)
{
    using Sums = Result<std::vector<ItemSums>>;
    const DatabaseUse ledger(database, LedgerStore::alias);
    if (!ledger)
        return Sums::failure(database.lastError());
    // Records are grouped by their item field, counting only records whose day field begins with
    // one of the period texts.
    const auto groups = database.sumsByGroup(LedgerStore::dayField, periods, LedgerStore::itemField,
                                             LedgerStore::categoryField, categories,
                                             LedgerStore::amountField, whileReading);
    if (!groups)
        return Sums::failure(database.lastError());
    std::vector<ItemSums> result;
    result.reserve(groups->size());
    for (const TableDatabase::GroupSums &group : *groups)
        result.push_back({group.group, fromCategories(group.sums)});
    return result;
}

// There is no period filter here: the sums cover every record of each category.
Result<LedgerSums> whole(TableDatabase &database, const std::function<bool()> &whileReading)
{
    const DatabaseUse ledger(database, LedgerStore::alias);
    if (!ledger)
        return Result<LedgerSums>::failure(database.lastError());
    const auto sums = database.sumsByValue(LedgerStore::categoryField, categories,
                                           LedgerStore::amountField, whileReading);
    if (!sums)
        return Result<LedgerSums>::failure(database.lastError());
    return fromCategories(*sums);
}

} // namespace LedgerTotals
