#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "platform/outcome.h"

class TableDatabase;

// The expense and income of some records of the ledger, each the stored amounts added in
// record order; nothing is rounded until a sum is shown.
struct LedgerSums
{
    double expense = 0;
    double income = 0;
    double balance() const { return income - expense; }
    bool operator==(const LedgerSums &) const = default;
};

// The sums of one item's records.
struct ItemSums
{
    QString item;
    LedgerSums sums;
};

// Sums over the ledger open under "money", whatever database is current. A failure, with the
// engine's text, when the ledger cannot be read. `whileReading` is called now and then while
// the ledger is read; false stops the reading, and there are no sums then.
namespace LedgerTotals {

// Per period text: the records whose day text begins with it (a day, month or year).
Result<std::vector<LedgerSums>> perPeriod(TableDatabase &database, const QStringList &periods,
                                          const std::function<bool()> &whileReading = {});
// Per item, over the records whose day text begins with one of the period texts: the items
// with an expense or income record there, in the byte order of their names.
Result<std::vector<ItemSums>> perItem(TableDatabase &database, const QStringList &periods,
                                      const std::function<bool()> &whileReading = {});
// Every record of the ledger.
Result<LedgerSums> whole(TableDatabase &database, const std::function<bool()> &whileReading = {});

} // namespace LedgerTotals
