/*
 * Keeps the open tables in a map by alias, with one of them current, and sends each call to the
 * current OpenTable. Every failure goes through fail(), which fills the one last-error text that
 * const and non-const methods share. Reads use the table's cache, keyed by a 0-based index, while
 * callers see record numbers from 1. Changes first call refresh() so that work from other
 * connections is taken in before a number is turned into an id. Appends bind rows through a
 * RowBinder into multi-row inserts inside a transaction; removals collect ids, delete rows, store
 * the purged ranges, and only after the commit take in the new numbering.
 */
#include "platform/tabledatabase.h"

#include <QFileInfo>

#include <algorithm>

#include "platform/opentable.h"
#include "platform/tabledatabase_sql.h"
#include "platform/tableerrors.h"
#include "platform/tablefile.h"

using namespace Qt::StringLiterals;
using Id = RecordNumbers::Id;

// The fields of one cached record, as a find condition sees them.
class TableDatabase::CachedRecord final : public TableDatabase::Record
{
public:
    // Holds a reference to the table, so the record is usable only while that OpenTable lives and
    // its cache still holds this index.
    CachedRecord(const OpenTable &table, int index) : m_table(table), m_index(index) {}
    QVariant value(int position) const override
    {
        // A position outside 1..fieldCount gives a null QVariant instead of reaching the cache.
        return position >= 1 && position <= m_table.fieldCount()
                   ? m_table.cache.value(m_index, position)
                   : QVariant();
    }
    // Resolves the name to a position and reuses the positional overload, so the same range check
    // applies.
    QVariant value(const QString &field) const override { return value(m_table.positionOf(field)); }

private:
    const OpenTable &m_table;
    int m_index;
};

TableDatabase::TableDatabase() = default;
TableDatabase::~TableDatabase() = default;

// Always returns false, so callers can write `return fail(...)`; m_lastError is mutable so const
// methods can report too. Nothing here clears the text on success.
bool TableDatabase::fail(const QString &message) const
{
    m_lastError = message;
    return false;
}

// Returns the pointer even when it is null, after recording the error, so callers only test for
// null.
OpenTable *TableDatabase::currentOrFail() const
{
    if (m_currentDatabase == nullptr)
        fail(u"没有当前数据库"_s);
    return m_currentDatabase;
}

// needRecord is checked after refreshIfChanged, because changes from another connection renumber
// the records.
bool TableDatabase::refresh(OpenTable &table, bool needRecord) const
{
    if (const QString error = table.refreshIfChanged(); !error.isEmpty())
        return fail(error);
    if (needRecord && table.current == 0)
        return fail(TableErrors::noCurrentRecord());
    return true;
}

OpenTable *TableDatabase::refreshedCurrent(bool needRecord) const
{
    OpenTable *table = currentOrFail();
    // refresh() runs only when there is a current table.
    return table != nullptr && refresh(*table, needRecord) ? table : nullptr;
}

bool TableDatabase::create(const QString &path, const QList<FieldDefinition> &fields,
                           const QString &password)
{
    // The fields are checked before anything is written to disk.
    if (const QString problem = TableFile::fieldsProblem(fields); !problem.isEmpty())
        return fail(problem);
    // An empty result means that nothing was written beside the path.
    const QString written = TableFile::writeBeside(path, fields, password);
    if (written.isEmpty())
        return fail(TableErrors::cannotCreate(path));
    // A file being replaced must not stay open under an alias.
    const QString target = TableFile::canonical(path);
    // Every alias whose file has the same canonical path is closed, however its path was spelled.
    // erase() returns the next entry, so the loop advances only when nothing is erased.
    for (auto it = m_databases.begin(); it != m_databases.end();) {
        if (it->second->canonicalPath == target) {
            if (m_current == it->first) {
                m_current.clear();
                m_currentDatabase = nullptr;
            }
            it = m_databases.erase(it);
        } else {
            ++it;
        }
    }
    // When the move fails, the matching aliases stay closed.
    return TableFile::moveIntoPlace(written, path) || fail(TableErrors::cannotCreate(path));
}

bool TableDatabase::open(const QString &path, const QString &alias, const QString &password)
{
    // Reusing an alias closes the old table first; if the new open then fails, the alias stays
    // closed and, if it was current, no database is current.
    if (m_databases.count(alias) != 0)
        close(alias);
    if (!QFileInfo(path).isFile())
        return fail(u"找不到数据库文件：%1"_s.arg(TableErrors::native(path)));
    // Held in a unique_ptr so that a failed open frees it.
    auto table = std::make_unique<OpenTable>();
    if (const QString error = table->open(path, password); !error.isEmpty())
        return fail(error);
    // The pointer is taken before the move; moving a unique_ptr keeps the object's address, so
    // m_currentDatabase stays valid.
    m_currentDatabase = table.get();
    m_databases[alias] = std::move(table);
    m_current = alias;
    return true;
}

bool TableDatabase::isFileOpen(const QString &path) const
{
    const QString target = TableFile::canonical(path);
    // True when any alias has this file open.
    return std::any_of(m_databases.begin(), m_databases.end(), [&target](const auto &entry) {
        return entry.second->canonicalPath == target;
    });
}

bool TableDatabase::isOpen(const QString &alias) const
{
    return m_databases.find(alias) != m_databases.end();
}

bool TableDatabase::makeCurrent(const QString &alias)
{
    const auto found = m_databases.find(alias);
    if (found == m_databases.end())
        return fail(u"没有别名为 %1 的数据库"_s.arg(alias));
    m_current = alias;
    m_currentDatabase = found->second.get();
    return true;
}

// erase() returns how many entries it removed, so 0 means that the alias is unknown. Destroying
// the entry destroys its OpenTable.
bool TableDatabase::close(const QString &alias)
{
    if (m_databases.erase(alias) == 0)
        return fail(u"没有别名为 %1 的数据库"_s.arg(alias));
    if (m_current == alias) {
        m_current.clear();
        m_currentDatabase = nullptr;
    }
    return true;
}

// Clears the alias and the pointer together with the map, so no pointer into a freed table
// remains.
void TableDatabase::closeAll()
{
    m_databases.clear();
    m_current.clear();
    m_currentDatabase = nullptr;
}

QString TableDatabase::currentAlias() const
{
    return m_current;
}

// Gives 0 both for an empty database and for no current database; only the second case sets
// lastError().
int TableDatabase::recordCount() const
{
    const OpenTable *table = currentOrFail();
    return table == nullptr ? 0 : table->recordCount();
}

int TableDatabase::fieldCount() const
{
    const OpenTable *table = currentOrFail();
    return table == nullptr ? 0 : table->fieldCount();
}

QString TableDatabase::fieldName(int position) const
{
    const OpenTable *table = currentOrFail();
    if (table == nullptr)
        return {};
    if (position < 1 || position > table->fieldCount()) {
        fail(TableErrors::fieldOutOfRange(position, table->fieldCount()));
        return {};
    }
    // fields is 0-based, while positions start at 1.
    return table->fields[position - 1].name;
}

int TableDatabase::currentRecord() const
{
    // Reports no error when there is no current database.
    return m_currentDatabase == nullptr ? 0 : m_currentDatabase->current;
}

bool TableDatabase::goToFirst()
{
    // Refreshes first, so the emptiness check and goTo() see the file's count.
    OpenTable *table = refreshedCurrent(false);
    if (table == nullptr)
        return false;
    if (table->recordCount() == 0)
        return fail(u"数据库中没有记录"_s);
    return goTo(1);
}

// Unlike goToFirst(), this checks against the count as last taken in, without a refresh.
bool TableDatabase::goTo(int recordNumber)
{
    OpenTable *table = currentOrFail();
    if (table == nullptr)
        return false;
    if (recordNumber < 1 || recordNumber > table->recordCount())
        return fail(TableErrors::recordOutOfRange(recordNumber, table->recordCount()));
    // The record is cached before current moves, so a failed fetch leaves the position unchanged.
    if (const QString error = table->ensureCached(recordNumber - 1); !error.isEmpty())
        return fail(error);
    table->current = recordNumber;
    return true;
}

QVariant TableDatabase::read(const QString &field) const
{
    const OpenTable *table = currentOrFail();
    if (table == nullptr)
        return {};
    QString error;
    // fieldFor() returns 0 for a field it cannot use and puts the reason in error.
    const int position = table->fieldFor(field, OpenTable::Use::Any, error);
    if (position == 0) {
        fail(error);
        return {};
    }
    return read(position);
}

QVariant TableDatabase::read(int position) const
{
    OpenTable *table = currentOrFail();
    if (table == nullptr)
        return {};
    if (position < 1 || position > table->fieldCount()) {
        fail(TableErrors::fieldOutOfRange(position, table->fieldCount()));
        return {};
    }
    if (table->current == 0) {
        fail(TableErrors::noCurrentRecord());
        return {};
    }
    const int index = table->current - 1;
    // The current record may have left the cache, for example after a removal cleared it, so it is
    // fetched again here when needed.
    if (const QString error = table->ensureCached(index); !error.isEmpty()) {
        fail(error);
        return {};
    }
    return table->cache.value(index, position);
}

bool TableDatabase::find(const Condition &condition)
{
    OpenTable *table = refreshedCurrent(false);
    if (table == nullptr)
        return false;
    // The search starts at the current record, or at 1 when there is none; saved is what is
    // restored when nothing matches.
    const int start = std::max(table->current, 1);
    const int saved = table->current;
    for (int number = start; number <= table->recordCount(); ++number) {
        if (const QString error = table->ensureCached(number - 1); !error.isEmpty()) {
            // Clamped to the count, so the restored number never passes the last record.
            table->current = std::min(saved, table->recordCount());
            return fail(error);
        }
        // Current while the condition looks at it, for a condition that reads through the engine.
        table->current = number;
        const CachedRecord record(*table, number - 1);
        // On a match the table stays positioned on the matching record.
        if (condition(record))
            return true;
    }
    // For example, with saved at 3 and no match in records 3..8, current goes back to 3.
    table->current = std::min(saved, table->recordCount());
    return false;
}

bool TableDatabase::append(const QList<QVariant> &values)
{
    // A single record goes through the many-record path as a one-element list.
    return appendRecords({values});
}

bool TableDatabase::appendRecords(const std::vector<QList<QVariant>> &records)
{
    // Each record is copied into the list that the shared binder reuses.
    return appendRecords(records.size(), [&](std::size_t index, QList<QVariant> &values) {
        values = records[index];
    });
}

bool TableDatabase::appendRecords(std::size_t count, const RecordSource &recordAt,
                                  const std::function<bool(std::size_t written)> &whileWriting)
{
    // One list is reused for every record, so its storage is allocated once.
    QList<QVariant> values;
    return appendBound(
        count,
        [&](OpenTable &table, SqliteStatement &statement, std::size_t index, int first) -> QString {
            recordAt(index, values);
            const int fieldCount = table.fieldCount();
            if (values.size() != fieldCount)
                return u"记录需要 %1 个值，给出了 %2 个"_s.arg(fieldCount).arg(values.size());
            for (int position = 1; position <= fieldCount; ++position) {
                // first is the 1-based parameter of this row's first field. With 4 fields, row 2
                // of a statement has first = 2*4+1 = 9 and binds parameters 9..12. Each parameter
                // is given its own slot in insertTexts.
                const int parameter = first + position - 1;
                if (QString error =
                        table.bindStored(statement, parameter, position, values[position - 1],
                                         table.insertTexts[std::size_t(parameter - 1)]);
                    !error.isEmpty())
                    return error;
            }
            return {};
        },
        whileWriting);
}

bool TableDatabase::appendTexts(std::size_t count, const TextSource &textsAt,
                                const std::function<bool(std::size_t written)> &whileWriting)
{
    return appendBound(
        count,
        [&](OpenTable &table, SqliteStatement &statement, std::size_t index, int first) -> QString {
            const int fieldCount = table.fieldCount();
            // The span covers this row's slice of insertTexts, so each slot still holds the text
            // of an earlier record bound at the same parameter, as TextSource promises.
            const std::span<QByteArray> texts(table.insertTexts.data() + (first - 1),
                                              std::size_t(fieldCount));
            textsAt(index, texts);
            for (int position = 1; position <= fieldCount; ++position) {
                if (QString error = table.bindUtf8(statement, first + position - 1, position,
                                                   texts[std::size_t(position - 1)]);
                    !error.isEmpty())
                    return error;
            }
            return {};
        },
        whileWriting);
}

bool TableDatabase::appendBound(std::size_t count, const RowBinder &bindRow,
                                const std::function<bool(std::size_t written)> &whileWriting)
{
    OpenTable *table = currentOrFail();
    if (table == nullptr)
        return false;
    // Appending nothing succeeds without a refresh or a transaction.
    if (count == 0)
        return true;
    if (!refresh(*table, false))
        return false;
    sqlite3 *db = table->connection.get();
    // A single record needs no transaction of its own; several records share one, so a failure
    // removes all of them.
    const bool many = count > 1;
    if (many) {
        if (const QString error = table->beginChange(); !error.isEmpty())
            return fail(error);
    }
    // Each statement costs about as much again as a few rows, so full groups of records go in
    // through one statement; the rest one at a time.
    const int fieldCount = table->fieldCount();
    if (table->rowsPerInsert == 0) {
        // Worked out once per table: the variable limit divided by the field count, clamped to
        // 1..64. With a limit of 999 and 20 fields this gives 49; with 32766 and 10 fields it
        // gives 64.
        const int variables = sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
        table->rowsPerInsert = std::clamp(variables / fieldCount, 1, 64);
    }
    const std::size_t perStatement = std::size_t(table->rowsPerInsert);
    QString error;
    // The multi-row statement is prepared only when a full group will be used. If preparing it
    // fails, error is set and the loop never runs.
    if (perStatement > 1 && count >= perStatement && !table->insertMany.isValid()) {
        table->insertMany =
            SqliteStatement(db, TableDatabaseSql::insertQuery(fieldCount, table->rowsPerInsert));
        if (!table->insertMany.isValid())
            error = table->failure(table->insertMany.prepareCode());
    }
    // insertTexts only grows, so it can hold one slot per parameter of the largest statement.
    table->insertTexts.resize(
        std::max(table->insertTexts.size(), std::size_t(fieldCount) * perStatement));
    Id first = 0;
    Id last = 0;
    bool stopped = false;
    for (std::size_t done = 0; done < count && error.isEmpty();) {
        // Called before each statement with the number of records written so far.
        if (whileWriting && !whileWriting(done)) {
            stopped = true;
            break;
        }
        // Full groups first, then single rows: 130 records with 64 per statement go in as 64, 64,
        // 1 and 1.
        const std::size_t rows = count - done >= perStatement ? perStatement : 1;
        SqliteStatement &statement = rows > 1 ? table->insertMany : table->insert;
        for (std::size_t row = 0; row < rows && error.isEmpty(); ++row)
            error = bindRow(*table, statement, done + row, int(row) * fieldCount + 1);
        if (!error.isEmpty()) {
            // Resetting drops the partial bindings, so the statement can be used by the next call.
            statement.reset();
            break;
        }
        if (const int code = statement.run(); code != SQLITE_DONE) {
            error = table->failure(code);
            break;
        }
        // The records of one statement take consecutive ids, the last one reported.
        last = sqlite3_last_insert_rowid(db);
        // Set by the first statement only: for example, last 200 after a group of 64 gives first
        // 137.
        if (first == 0)
            first = last - Id(rows) + 1;
        done += rows;
    }
    if (many) {
        // Commits only after a complete write. A stop, a write error or a failed commit rolls
        // back.
        if (error.isEmpty() && !stopped)
            error = table->commitChange();
        if (!error.isEmpty() || stopped)
            table->rollBack();
    }
    // A stop returns false without touching lastError().
    if (stopped)
        return false;
    if (!error.isEmpty())
        return fail(error);
    // The new ids follow the highest one given, unless another connection appended in between:
    // then the file's numbers are read again.
    if (first != table->numbers.highest() + 1) {
        if (const QString error = table->refreshIfChanged(); !error.isEmpty())
            return fail(error);
    }
    table->numbers.appended(last);
    // Positions on the last record, which is the last one appended.
    table->current = table->recordCount();
    return true;
}

bool TableDatabase::appendBlank()
{
    OpenTable *table = currentOrFail();
    if (table == nullptr)
        return false;
    // A list of fieldCount null values, each of which becomes the field's blank.
    return append(QList<QVariant>(table->fieldCount()));
}

bool TableDatabase::write(int position, const QVariant &value)
{
    OpenTable *table = currentOrFail();
    if (table == nullptr)
        return false;
    if (position < 1 || position > table->fieldCount())
        return fail(TableErrors::fieldOutOfRange(position, table->fieldCount()));
    // The list is only as long as position; the null entries before it are skipped by modify().
    QList<QVariant> values(position);
    QVariant stored;
    // A null value asks storedValue() for the field's blank; its error result is not checked here.
    table->storedValue(position, QVariant(), stored);
    values[position - 1] = value.isNull() ? stored : value;
    return modify(values);
}

bool TableDatabase::modify(const QList<QVariant> &values)
{
    OpenTable *table = currentOrFail();
    if (table == nullptr)
        return false;
    // Fewer values than fields is allowed: the missing trailing fields stay unchanged.
    if (values.size() > table->fieldCount())
        return fail(
            u"记录只有 %1 个字段，给出了 %2 个值"_s.arg(table->fieldCount()).arg(values.size()));
    if (table->current == 0)
        return fail(TableErrors::noCurrentRecord());
    std::vector<int> positions;
    std::vector<QVariant> stored;
    // Every value is converted before anything is written, so one bad value changes no field.
    for (int position = 1; position <= values.size(); ++position) {
        if (values[position - 1].isNull())
            continue;
        QVariant value;
        if (const QString error = table->storedValue(position, values[position - 1], value);
            !error.isEmpty())
            return fail(error);
        positions.push_back(position);
        stored.push_back(value);
    }
    // A list of nulls succeeds without a refresh or a statement.
    if (positions.empty())
        return true;
    // Refreshed after conversion and before the id lookup; a current record must still exist.
    if (!refresh(*table, true))
        return false;
    // The statement is built for each call from the positions being changed.
    SqliteStatement update(table->connection.get(), TableDatabaseSql::updateQuery(positions));
    if (!update.isValid())
        return fail(table->failure(update.prepareCode()));
    for (size_t i = 0; i < stored.size(); ++i)
        update.bindValue(int(i + 1), stored[i]);
    const int index = table->current - 1;
    // The id parameter follows the value parameters; numbers.id() takes the 1-based record number.
    update.bind(int(positions.size() + 1), table->numbers.id(index + 1));
    if (const int code = update.run(); code != SQLITE_DONE)
        return fail(table->failure(code));
    // The cache is updated only after the statement has run, so it never holds a value the file
    // lacks.
    for (size_t i = 0; i < positions.size(); ++i)
        table->cache.update(index, positions[i], stored[i]);
    return true;
}

bool TableDatabase::markDeleted()
{
    OpenTable *table = refreshedCurrent(true);
    if (table == nullptr)
        return false;
    // Marking changes neither the numbering nor the cache.
    table->markRecord.bind(1, table->numbers.id(table->current));
    if (const int code = table->markRecord.run(); code != SQLITE_DONE)
        return fail(table->failure(code));
    return true;
}

bool TableDatabase::purge()
{
    return purgeMarked(false);
}

bool TableDatabase::removeCurrent()
{
    return purgeMarked(true);
}

bool TableDatabase::purgeMarked(bool withCurrent)
{
    OpenTable *table = refreshedCurrent(withCurrent);
    if (table == nullptr)
        return false;
    // The transaction begun here is always ended by endRemoval(), whatever code the steps reach.
    if (const QString error = table->beginChange(); !error.isEmpty())
        return fail(error);
    const auto succeeded = [](int code) { return code == SQLITE_OK || code == SQLITE_DONE; };
    // The ids go before the rows, and with them the record numbers of every later record.
    std::vector<Id> removed;
    int code = table->markedIds(removed);
    if (succeeded(code) && !removed.empty())
        code = table->removeMarked.run();
    if (succeeded(code) && withCurrent) {
        const Id id = table->numbers.id(table->current);
        table->removeRecord.bind(1, id);
        code = table->removeRecord.run();
        // removed is kept sorted for lower_bound, and the current id is added only if it is not
        // already marked, so no id appears twice.
        const auto at = std::lower_bound(removed.begin(), removed.end(), id);
        if (at == removed.end() || *at != id)
            removed.insert(at, id);
    }
    return endRemoval(*table, removed, code);
}

bool TableDatabase::endRemoval(OpenTable &table, const std::vector<long long> &removed, int code)
{
    const auto succeeded = [](int result) { return result == SQLITE_OK || result == SQLITE_DONE; };
    // A copy, so the table's numbering stays unchanged unless the commit succeeds.
    RecordNumbers after = table.numbers;
    after.remove(removed);
    if (succeeded(code) && !removed.empty())
        code = table.storePurged(table.numbers.removed(), after);
    QString error = succeeded(code) ? QString() : table.failure(code);
    // A failed step skips the commit; any error rolls the whole removal back.
    if (error.isEmpty())
        error = table.commitChange();
    if (!error.isEmpty()) {
        table.rollBack();
        return fail(error);
    }
    if (removed.empty())
        return true;
    table.numbers = std::move(after);
    // The cache is cleared because the indexes of later records shift.
    table.cache.clear();
    // For example, current 10 with 3 of 12 records removed leaves 9 records, so current becomes 9.
    table.current = std::min(table.current, table.recordCount());
    return true;
}

bool TableDatabase::setPassword(const QString &password)
{
    OpenTable *table = currentOrFail();
    if (table == nullptr)
        return false;
    // The cipher can change a key, but neither add one to a plain file nor take one away.
    if (password.isEmpty())
        return fail(u"密码不能为空"_s);
    // A key can only be replaced; a file without one cannot be given one here.
    if (!table->encrypted)
        return fail(u"没有密码的数据库不能设置密码：%1"_s.arg(TableErrors::native(table->path)));
    const QByteArray key = password.toUtf8();
    // The key is passed as the password's UTF-8 bytes with their length.
    if (const int code = sqlite3_rekey(table->connection.get(), key.constData(), int(key.size()));
        code != SQLITE_OK)
        return fail(table->failure(code));
    return true;
}

bool TableDatabase::setScratch()
{
    OpenTable *table = currentOrFail();
    if (table == nullptr)
        return false;
    const int code = table->connection.makeScratch();
    // Succeeds on SQLITE_OK; any other code becomes the table's failure text.
    return code == SQLITE_OK || fail(table->failure(code));
}

QString TableDatabase::lastError() const
{
    return m_lastError;
}
