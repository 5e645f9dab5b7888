// The records by id: what takes a change back (removes records, or puts removed ones back in
// their places) finds them here whatever numbers they have now.
#include "platform/tabledatabase.h"

#include <algorithm>

#include "platform/opentable.h"
#include "platform/tabledatabase_sql.h"

using namespace Qt::StringLiterals;
using Id = RecordNumbers::Id;

namespace {

// Both SQLITE_OK and SQLITE_DONE count as success. The loops below can then start from SQLITE_OK
// before any statement has run, and keep going on the SQLITE_DONE that each finished DELETE or
// INSERT returns.
bool succeeded(int code)
{
    return code == SQLITE_OK || code == SQLITE_DONE;
}

// The ids ascending; false when one is given twice.
bool sortedOnce(std::vector<Id> &ids)
{
    // Sorting puts equal ids side by side, so adjacent_find sees any duplicate. The caller's
    // vector stays sorted. Example: {7, 3, 7} becomes {3, 7, 7} and the answer is false.
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}

} // namespace

// Without an open table, or for a number outside 1..recordCount of the refreshed table, the answer
// is 0.
TableDatabase::RecordId TableDatabase::recordId(int recordNumber) const
{
    const OpenTable *table = refreshedCurrent(false);
    if (table == nullptr || recordNumber < 1 || recordNumber > table->recordCount())
        return 0;
    return table->numbers.id(recordNumber);
}

int TableDatabase::recordNumber(RecordId id) const
{
    const OpenTable *table = refreshedCurrent(false);
    return table == nullptr ? 0 : table->numbers.number(id);
}

// Every id is checked for duplicates and for still having a number before the change begins, so a
// bad list changes nothing. The deletes then run in ascending id order and stop at the first
// failing code. endRemoval gets that last code.
bool TableDatabase::removeRecords(const std::vector<RecordId> &ids)
{
    OpenTable *table = refreshedCurrent(false);
    if (table == nullptr)
        return false;
    std::vector<Id> removed(ids.begin(), ids.end());
    if (!sortedOnce(removed))
        return fail(u"同一条记录不能删除两次"_s);
    for (const Id id : removed) {
        if (table->numbers.number(id) == 0)
            return fail(u"要删除的记录已经不在了"_s);
    }
    // An empty list passes the checks above and opens no change.
    if (removed.empty())
        return true;
    if (const QString error = table->beginChange(); !error.isEmpty())
        return fail(error);
    int code = SQLITE_OK;
    for (auto id = removed.begin(); id != removed.end() && succeeded(code); ++id) {
        table->removeRecord.bind(1, *id);
        code = table->removeRecord.run();
    }
    return endRemoval(*table, removed, code);
}

bool TableDatabase::restoreRecords(const std::vector<std::pair<RecordId, QList<QVariant>>> &records)
{
    OpenTable *table = refreshedCurrent(false);
    if (table == nullptr)
        return false;
    std::vector<Id> restored;
    for (const auto &[id, values] : records) {
        // A record can only go back where one once was: at an id from 1 to the highest id ever
        // given that no present record holds.
        if (id < 1 || id > table->numbers.highest() || table->numbers.number(id) != 0)
            return fail(u"记录 %1 不能放回原处：那里已有记录，或者从未有过"_s.arg(id));
        if (values.size() != table->fieldCount())
            return fail(
                u"记录需要 %1 个值，给出了 %2 个"_s.arg(table->fieldCount()).arg(values.size()));
        restored.push_back(id);
    }
    if (!sortedOnce(restored))
        return fail(u"同一条记录不能放回两次"_s);
    if (restored.empty())
        return true;

    SqliteStatement insert(table->connection.get(),
                           TableDatabaseSql::restoreQuery(table->fieldCount()));
    if (!insert.isValid())
        return fail(table->failure(insert.prepareCode()));
    // One text buffer per field is handed to bindStored by position. The vector only grows here,
    // never shrinks.
    table->insertTexts.resize(
        std::max(table->insertTexts.size(), std::size_t(table->fieldCount())));
    if (const QString error = table->beginChange(); !error.isEmpty())
        return fail(error);
    QString error;
    int code = SQLITE_OK;
    // Inserts follow the caller's order, not the sorted one, and stop at the first bind or insert
    // error.
    for (auto record = records.begin(); record != records.end() && error.isEmpty(); ++record) {
        insert.bind(1, sqlite3_int64(record->first));
        for (int position = 1; position <= table->fieldCount() && error.isEmpty(); ++position)
            error = table->bindStored(insert, position + 1, position, record->second[position - 1],
                                      table->insertTexts[position - 1]);
        if (error.isEmpty() && !succeeded(code = insert.run()))
            error = table->failure(code);
    }
    // The new numbering is built on a copy, so table->numbers stays as it was until the commit
    // succeeds. A failure rolls back and leaves the numbering untouched.
    RecordNumbers after = table->numbers;
    after.restore(restored);
    if (error.isEmpty() && !succeeded(code = table->storePurged(table->numbers.removed(), after)))
        error = table->failure(code);
    if (error.isEmpty())
        error = table->commitChange();
    if (!error.isEmpty()) {
        insert.reset();
        table->rollBack();
        return fail(error);
    }
    table->numbers = std::move(after);
    // Restored records shift the numbers of the records after them, so cached rows by number are
    // dropped.
    table->cache.clear();
    // The current record becomes the last one in the caller's list, under its new number.
    table->current = table->numbers.number(records.back().first);
    return true;
}
