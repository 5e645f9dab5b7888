/*
 * Finds which records of an import plan the ledger holds already, and appends imported records to
 * the ledger. markDuplicates turns each planned record into a key with a count of zero, scans
 * every ledger row, counts only those rows whose day the plan also has, and then walks the plan in
 * order, spending one count per flagged record. append hands the records to LedgerStore::appendAll
 * and turns the outcome into Done, Stopped or Failed. Both throttle their calls to pace through a
 * PassPace, and both end with one call where done equals total.
 */
#include "import/ledgerimport.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

#include "import/importplan.h"
#include "ledger/ledgerstore.h"
#include "platform/conversions.h"
#include "platform/databaseuse.h"
#include "platform/passpace.h"

namespace {

// What makes two records the same to the user.
struct RecordKey
{
    QString day;
    QString category;
    QString item;
    // Both keyOf and the ledger scan build this field with roundedNumber(…, 2), so two amounts
    // that round to the same two decimals give equal keys.
    double amount = 0; // as shown, two decimals
    QString remark;

    bool operator==(const RecordKey &) const = default;
};

// Hashes the same five fields that the defaulted operator== compares, so keys that are equal
// always hash alike; QHash finds it by argument-dependent lookup.
size_t qHash(const RecordKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.day, key.category, key.item, key.amount, key.remark);
}

RecordKey keyOf(const LedgerEntry &entry)
{
    return {entry.day, entry.category, entry.item, Conversions::roundedNumber(entry.amount, 2),
            entry.remark};
}

} // namespace

namespace LedgerImport {

bool markDuplicates(TableDatabase &database, ImportPlan &plan, const Pace &pace)
{
    const int ledgerRecords = LedgerStore(database).recordCount();
    const std::vector<LedgerEntry> &entries = plan.entries();
    // Cleared before any early return, so a failed or stopped check never leaves the flags of an
    // earlier check behind.
    plan.setDuplicates({});
    // With an empty ledger or plan nothing can match; pace is still called once, as (0, 0) for an
    // empty ledger, and its answer is the result.
    if (ledgerRecords == 0 || entries.empty())
        return pace(ledgerRecords, ledgerRecords);
    // How many ledger records hold each key of the plan. A ledger record of a day the plan
    // lacks is passed over without a key made for it.
    QHash<RecordKey, int> inLedger;
    QSet<QByteArray> days;
    // Remembers only the previous entry's day. The QSet would drop a repeated day anyway; this
    // check only saves encoding the same text again.
    const QString *lastDay = nullptr;
    for (const LedgerEntry &entry : entries) {
        // Equal planned records collapse into one key here; the count it starts with is filled in
        // by the scan.
        inLedger.insert(keyOf(entry), 0);
        // Records of one day share their day text.
        if (lastDay == nullptr || !lastDay->isSharedWith(entry.day))
            days.insert(entry.day.toUtf8());
        lastDay = &entry.day;
    }

    // If this tests false, false is returned before any row is read, and the plan has no
    // duplicates flagged.
    const DatabaseUse ledger(database, LedgerStore::alias);
    if (!ledger)
        return false;
    PassPace due(256);
    int read = 0;
    bool stopped = false;
    // Once stopped, it stays stopped. Pace is asked only when due() allows it, and it is passed
    // the number of the last row read.
    const auto goOn = [&] {
        stopped = stopped || (due.due() && !pace(read, ledgerRecords));
        return !stopped;
    };
    // Columns 1 to 5 of a row are read as day, category, item, amount and remark. The day bytes
    // are wrapped without copying, only for the set lookup.
    const auto take = [&](int number, const TableDatabase::SelectedRow &row) {
        read = number;
        const QByteArrayView day = row.utf8(1);
        if (!days.contains(QByteArray::fromRawData(day.data(), day.size())))
            return goOn();
        const RecordKey key{
            QString::fromUtf8(day), QString::fromUtf8(row.utf8(2)), QString::fromUtf8(row.utf8(3)),
            Conversions::roundedNumber(row.number(4), 2), QString::fromUtf8(row.utf8(5))};
        // Only keys taken from the plan are counted; a ledger row that matches none of them adds
        // nothing to the table.
        if (const auto found = inLedger.find(key); found != inLedger.end())
            ++*found;
        return goOn();
    };
    // A stop is checked apart from the select's own result, so a stopped scan returns false even
    // if the select reports success.
    if (!database.selectRecords({}, take, goOn) || stopped)
        return false;

    // Example: the ledger holds key K once and the plan has K at indexes 2 and 5. The count is 1,
    // so index 2 is flagged and the count drops to 0, and index 5 is not flagged. Earlier copies
    // in the plan are flagged first.
    std::vector<std::size_t> duplicates;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        // Every planned key was inserted above, so operator[] only finds here and never adds an
        // entry.
        int &left = inLedger[keyOf(entries[index])];
        if (left > 0) {
            --left;
            duplicates.push_back(index);
        }
    }
    plan.setDuplicates(std::move(duplicates));
    // The duplicates are already set when this final pace runs, so a stop at this point returns
    // false with the flags in place.
    return pace(ledgerRecords, ledgerRecords);
}

Appended append(TableDatabase &database, const std::vector<LedgerEntry> &entries, const Pace &pace)
{
    LedgerStore ledger(database);
    Appended result;
    // Numbering continues after the current count: with 10 records in the ledger, the first new
    // one is 11.
    result.first = ledger.recordCount() + 1;
    const qint64 total = qint64(entries.size());
    PassPace due;
    bool stopped = false;
    const Outcome written = ledger.appendAll(entries, [&](std::size_t done) {
        // Assigned, not accumulated: the callback that returns false is the one that leaves
        // stopped true.
        stopped = due.due() && !pace(qint64(done), total);
        return !stopped;
    });
    if (written) {
        result.status = Appended::Status::Done;
        result.count = int(entries.size());
        // Every record is written by now, so this final call's answer is ignored.
        pace(total, total);
    } else if (stopped) {
        result.status = Appended::Status::Stopped;
    } else {
        // Status keeps its default of Failed; only the error text is filled in.
        result.error = written.error();
    }
    return result;
}

} // namespace LedgerImport
