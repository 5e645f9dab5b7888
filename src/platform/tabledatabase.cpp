#include "platform/tabledatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/atomicfile.h"
#include "platform/files.h"
#include "platform/recordcache.h"
#include "platform/sqliteconnection.h"
#include "platform/sqlitestatement.h"
#include "platform/tabledatabase_sql.h"
#include "platform/textsearch.h"

using namespace Qt::StringLiterals;
using namespace TableDatabaseSql;

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString canonical(const QString &path)
{
    const QFileInfo info(path);
    const QString canonicalPath = info.canonicalFilePath();
    return canonicalPath.isEmpty() ? info.absoluteFilePath() : canonicalPath;
}

// Characters as the user counts them: a pair of surrogates is one.
qsizetype characterCount(const QString &text)
{
    return text.size() -
           std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLowSurrogate(); });
}

QString sqliteFailure(int code, const QString &path)
{
    switch (code & 0xff) {
    case SQLITE_FULL:
        return u"磁盘已满，无法写入数据库文件：%1"_s.arg(native(path));
    case SQLITE_READONLY:
        return u"数据库文件是只读的，无法写入：%1"_s.arg(native(path));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return u"数据库文件正被占用：%1"_s.arg(native(path));
    case SQLITE_IOERR:
        return u"读写数据库文件时出错：%1"_s.arg(native(path));
    case SQLITE_CORRUPT:
        return u"数据库文件已损坏：%1"_s.arg(native(path));
    case SQLITE_NOTADB:
        return u"密码错误或不是有效的数据库文件：%1"_s.arg(native(path));
    case SQLITE_CANTOPEN:
        return u"无法打开数据库文件：%1"_s.arg(native(path));
    default:
        return u"数据库操作失败（%1）：%2"_s.arg(QString::fromUtf8(sqlite3_errstr(code)),
                                                 native(path));
    }
}

// Runs the settings every connection needs: a change is durable when it returns. EXTRA also
// syncs the folder after the journal is deleted, so a commit survives a power cut as well.
int applyDurability(SqliteConnection &connection)
{
    int code = connection.exec(u"PRAGMA journal_mode=DELETE"_s);
    if (code == SQLITE_OK)
        code = connection.exec(u"PRAGMA synchronous=EXTRA"_s);
    return code;
}

QString blockQuery(int fieldCount)
{
    QString sql = u"SELECT id"_s;
    for (int position = 1; position <= fieldCount; ++position)
        sql += u", "_s + column(position);
    return sql + u" FROM records WHERE id BETWEEN ?1 AND ?2 ORDER BY id"_s;
}

// Inserts `rows` records in one statement.
QString insertQuery(int fieldCount, int rows)
{
    QStringList columns;
    for (int position = 1; position <= fieldCount; ++position)
        columns.append(column(position));
    QStringList records;
    for (int row = 0; row < rows; ++row) {
        QStringList parameters;
        for (int position = 1; position <= fieldCount; ++position)
            parameters.append(u"?%1"_s.arg(row * fieldCount + position));
        records.append(u"(%1)"_s.arg(parameters.join(u", "_s)));
    }
    return u"INSERT INTO records (%1) VALUES %2"_s.arg(columns.join(u", "_s),
                                                       records.join(u", "_s));
}

QString tooLongText(const FieldDefinition &field)
{
    return u"字段“%1”的内容超过 %2 个字符"_s.arg(field.name).arg(field.maxLength);
}

QVariant blankValue(const FieldDefinition &field)
{
    return field.type == FieldDefinition::Type::Number ? QVariant(0.0) : QVariant(QString());
}

// Writes an empty database with the fields to the file, committed and synced when it returns.
int writeEmpty(const QString &file, const QList<FieldDefinition> &fields, const QString &password)
{
    SqliteConnection connection;
    int code = connection.open(file, password, true);
    if (code == SQLITE_OK)
        code = applyDurability(connection);
    if (code == SQLITE_OK)
        code = connection.exec(u"BEGIN IMMEDIATE"_s);
    for (const SchemaEntry &entry : schema(fields)) {
        if (code == SQLITE_OK)
            code = connection.exec(entry.sql);
    }
    if (code == SQLITE_OK)
        code = connection.exec(u"PRAGMA user_version = %1"_s.arg(formatVersion));
    if (code == SQLITE_OK) {
        SqliteStatement add(connection.get(), u"INSERT INTO fields VALUES (?1, ?2, ?3, ?4, ?5)"_s);
        for (int position = 1; position <= fields.size() && code == SQLITE_OK; ++position) {
            const FieldDefinition &field = fields[position - 1];
            const bool number = field.type == FieldDefinition::Type::Number;
            add.bind(1, sqlite3_int64(position));
            add.bind(2, field.name);
            add.bind(3, number ? u"number"_s : u"text"_s);
            add.bind(4, sqlite3_int64(number ? 0 : field.maxLength));
            add.bind(5, sqlite3_int64(field.indexed ? 1 : 0));
            code = add.run();
            if (code == SQLITE_DONE)
                code = SQLITE_OK;
        }
    }
    if (code == SQLITE_OK)
        code = connection.exec(u"COMMIT"_s);
    return code;
}

// Renames source over target, then syncs the folder so that the new name survives a power cut.
bool renameOver(const QString &source, const QString &target)
{
    std::error_code error;
    std::filesystem::rename(QFileInfo(source).filesystemFilePath(),
                            QFileInfo(target).filesystemFilePath(), error);
    if (error)
        return false;
    return AtomicFile::syncFolder(QFileInfo(target).absolutePath()) == 0;
}

} // namespace

struct TableDatabase::Database
{
    SqliteConnection connection; // first member: closed after every statement is finalized
    QString path;
    QString canonicalPath;
    bool encrypted = false;
    QList<FieldDefinition> fields;
    QHash<QString, int> positions;  // field name → position
    std::vector<sqlite3_int64> ids; // record number n is ids[n - 1]
    int current = 0;
    sqlite3_int64 dataVersion = 0;
    RecordCache cache{{}};

    SqliteStatement selectBlock;
    SqliteStatement insert;
    SqliteStatement insertMany; // rowsPerInsert records, prepared when first needed
    int rowsPerInsert = 0;
    SqliteStatement markDeleted;
    SqliteStatement readDataVersion;
    std::map<int, SqliteStatement> matching;                // by the shape of the search
    std::map<std::vector<int>, SqliteStatement> selections; // by the shape of the selection

    int fieldCount() const { return int(fields.size()); }
    int recordCount() const { return int(ids.size()); }
    int positionOf(const QString &name) const
    {
        // A short list is searched faster than a name is hashed.
        if (fields.size() > 16)
            return positions.value(name, 0);
        for (int position = 1; position <= fields.size(); ++position) {
            if (fields[position - 1].name == name)
                return position;
        }
        return 0;
    }

    QString open(const QString &file, const QString &password);
    QString readFields();
    QString checkSchema();
    QString loadIds();
    QString refreshIfChanged();
    QString fetch(int index);
    QString ensureCached(int index) { return cache.contains(index) ? QString() : fetch(index); }
    QString storedValue(int position, const QVariant &value, QVariant &stored) const;
    // storedValue(), bound to the parameter. A text goes in as UTF-8 in `utf8`, which must
    // stay untouched until the statement has run: a large batch allocates nothing per value.
    QString bindStored(SqliteStatement &statement, int parameter, int position,
                       const QVariant &value, QByteArray &utf8) const;
    std::vector<QByteArray> insertTexts; // the UTF-8 buffers of bindStored(), one a parameter
    QString failure(int code) const { return sqliteFailure(code, path); }
    QString invalidFile() const
    {
        return u"密码错误或不是有效的数据库文件：%1"_s.arg(native(path));
    }
    // The key fits, but the tables are not the ones create() makes for the field list.
    QString alteredFile() const { return u"数据库文件已损坏或被改动过：%1"_s.arg(native(path)); }
    // A fixed statement on the engine's own tables fails on a schema that is not its own.
    QString readFailure(int code) const
    {
        const int primary = code & 0xff;
        return primary == SQLITE_CORRUPT || primary == SQLITE_ERROR ? alteredFile() : failure(code);
    }
};

QString TableDatabase::Database::open(const QString &file, const QString &password)
{
    path = file;
    canonicalPath = canonical(file);
    encrypted = !password.isEmpty();
    int code = connection.open(file, password, false);
    if (code != SQLITE_OK)
        return failure(code);
    // The key is first tried here: a wrong one reads as a file that is not a database.
    SqliteStatement version(connection.get(), u"PRAGMA user_version"_s);
    if (!version.isValid())
        return version.prepareCode() == SQLITE_NOTADB ? invalidFile()
                                                      : failure(version.prepareCode());
    code = version.step();
    if (code != SQLITE_ROW)
        return (code & 0xff) == SQLITE_NOTADB ? invalidFile() : failure(code);
    if (version.int64(0) != formatVersion)
        return invalidFile();
    version.reset();
    // Nothing is written, and no statement runs on the records, before the tables are known
    // to be the engine's own.
    if (QString error = readFields(); !error.isEmpty())
        return error;
    if (QString error = checkSchema(); !error.isEmpty())
        return error;
    // Searches compare texts as UTF-8 bytes: a file in another text encoding would answer wrongly.
    SqliteStatement encoding(connection.get(), u"PRAGMA encoding"_s);
    if (encoding.step() != SQLITE_ROW || encoding.text(0) != u"UTF-8"_s)
        return alteredFile();
    encoding.reset();
    code = applyDurability(connection);
    if (code == SQLITE_OK)
        code = TextSearch::addFunctions(connection.get());
    if (code != SQLITE_OK)
        return failure(code);

    cache = RecordCache(fields);
    selectBlock = SqliteStatement(connection.get(), blockQuery(fieldCount()));
    insert = SqliteStatement(connection.get(), insertQuery(fieldCount(), 1));
    markDeleted =
        SqliteStatement(connection.get(), u"UPDATE records SET deleted = 1 WHERE id = ?1"_s);
    readDataVersion = SqliteStatement(connection.get(), u"PRAGMA data_version"_s);
    if (!selectBlock.isValid() || !insert.isValid() || !markDeleted.isValid() ||
        !readDataVersion.isValid())
        return alteredFile();
    if (readDataVersion.step() == SQLITE_ROW)
        dataVersion = readDataVersion.int64(0);
    readDataVersion.reset();
    const QString error = loadIds();
    if (error.isEmpty())
        current = ids.empty() ? 0 : 1;
    return error;
}

QString TableDatabase::Database::readFields()
{
    SqliteStatement stored(
        connection.get(),
        u"SELECT position, name, type, maxLength, indexed FROM fields ORDER BY position"_s);
    if (!stored.isValid())
        return readFailure(stored.prepareCode());
    int code;
    while ((code = stored.step()) == SQLITE_ROW) {
        FieldDefinition field;
        field.name = stored.text(1);
        const QString type = stored.text(2);
        field.type =
            type == u"number"_s ? FieldDefinition::Type::Number : FieldDefinition::Type::Text;
        field.maxLength = int(stored.int64(3));
        field.indexed = stored.int64(4) == 1;
        const bool number = field.type == FieldDefinition::Type::Number;
        const bool fits = stored.int64(0) == fields.size() + 1 && !field.name.isEmpty() &&
                          !positions.contains(field.name) &&
                          (type == u"text"_s || type == u"number"_s) &&
                          (number ? field.maxLength == 0 : field.maxLength > 0) &&
                          (field.indexed || stored.int64(4) == 0);
        if (!fits)
            return alteredFile();
        fields.append(field);
        positions.insert(field.name, int(fields.size()));
    }
    if (code != SQLITE_DONE)
        return readFailure(code);
    return fields.isEmpty() ? alteredFile() : QString();
}

// Compares the tables and indexes with those create() writes for the field list: a file edited
// with other tools could otherwise give wrong records, or trip SQLite up later. Reading
// sqlite_master costs next to nothing, unlike checking every page of a large ledger.
QString TableDatabase::Database::checkSchema()
{
    SqliteStatement master(connection.get(),
                           u"SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name"_s);
    if (!master.isValid())
        return readFailure(master.prepareCode());
    std::vector<SchemaEntry> stored;
    int code;
    while ((code = master.step()) == SQLITE_ROW)
        stored.push_back({master.text(0), master.text(1), master.text(2), master.text(3)});
    if (code != SQLITE_DONE)
        return readFailure(code);
    return stored == storedSchema(fields) ? QString() : alteredFile();
}

QString TableDatabase::Database::loadIds()
{
    // The narrow index holds every id at a fraction of the table's pages.
    SqliteStatement all(connection.get(), u"SELECT id FROM records INDEXED BY records_order"_s);
    if (!all.isValid())
        return failure(all.prepareCode());
    std::vector<sqlite3_int64> loaded;
    int code;
    while ((code = all.step()) == SQLITE_ROW)
        loaded.push_back(all.int64(0));
    if (code != SQLITE_DONE)
        return failure(code);
    // Records marked deleted come after the others in that index.
    if (!std::is_sorted(loaded.begin(), loaded.end()))
        std::sort(loaded.begin(), loaded.end());
    ids = std::move(loaded);
    cache.clear();
    return {};
}

QString TableDatabase::Database::refreshIfChanged()
{
    ResetLater resetLater(readDataVersion);
    const int code = readDataVersion.step();
    if (code != SQLITE_ROW)
        return failure(code);
    const sqlite3_int64 version = readDataVersion.int64(0);
    if (version == dataVersion)
        return {};
    dataVersion = version;
    const QString error = loadIds();
    current = std::min(current, recordCount());
    return error;
}

// Reads a block of records from index on in one statement. The file is not asked whether
// another connection changed it (that would cost a second statement per block); the rows
// are checked against the ids instead, and the values are the file's own anyway.
QString TableDatabase::Database::fetch(int index)
{
    const int blockRows = cache.blockRowsFrom(index);
    if (index < 0 || index >= recordCount())
        return u"记录号 %1 超出范围（共 %2 条记录）"_s.arg(index + 1).arg(recordCount());
    const int rows = std::min(blockRows, recordCount() - index);
    cache.startBlock(rows);
    ResetLater resetLater(selectBlock);
    selectBlock.bind(1, ids[size_t(index)]);
    selectBlock.bind(2, ids[size_t(index + rows - 1)]);
    int row = 0;
    int code;
    bool changed = false;
    while ((code = selectBlock.step()) == SQLITE_ROW) {
        if (row == rows || selectBlock.int64(0) != ids[size_t(index + row)]) {
            changed = true;
            break;
        }
        cache.storeRow(row, selectBlock.get());
        ++row;
    }
    if (code != SQLITE_DONE && !changed)
        return failure(code);
    if (changed || row != rows) {
        selectBlock.reset();
        const QString error = loadIds();
        current = std::min(current, recordCount());
        return error.isEmpty()
                   ? u"数据库文件已被其他程序改动，记录已重新编号：%1"_s.arg(native(path))
                   : error;
    }
    cache.keepBlock(index, rows);
    return {};
}

// The value as the field stores it (QString or double), or the reason it does not fit.
QString TableDatabase::Database::storedValue(int position, const QVariant &value,
                                             QVariant &stored) const
{
    const FieldDefinition &field = fields[position - 1];
    if (value.isNull()) {
        stored = blankValue(field);
        return {};
    }
    if (field.type == FieldDefinition::Type::Number) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok || !std::isfinite(number)) // the file would hold NULL for NaN
            return u"字段“%1”的值“%2”不是数字"_s.arg(field.name, value.toString());
        stored = number;
        return {};
    }
    if (!value.canConvert<QString>())
        return u"字段“%1”的值不是文本"_s.arg(field.name);
    const QString text = value.toString();
    if (characterCount(text) > field.maxLength)
        return tooLongText(field);
    stored = text;
    return {};
}

QString TableDatabase::Database::bindStored(SqliteStatement &statement, int parameter, int position,
                                            const QVariant &value, QByteArray &utf8) const
{
    const FieldDefinition &field = fields[position - 1];
    if (field.type != FieldDefinition::Type::Text || value.typeId() != QMetaType::QString) {
        QVariant stored;
        QString error = storedValue(position, value, stored);
        if (error.isEmpty())
            statement.bindValue(parameter, stored);
        return error;
    }
    const QString &text = *static_cast<const QString *>(value.constData());
    if (characterCount(text) > field.maxLength)
        return tooLongText(field);
    // toUtf8() writes a lone surrogate as '?', which the encoder would not.
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); })) {
        utf8 = text.toUtf8();
    } else {
        utf8.resize(text.size() * 3);
        QStringEncoder encoder(QStringEncoder::Utf8);
        utf8.truncate(encoder.appendToBuffer(utf8.data(), text) - utf8.data());
    }
    sqlite3_bind_text(statement.get(), parameter, utf8.constData(), int(utf8.size()),
                      SQLITE_STATIC);
    return {};
}

// The fields of one cached record, as a find condition sees them.
class TableDatabase::CachedRecord final : public TableDatabase::Record
{
public:
    CachedRecord(const Database &database, int index) : m_database(database), m_index(index) {}
    QVariant value(int position) const override
    {
        return position >= 1 && position <= m_database.fieldCount()
                   ? m_database.cache.value(m_index, position)
                   : QVariant();
    }
    QVariant value(const QString &field) const override
    {
        return value(m_database.positionOf(field));
    }

private:
    const Database &m_database;
    int m_index;
};

TableDatabase::TableDatabase() = default;
TableDatabase::~TableDatabase() = default;

bool TableDatabase::fail(const QString &message) const
{
    m_lastError = message;
    return false;
}

TableDatabase::Database *TableDatabase::current() const
{
    return m_currentDatabase;
}

TableDatabase::Database *TableDatabase::currentOrFail() const
{
    if (m_currentDatabase == nullptr)
        fail(u"没有当前数据库"_s);
    return m_currentDatabase;
}

bool TableDatabase::refresh(Database &database, bool needRecord) const
{
    if (const QString error = database.refreshIfChanged(); !error.isEmpty())
        return fail(error);
    if (needRecord && database.current == 0)
        return fail(u"没有当前记录"_s);
    return true;
}

TableDatabase::Database *TableDatabase::refreshedCurrent(bool needRecord) const
{
    Database *database = currentOrFail();
    return database != nullptr && refresh(*database, needRecord) ? database : nullptr;
}

bool TableDatabase::create(const QString &path, const QList<FieldDefinition> &fields,
                           const QString &password)
{
    if (fields.isEmpty())
        return fail(u"数据库至少要有一个字段"_s);
    QSet<QString> names;
    for (const FieldDefinition &field : fields) {
        if (field.name.isEmpty())
            return fail(u"字段名不能为空"_s);
        if (names.contains(field.name))
            return fail(u"字段名“%1”重复"_s.arg(field.name));
        names.insert(field.name);
        if (field.type == FieldDefinition::Type::Text && field.maxLength <= 0)
            return fail(u"字段“%1”的最大长度必须大于 0"_s.arg(field.name));
    }

    const QString cannotCreate = u"无法创建数据库文件：%1"_s.arg(native(path));
    // Built whole, with its final key, beside the target and only then renamed over it: the
    // path holds the old file or the complete new one. What a creation cut short leaves behind
    // is named for Files::removeLeftovers() to clear away at start-up.
    QTemporaryFile building(Files::creationTemplate(path));
    if (!building.open())
        return fail(cannotCreate);
    building.close();
    if (writeEmpty(building.fileName(), fields, password) != SQLITE_OK)
        return fail(cannotCreate);

    // A file being replaced must not stay open under an alias.
    const QString target = canonical(path);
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

    // A journal left by a crash would otherwise be played back into the new file.
    QFile::remove(path + u"-journal"_s);
    if (!renameOver(building.fileName(), path))
        return fail(cannotCreate);
    building.setAutoRemove(false);
    return true;
}

bool TableDatabase::open(const QString &path, const QString &alias, const QString &password)
{
    if (m_databases.count(alias) != 0)
        close(alias);
    if (!QFileInfo(path).isFile())
        return fail(u"找不到数据库文件：%1"_s.arg(native(path)));
    auto database = std::make_unique<Database>();
    if (const QString error = database->open(path, password); !error.isEmpty())
        return fail(error);
    m_currentDatabase = database.get();
    m_databases[alias] = std::move(database);
    m_current = alias;
    return true;
}

bool TableDatabase::isFileOpen(const QString &path) const
{
    const QString target = canonical(path);
    return std::any_of(m_databases.begin(), m_databases.end(), [&target](const auto &entry) {
        return entry.second->canonicalPath == target;
    });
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

int TableDatabase::recordCount() const
{
    const Database *database = currentOrFail();
    if (database == nullptr)
        return 0;
    return database->recordCount();
}

int TableDatabase::fieldCount() const
{
    const Database *database = currentOrFail();
    if (database == nullptr)
        return 0;
    return database->fieldCount();
}

QString TableDatabase::fieldName(int position) const
{
    const Database *database = currentOrFail();
    if (database == nullptr)
        return {};
    if (position < 1 || position > database->fieldCount()) {
        fail(u"字段序号 %1 超出范围（共 %2 个字段）"_s.arg(position).arg(database->fieldCount()));
        return {};
    }
    return database->fields[position - 1].name;
}

int TableDatabase::currentRecord() const
{
    const Database *database = current();
    return database == nullptr ? 0 : database->current;
}

bool TableDatabase::goToFirst()
{
    Database *database = refreshedCurrent(false);
    if (database == nullptr)
        return false;
    if (database->recordCount() == 0)
        return fail(u"数据库中没有记录"_s);
    return goTo(1);
}

bool TableDatabase::goTo(int recordNumber)
{
    Database *database = currentOrFail();
    if (database == nullptr)
        return false;
    if (recordNumber < 1 || recordNumber > database->recordCount())
        return fail(
            u"记录号 %1 超出范围（共 %2 条记录）"_s.arg(recordNumber).arg(database->recordCount()));
    if (const QString error = database->ensureCached(recordNumber - 1); !error.isEmpty())
        return fail(error);
    database->current = recordNumber;
    return true;
}

QVariant TableDatabase::read(const QString &field) const
{
    const Database *database = currentOrFail();
    if (database == nullptr)
        return {};
    const int position = database->positionOf(field);
    if (position == 0) {
        fail(u"没有名为“%1”的字段"_s.arg(field));
        return {};
    }
    return read(position);
}

QVariant TableDatabase::read(int position) const
{
    Database *database = currentOrFail();
    if (database == nullptr)
        return {};
    if (position < 1 || position > database->fieldCount()) {
        fail(u"字段序号 %1 超出范围（共 %2 个字段）"_s.arg(position).arg(database->fieldCount()));
        return {};
    }
    if (database->current == 0) {
        fail(u"没有当前记录"_s);
        return {};
    }
    const int index = database->current - 1;
    if (const QString error = database->ensureCached(index); !error.isEmpty()) {
        fail(error);
        return {};
    }
    return database->cache.value(index, position);
}

bool TableDatabase::find(const Condition &condition)
{
    Database *database = refreshedCurrent(false);
    if (database == nullptr)
        return false;
    const int start = std::max(database->current, 1);
    const int saved = database->current;
    for (int number = start; number <= database->recordCount(); ++number) {
        if (const QString error = database->ensureCached(number - 1); !error.isEmpty()) {
            database->current = std::min(saved, database->recordCount());
            return fail(error);
        }
        // Current while the condition looks at it, for a condition that reads through the engine.
        database->current = number;
        const CachedRecord record(*database, number - 1);
        if (condition(record))
            return true;
    }
    database->current = std::min(saved, database->recordCount());
    return false;
}

bool TableDatabase::append(const QList<QVariant> &values)
{
    return appendRecords({values});
}

bool TableDatabase::appendRecords(const std::vector<QList<QVariant>> &records)
{
    Database *database = currentOrFail();
    if (database == nullptr)
        return false;
    if (records.empty())
        return true;
    if (!refresh(*database, false))
        return false;
    sqlite3 *db = database->connection.get();
    const bool many = records.size() > 1;
    if (many) {
        if (const int code = database->connection.exec(u"BEGIN IMMEDIATE"_s); code != SQLITE_OK)
            return fail(database->failure(code));
    }
    // Each statement costs about as much again as a few rows, so full groups of records go in
    // through one statement; the rest one at a time.
    const int fieldCount = database->fieldCount();
    if (database->rowsPerInsert == 0) {
        const int variables = sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
        database->rowsPerInsert = std::clamp(variables / fieldCount, 1, 64);
    }
    const std::size_t perStatement = std::size_t(database->rowsPerInsert);
    QString error;
    if (perStatement > 1 && records.size() >= perStatement && !database->insertMany.isValid()) {
        database->insertMany =
            SqliteStatement(db, insertQuery(fieldCount, database->rowsPerInsert));
        if (!database->insertMany.isValid())
            error = database->failure(database->insertMany.prepareCode());
    }
    database->insertTexts.resize(
        std::max(database->insertTexts.size(), std::size_t(fieldCount) * perStatement));
    std::vector<sqlite3_int64> added;
    added.reserve(records.size());
    for (std::size_t done = 0; done < records.size() && error.isEmpty();) {
        const std::size_t rows = records.size() - done >= perStatement ? perStatement : 1;
        SqliteStatement &statement = rows > 1 ? database->insertMany : database->insert;
        for (std::size_t row = 0; row < rows && error.isEmpty(); ++row) {
            const QList<QVariant> &values = records[done + row];
            if (values.size() != fieldCount) {
                error = u"记录需要 %1 个值，给出了 %2 个"_s.arg(fieldCount).arg(values.size());
                break;
            }
            for (int position = 1; position <= fieldCount && error.isEmpty(); ++position) {
                const int parameter = int(row) * fieldCount + position;
                error = database->bindStored(statement, parameter, position, values[position - 1],
                                             database->insertTexts[parameter - 1]);
            }
        }
        if (!error.isEmpty()) {
            statement.reset();
            break;
        }
        if (const int code = statement.run(); code != SQLITE_DONE) {
            error = database->failure(code);
            break;
        }
        // The records of one statement take consecutive ids, the last one reported.
        const sqlite3_int64 last = sqlite3_last_insert_rowid(db);
        for (sqlite3_int64 id = last - sqlite3_int64(rows) + 1; id <= last; ++id)
            added.push_back(id);
        done += rows;
    }
    if (many) {
        if (error.isEmpty()) {
            if (const int code = database->connection.exec(u"COMMIT"_s); code != SQLITE_OK)
                error = database->failure(code);
        }
        if (!error.isEmpty())
            database->connection.exec(u"ROLLBACK"_s);
    }
    if (!error.isEmpty())
        return fail(error);
    database->ids.insert(database->ids.end(), added.begin(), added.end());
    database->current = database->recordCount();
    return true;
}

bool TableDatabase::appendBlank()
{
    Database *database = currentOrFail();
    if (database == nullptr)
        return false;
    return append(QList<QVariant>(database->fieldCount()));
}

bool TableDatabase::write(int position, const QVariant &value)
{
    Database *database = currentOrFail();
    if (database == nullptr)
        return false;
    if (position < 1 || position > database->fieldCount())
        return fail(
            u"字段序号 %1 超出范围（共 %2 个字段）"_s.arg(position).arg(database->fieldCount()));
    QList<QVariant> values(position);
    values[position - 1] = value.isNull() ? blankValue(database->fields[position - 1]) : value;
    return modify(values);
}

bool TableDatabase::modify(const QList<QVariant> &values)
{
    Database *database = currentOrFail();
    if (database == nullptr)
        return false;
    if (values.size() > database->fieldCount())
        return fail(
            u"记录只有 %1 个字段，给出了 %2 个值"_s.arg(database->fieldCount()).arg(values.size()));
    if (database->current == 0)
        return fail(u"没有当前记录"_s);
    std::vector<std::pair<int, QVariant>> changes;
    for (int position = 1; position <= values.size(); ++position) {
        if (values[position - 1].isNull())
            continue;
        QVariant stored;
        if (const QString error = database->storedValue(position, values[position - 1], stored);
            !error.isEmpty())
            return fail(error);
        changes.emplace_back(position, stored);
    }
    if (changes.empty())
        return true;
    if (!refresh(*database, true))
        return false;

    QStringList assignments;
    for (size_t i = 0; i < changes.size(); ++i)
        assignments.append(u"%1 = ?%2"_s.arg(column(changes[i].first)).arg(i + 1));
    SqliteStatement update(database->connection.get(),
                           u"UPDATE records SET %1 WHERE id = ?%2"_s.arg(assignments.join(u", "_s))
                               .arg(changes.size() + 1));
    if (!update.isValid())
        return fail(database->failure(update.prepareCode()));
    for (size_t i = 0; i < changes.size(); ++i)
        update.bindValue(int(i + 1), changes[i].second);
    const int index = database->current - 1;
    update.bind(int(changes.size() + 1), database->ids[size_t(index)]);
    if (const int code = update.run(); code != SQLITE_DONE)
        return fail(database->failure(code));
    for (const auto &[position, stored] : changes)
        database->cache.update(index, position, stored);
    return true;
}

bool TableDatabase::markDeleted()
{
    Database *database = refreshedCurrent(true);
    if (database == nullptr)
        return false;
    database->markDeleted.bind(1, database->ids[size_t(database->current - 1)]);
    if (const int code = database->markDeleted.run(); code != SQLITE_DONE)
        return fail(database->failure(code));
    return true;
}

bool TableDatabase::purge()
{
    return purgeMarked(false);
}

bool TableDatabase::purgeMarked(bool markCurrent)
{
    Database *database = refreshedCurrent(markCurrent);
    if (database == nullptr)
        return false;
    SqliteConnection &connection = database->connection;
    int code = connection.exec(u"BEGIN IMMEDIATE"_s);
    if (code != SQLITE_OK)
        return fail(database->failure(code));
    if (markCurrent) {
        database->markDeleted.bind(1, database->ids[size_t(database->current - 1)]);
        code = database->markDeleted.run();
        if (code == SQLITE_DONE)
            code = SQLITE_OK;
    }
    std::vector<sqlite3_int64> removed;
    {
        SqliteStatement marked(connection.get(), u"SELECT id FROM records WHERE deleted = 1"_s);
        if (!marked.isValid())
            code = marked.prepareCode();
        while (code == SQLITE_OK || code == SQLITE_ROW) {
            code = marked.step();
            if (code == SQLITE_ROW)
                removed.push_back(marked.int64(0));
        }
        if (code == SQLITE_DONE)
            code = SQLITE_OK;
    }
    if (code == SQLITE_OK && !removed.empty())
        code = connection.exec(u"DELETE FROM records WHERE deleted = 1"_s);
    if (code == SQLITE_OK)
        code = connection.exec(u"COMMIT"_s);
    if (code != SQLITE_OK) {
        connection.exec(u"ROLLBACK"_s);
        return fail(database->failure(code));
    }
    if (removed.empty())
        return true;
    std::sort(removed.begin(), removed.end());
    // The records before the first removed one keep their places.
    std::vector<sqlite3_int64> &ids = database->ids;
    const auto from = std::lower_bound(ids.begin(), ids.end(), removed.front());
    ids.erase(std::remove_if(from, ids.end(),
                             [&removed](sqlite3_int64 id) {
                                 return std::binary_search(removed.begin(), removed.end(), id);
                             }),
              ids.end());
    database->cache.clear();
    database->current = std::min(database->current, database->recordCount());
    return true;
}

bool TableDatabase::setPassword(const QString &password)
{
    Database *database = currentOrFail();
    if (database == nullptr)
        return false;
    // The cipher can change a key, but neither add one to a plain file nor take one away.
    if (password.isEmpty())
        return fail(u"密码不能为空"_s);
    if (!database->encrypted)
        return fail(u"没有密码的数据库不能设置密码：%1"_s.arg(native(database->path)));
    const QByteArray key = password.toUtf8();
    if (const int code =
            sqlite3_rekey(database->connection.get(), key.constData(), int(key.size()));
        code != SQLITE_OK)
        return fail(database->failure(code));
    return true;
}

bool TableDatabase::setScratch()
{
    Database *database = currentOrFail();
    if (database == nullptr)
        return false;
    int code = database->connection.exec(u"PRAGMA journal_mode=MEMORY"_s);
    if (code == SQLITE_OK)
        code = database->connection.exec(u"PRAGMA synchronous=OFF"_s);
    return code == SQLITE_OK || fail(database->failure(code));
}

std::vector<int> TableDatabase::recordsMatching(const QString &field, const QString &text,
                                                bool prefix, const QString &secondField,
                                                const QString &secondValue)
{
    Database *database = currentOrFail();
    if (database == nullptr)
        return {};
    // Only text fields are compared as text; a number field would compare by its affinity.
    const auto textField = [this, database](const QString &name) {
        const int position = database->positionOf(name);
        if (position == 0) {
            fail(u"没有名为“%1”的字段"_s.arg(name));
            return 0;
        }
        if (database->fields[position - 1].type != FieldDefinition::Type::Text) {
            fail(u"字段“%1”不是文本字段，不能按文本查找"_s.arg(name));
            return 0;
        }
        return position;
    };
    const int position = textField(field);
    const int second = secondField.isEmpty() ? 0 : textField(secondField);
    if (position == 0 || (!secondField.isEmpty() && second == 0))
        return {};
    // The file is not asked about other connections first: that costs as much as the search.
    // A row unknown to the ids shows that records were appended elsewhere; removed rows show
    // when records are next fetched.

    // One prepared statement per shape of search, kept while the database is open.
    const int key = (position * 1024 + second) * 2 + (prefix ? 1 : 0);
    auto found = database->matching.find(key);
    if (found == database->matching.end()) {
        const bool indexed = database->fields[position - 1].indexed;
        SqliteStatement statement(database->connection.get(),
                                  matchingQuery(position, indexed, prefix, second));
        if (!statement.isValid()) {
            fail(database->failure(statement.prepareCode()));
            return {};
        }
        found = database->matching.emplace(key, std::move(statement)).first;
    }
    SqliteStatement &statement = found->second;
    ResetLater resetLater(statement);
    const QByteArray bytes = text.toUtf8();
    statement.bindText(1, bytes);
    if (prefix)
        statement.bindText(2, prefixUpperBound(bytes));
    if (second != 0)
        statement.bind(3, secondValue);

    std::vector<sqlite3_int64> matches;
    int code;
    while ((code = statement.step()) == SQLITE_ROW)
        matches.push_back(statement.int64(0));
    if (code != SQLITE_DONE) {
        fail(database->failure(code));
        return {};
    }
    if (!std::is_sorted(matches.begin(), matches.end()))
        std::sort(matches.begin(), matches.end());
    std::vector<int> numbers;
    numbers.reserve(matches.size());
    const std::vector<sqlite3_int64> &ids = database->ids;
    auto from = ids.begin();
    for (const sqlite3_int64 id : matches) {
        from = std::lower_bound(from, ids.end(), id);
        if (from == ids.end() || *from != id)
            break;
        numbers.push_back(int(from - ids.begin()) + 1);
    }
    if (numbers.size() == matches.size())
        return numbers;
    if (const QString error = database->loadIds(); !error.isEmpty()) {
        fail(error);
        return {};
    }
    database->current = std::min(database->current, database->recordCount());
    numbers.clear();
    for (const sqlite3_int64 id : matches) {
        const auto at = std::lower_bound(ids.begin(), ids.end(), id);
        if (at != ids.end() && *at == id)
            numbers.push_back(int(at - ids.begin()) + 1);
    }
    return numbers;
}

namespace {

// Calls back now and then while a statement works, also before its first row; a false answer
// interrupts the statement.
class ProgressCalls
{
public:
    ProgressCalls(sqlite3 *db, const std::function<bool()> &callback)
        : m_db(db), m_callback(callback)
    {
        if (m_callback)
            sqlite3_progress_handler(m_db, 1000, &ProgressCalls::call, this);
    }
    ~ProgressCalls()
    {
        if (m_callback)
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    }
    ProgressCalls(const ProgressCalls &) = delete;
    ProgressCalls &operator=(const ProgressCalls &) = delete;
    bool stopped() const { return m_stopped; }

private:
    static int call(void *self)
    {
        auto *calls = static_cast<ProgressCalls *>(self);
        calls->m_stopped = !calls->m_callback();
        return calls->m_stopped ? 1 : 0;
    }
    sqlite3 *m_db;
    const std::function<bool()> &m_callback;
    bool m_stopped = false;
};

// The position of the named field when it is of that type; otherwise 0 and the reason.
int typedPosition(const QList<FieldDefinition> &fields, const QString &name,
                  FieldDefinition::Type type, QString &error)
{
    for (int position = 1; position <= fields.size(); ++position) {
        if (fields[position - 1].name != name)
            continue;
        if (fields[position - 1].type == type)
            return position;
        error = type == FieldDefinition::Type::Text
                    ? u"字段“%1”不是文本字段，不能按文本分组"_s.arg(name)
                    : u"字段“%1”不是数字字段，不能求和"_s.arg(name);
        return 0;
    }
    error = u"没有名为“%1”的字段"_s.arg(name);
    return 0;
}

struct SumColumns
{
    int split;
    int number;
};

// The positions of the split text field and the number field of a sum; nothing and the
// reason when either is wrong.
std::optional<SumColumns> sumColumns(const QList<FieldDefinition> &fields,
                                     const QString &splitField, const QString &numberField,
                                     QString &error)
{
    const int split = typedPosition(fields, splitField, FieldDefinition::Type::Text, error);
    const int number =
        split == 0 ? 0 : typedPosition(fields, numberField, FieldDefinition::Type::Number, error);
    return number == 0 ? std::nullopt : std::optional<SumColumns>({split, number});
}

// Adds the rows (group, id, split text, number) of a bound statement into
// sums[group * values + split]. The rows of one sum mostly come in record order, and are then
// added as they come; a sum whose rows do not is added again from its rows in id order, in a
// second run. Either way each sum is added in record order. Returns SQLITE_DONE or the failure.
int addRows(SqliteStatement &statement, const std::vector<QByteArray> &values,
            std::vector<double> &sums)
{
    constexpr size_t skipped = size_t(-1);
    const auto sumOf = [&statement, &values]() {
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(statement.get(), 2));
        const int bytes = sqlite3_column_bytes(statement.get(), 2);
        for (size_t value = 0; value < values.size(); ++value) {
            if (values[value].size() == bytes &&
                std::equal(text, text + bytes, values[value].constData()))
                return size_t(statement.int64(0)) * values.size() + value;
        }
        return skipped;
    };
    std::vector<sqlite3_int64> lastIds(sums.size(), 0);
    std::vector<bool> disordered(sums.size(), false);
    bool anyDisordered = false;
    int code;
    while ((code = statement.step()) == SQLITE_ROW) {
        const size_t sum = sumOf();
        if (sum == skipped)
            continue;
        const sqlite3_int64 id = statement.int64(1);
        if (id < lastIds[sum]) {
            disordered[sum] = true;
            anyDisordered = true;
        }
        lastIds[sum] = id;
        sums[sum] += statement.real(3);
    }
    // Keeps the bindings for the second run.
    sqlite3_reset(statement.get());
    if (code != SQLITE_DONE || !anyDisordered)
        return code;

    struct Row
    {
        size_t sum;
        sqlite3_int64 id;
        double value;
    };
    std::vector<Row> rows;
    while ((code = statement.step()) == SQLITE_ROW) {
        const size_t sum = sumOf();
        if (sum != skipped && disordered[sum])
            rows.push_back({sum, statement.int64(1), statement.real(3)});
    }
    sqlite3_reset(statement.get());
    if (code != SQLITE_DONE)
        return code;
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return a.sum != b.sum ? a.sum < b.sum : a.id < b.id;
    });
    for (size_t sum = 0; sum < sums.size(); ++sum) {
        if (disordered[sum])
            sums[sum] = 0;
    }
    for (const Row &row : rows)
        sums[row.sum] += row.value;
    return SQLITE_DONE;
}

std::vector<QByteArray> utf8Texts(const QStringList &texts)
{
    std::vector<QByteArray> bytes;
    bytes.reserve(size_t(texts.size()));
    for (const QString &text : texts)
        bytes.push_back(text.toUtf8());
    return bytes;
}

// Prepares a statement of addRows()'s shape, binds it and adds its rows into `count` sums:
// the sums, or nothing and the reason in `error`; nothing and no reason when whileReading
// stopped it.
std::optional<std::vector<double>> runSums(sqlite3 *db, const QString &path, const QString &sql,
                                           const std::function<void(SqliteStatement &)> &bind,
                                           const QStringList &values, size_t count,
                                           const std::function<bool()> &whileReading,
                                           QString &error)
{
    SqliteStatement statement(db, sql);
    if (!statement.isValid()) {
        error = sqliteFailure(statement.prepareCode(), path);
        return std::nullopt;
    }
    if (bind)
        bind(statement);
    std::vector<double> sums(count, 0.0);
    const ProgressCalls progressCalls(db, whileReading);
    if (const int code = addRows(statement, utf8Texts(values), sums); code != SQLITE_DONE) {
        if (!progressCalls.stopped())
            error = sqliteFailure(code, path);
        return std::nullopt;
    }
    return sums;
}

} // namespace

std::optional<std::vector<std::vector<double>>>
TableDatabase::sumsByPrefix(const QString &prefixField, const QStringList &prefixes,
                            const QString &splitField, const QStringList &values,
                            const QString &numberField, const std::function<bool()> &whileReading)
{
    Database *database = currentOrFail();
    if (database == nullptr)
        return std::nullopt;
    QString error;
    const int prefix =
        typedPosition(database->fields, prefixField, FieldDefinition::Type::Text, error);
    const auto columns =
        prefix == 0 ? std::nullopt : sumColumns(database->fields, splitField, numberField, error);
    if (!columns) {
        fail(error);
        return std::nullopt;
    }
    std::vector<std::vector<double>> sums(size_t(prefixes.size()),
                                          std::vector<double>(size_t(values.size()), 0.0));
    if (prefixes.isEmpty())
        return sums;
    const auto bindPrefixes = [&prefixes](SqliteStatement &statement) {
        for (int group = 0; group < prefixes.size(); ++group) {
            const QByteArray bytes = prefixes[group].toUtf8();
            statement.bindText(2 * group + 1, bytes);
            statement.bindText(2 * group + 2, prefixUpperBound(bytes));
        }
    };
    const auto flat =
        runSums(database->connection.get(), database->path,
                prefixSumsQuery(prefix, database->fields[prefix - 1].indexed, int(prefixes.size()),
                                columns->split, columns->number),
                bindPrefixes, values, size_t(prefixes.size() * values.size()), whileReading, error);
    if (!flat) {
        if (!error.isEmpty())
            fail(error);
        return std::nullopt;
    }
    for (size_t group = 0; group < sums.size(); ++group)
        std::copy_n(flat->begin() + qsizetype(group) * values.size(), values.size(),
                    sums[group].begin());
    return sums;
}

std::optional<std::vector<double>>
TableDatabase::sumsByValue(const QString &splitField, const QStringList &values,
                           const QString &numberField, const std::function<bool()> &whileReading)
{
    Database *database = currentOrFail();
    if (database == nullptr)
        return std::nullopt;
    QString error;
    std::optional<std::vector<double>> sums;
    if (const auto columns = sumColumns(database->fields, splitField, numberField, error))
        sums = runSums(database->connection.get(), database->path,
                       valueSumsQuery(columns->split, columns->number), {}, values,
                       size_t(values.size()), whileReading, error);
    if (!sums && !error.isEmpty())
        fail(error);
    return sums;
}

bool TableDatabase::removeCurrent()
{
    return purgeMarked(true);
}

QVariant TableDatabase::SelectedRow::value(int position) const
{
    if (position < 1 || position > m_fields.size())
        return {};
    if (m_fields[position - 1].type == FieldDefinition::Type::Number)
        return number(position);
    const QByteArrayView bytes = utf8(position);
    return QString::fromUtf8(bytes.data(), bytes.size());
}

QByteArrayView TableDatabase::SelectedRow::utf8(int position) const
{
    // Column 0 is the id.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, position));
    return {bytes, sqlite3_column_bytes(m_statement, position)};
}

double TableDatabase::SelectedRow::number(int position) const
{
    return sqlite3_column_double(m_statement, position);
}

bool TableDatabase::selectRecords(const std::vector<FieldTest> &tests, const RowTaker &take,
                                  const std::function<bool()> &whileReading)
{
    Database *database = refreshedCurrent(false);
    if (database == nullptr)
        return false;
    // Parameters in test order, the texts of a OneOf test one after another; the shape of the
    // statement (field, kind and count of texts of each test) finds it prepared.
    QStringList parameters;
    std::vector<int> shape;
    bool inFileOrder = true;
    for (const FieldTest &test : tests) {
        const int position = database->positionOf(test.field);
        if (position == 0)
            return fail(u"没有名为“%1”的字段"_s.arg(test.field));
        if (test.kind != FieldTest::Kind::Contains &&
            database->fields[position - 1].type != FieldDefinition::Type::Text)
            return fail(u"字段“%1”不是文本字段，不能按文本查找"_s.arg(test.field));
        shape.push_back(position * 4 + int(test.kind));
        if (test.kind != FieldTest::Kind::OneOf) {
            parameters.append(test.text);
            continue;
        }
        shape.push_back(int(test.texts.size()));
        parameters.append(test.texts);
        inFileOrder = inFileOrder && test.texts.isEmpty();
    }
    const auto statementText = [&] {
        QStringList columns{u"id"_s};
        for (int position = 1; position <= database->fieldCount(); ++position)
            columns.append(column(position));
        QStringList conditions;
        QString order = u"id"_s;
        int parameter = 0;
        for (const FieldTest &test : tests) {
            const QString name = column(database->positionOf(test.field));
            switch (test.kind) {
            case FieldTest::Kind::Contains:
                conditions.append(
                    u"%1(%2, ?%3)"_s.arg(QLatin1StringView(TextSearch::containsFunction), name)
                        .arg(++parameter));
                break;
            case FieldTest::Kind::Equals:
                conditions.append(u"%1 = ?%2"_s.arg(name).arg(++parameter));
                break;
            case FieldTest::Kind::OneOf: {
                if (test.texts.isEmpty()) {
                    conditions.append(u"0"_s);
                    break;
                }
                QStringList members;
                QString rank = u"CASE "_s + name;
                for (qsizetype i = 0; i < test.texts.size(); ++i) {
                    members.append(u"?%1"_s.arg(++parameter));
                    rank += u" WHEN ?%1 THEN %1"_s.arg(parameter);
                }
                conditions.append(u"%1 IN (%2)"_s.arg(name, members.join(u", "_s)));
                if (order == u"id"_s)
                    order = rank + u" END, id"_s;
                break;
            }
            }
        }
        QString sql = u"SELECT %1 FROM records"_s.arg(columns.join(u", "_s));
        if (!conditions.isEmpty())
            sql += u" WHERE "_s + conditions.join(u" AND "_s);
        return sql + u" ORDER BY "_s + order;
    };

    // A selection started while another of the same shape is still being read gets its own.
    SqliteStatement ownStatement;
    auto found = database->selections.find(shape);
    if (found == database->selections.end() || sqlite3_stmt_busy(found->second.get())) {
        SqliteStatement prepared(database->connection.get(), statementText());
        if (!prepared.isValid())
            return fail(database->failure(prepared.prepareCode()));
        if (found == database->selections.end())
            found = database->selections.emplace(shape, std::move(prepared)).first;
        else
            ownStatement = std::move(prepared);
    }
    SqliteStatement &statement = ownStatement.isValid() ? ownStatement : found->second;
    ResetLater resetLater(statement);
    for (int i = 0; i < parameters.size(); ++i)
        statement.bind(i + 1, parameters[i]);

    // The ids were refreshed above, and the statement's read lock keeps other connections from
    // changing the file while it runs.
    const QList<FieldDefinition> fields = database->fields;
    const SelectedRow row(statement.get(), fields);
    const ProgressCalls progressCalls(database->connection.get(), whileReading);
    std::size_t next = 0; // in file order, where the next id is looked for
    int code;
    while ((code = statement.step()) == SQLITE_ROW) {
        const std::vector<sqlite3_int64> &ids = database->ids;
        const sqlite3_int64 id = statement.int64(0);
        // In file order the id is mostly the very next one.
        const auto from = ids.begin() + qsizetype(inFileOrder ? std::min(next, ids.size()) : 0);
        const auto at =
            from != ids.end() && *from == id ? from : std::lower_bound(from, ids.end(), id);
        if (at == ids.end() || *at != id) {
            statement.reset();
            const QString error = database->loadIds();
            database->current = std::min(database->current, database->recordCount());
            return fail(error.isEmpty() ? u"数据库文件已被其他程序改动，记录已重新编号：%1"_s.arg(
                                              native(database->path))
                                        : error);
        }
        next = std::size_t(at - ids.begin()) + 1;
        if (!take(int(next), row))
            return true;
    }
    if (code != SQLITE_DONE && !progressCalls.stopped())
        return fail(database->failure(code));
    return true;
}

QString TableDatabase::lastError() const
{
    return m_lastError;
}
