#pragma once

#include <QString>

#include <functional>
#include <vector>

struct LedgerEntry;
class ImportPlan;
class TableDatabase;

// Where an import meets the ledger open under "money": the one place that reads it to find
// duplicates and the one place that appends imported records.
namespace LedgerImport {

// Called about every 40 ms and once at the end with how far the pass has come; false stops it.
using Pace = std::function<bool(qint64 done, qint64 total)>;

// Flags the plan's records that equal a ledger record: the same day, kind, item and remark, and
// the same amount as shown (two decimals). Each ledger record accounts for one record of the
// plan, so a file that holds a record twice where the ledger holds it once brings it in once.
// False when the ledger cannot be read (the engine's lastError() says why) or the pace stopped.
bool markDuplicates(TableDatabase &database, ImportPlan &plan, const Pace &pace);

struct Appended
{
    enum class Status
    {
        Done,
        Stopped, // by the pace: nothing was written
        Failed,  // nothing was written; `error` says why
    };
    Status status = Status::Failed;
    QString error;
    // The new records are numbers first … first + count - 1.
    int first = 0;
    int count = 0;
};

// Appends the records after the ledger's last one, in one transaction: all of them or none,
// whatever stops the program.
Appended append(TableDatabase &database, const std::vector<LedgerEntry> &entries, const Pace &pace);

} // namespace LedgerImport
