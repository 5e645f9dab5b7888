#include "tabledatabase.h"

#include "files.h"
#include "tabledatabase_sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;
using namespace TableDatabaseSql;

namespace {

// Rows fetched by one statement: few after a jump, doubling while records are read in order.
constexpr int jumpBlockRows = 1;
constexpr int maxBlockRows = 256;
constexpr int busyTimeoutMs = 2000;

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

// One prepared statement; reset after every use so that no read transaction stays open.
class Statement
{
public:
    Statement() = default;
    Statement(sqlite3 *db, const QString &sql)
    {
        const QByteArray text = sql.toUtf8();
        m_code = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(Statement &&other) noexcept
        : m_statement(std::exchange(other.m_statement, nullptr)), m_code(other.m_code)
    {}
    Statement &operator=(Statement &&other) noexcept
    {
        std::swap(m_statement, other.m_statement);
        std::swap(m_code, other.m_code);
        return *this;
    }

    bool isValid() const { return m_statement != nullptr; }
    int prepareCode() const { return m_code; }
    sqlite3_stmt *get() const { return m_statement; }

    void bindText(int index, const QByteArray &utf8)
    {
        sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, const QString &text) { bindText(index, text.toUtf8()); }
    void bind(int index, double value) { sqlite3_bind_double(m_statement, index, value); }
    void bind(int index, sqlite3_int64 value) { sqlite3_bind_int64(m_statement, index, value); }
    void bindValue(int index, const QVariant &value)
    {
        if (value.typeId() == QMetaType::Double)
            bind(index, value.toDouble());
        else
            bind(index, value.toString());
    }
    int step() { return sqlite3_step(m_statement); }
    sqlite3_int64 int64(int column) const { return sqlite3_column_int64(m_statement, column); }
    QString text(int column) const
    {
        const auto *bytes =
            reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
    }
    double real(int column) const { return sqlite3_column_double(m_statement, column); }
    // Runs a statement that returns no rows; the result code of the step.
    int run()
    {
        const int code = step();
        reset();
        return code == SQLITE_ROW ? SQLITE_DONE : code;
    }
    void reset()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }

private:
    sqlite3_stmt *m_statement = nullptr;
    int m_code = SQLITE_OK;
};

// Resets a statement at the end of a scope, however it is left.
class ResetLater
{
public:
    explicit ResetLater(Statement &statement) : m_statement(statement) {}
    ~ResetLater() { m_statement.reset(); }
    ResetLater(const ResetLater &) = delete;
    ResetLater &operator=(const ResetLater &) = delete;

private:
    Statement &m_statement;
};

class Connection
{
public:
    Connection() = default;
    ~Connection() { sqlite3_close_v2(m_db); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens an existing file (or creates one) and gives it the key; nothing is read yet.
    int open(const QString &path, const QString &password, bool create)
    {
        const QByteArray name = QFile::encodeName(path);
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        int code = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
        if (code != SQLITE_OK)
            return code;
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, busyTimeoutMs);
        if (!password.isEmpty()) {
            const QByteArray key = password.toUtf8();
            code = sqlite3_key(m_db, key.constData(), int(key.size()));
        }
        return code;
    }
    int exec(const QString &sql)
    {
        return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    sqlite3 *get() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// Runs the settings every connection needs: a change is durable when it returns. EXTRA also
// syncs the folder after the journal is deleted, so a commit survives a power cut as well.
int applyDurability(Connection &connection)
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

QString insertQuery(int fieldCount)
{
    QStringList columns;
    QStringList parameters;
    for (int position = 1; position <= fieldCount; ++position) {
        columns.append(column(position));
        parameters.append(u"?%1"_s.arg(position));
    }
    return u"INSERT INTO records (%1) VALUES (%2)"_s.arg(columns.join(u", "_s),
                                                         parameters.join(u", "_s));
}

QVariant blankValue(const FieldDefinition &field)
{
    return field.type == FieldDefinition::Type::Number ? QVariant(0.0) : QVariant(QString());
}

} // namespace

struct TableDatabase::Database
{
    Connection connection; // first member: closed after every statement is finalized
    QString path;
    QString canonicalPath;
    bool encrypted = false;
    QList<FieldDefinition> fields;
    QHash<QString, int> positions;  // field name → position
    std::vector<sqlite3_int64> ids; // record number n is ids[n - 1]
    int current = 0;
    sqlite3_int64 dataVersion = 0;

    // Records cacheFirst + 1 … cacheFirst + cacheRows as the file gives them, fieldCount cells
    // each; a text becomes a QString only when it is read.
    struct Cell
    {
        double number = 0;
        size_t offset = 0; // into texts
        int length = 0;
    };
    int cacheFirst = 0;
    int cacheRows = 0;
    int blockRows = jumpBlockRows;
    std::vector<Cell> cells;
    std::string texts;

    Statement selectBlock;
    Statement insert;
    Statement markDeleted;
    Statement readDataVersion;
    std::map<int, Statement> matching; // by the shape of the search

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
    QString loadIds();
    QString refreshIfChanged();
    QString fetch(int index);
    QString ensureCached(int index) { return isCached(index) ? QString() : fetch(index); }
    bool isCached(int index) const { return index >= cacheFirst && index < cacheFirst + cacheRows; }
    Cell &cell(int index, int position)
    {
        return cells[size_t(index - cacheFirst) * size_t(fieldCount()) + size_t(position - 1)];
    }
    QVariant cached(int index, int position) const
    {
        const Cell &found = const_cast<Database *>(this)->cell(index, position);
        if (fields[position - 1].type == FieldDefinition::Type::Number)
            return found.number;
        return QString::fromUtf8(texts.data() + found.offset, found.length);
    }
    void updateCached(int index, int position, const QVariant &stored)
    {
        if (!isCached(index))
            return;
        Cell &changed = cell(index, position);
        if (fields[position - 1].type == FieldDefinition::Type::Number) {
            changed.number = stored.toDouble();
            return;
        }
        const QByteArray bytes = stored.toString().toUtf8();
        changed.offset = texts.size();
        changed.length = int(bytes.size());
        texts.append(bytes.constData(), size_t(bytes.size()));
    }
    void dropCache() { cacheRows = 0; }
    QString storedValue(int position, const QVariant &value, QVariant &stored) const;
    QString failure(int code) const { return sqliteFailure(code, path); }
    QString invalidFile() const
    {
        return u"密码错误或不是有效的数据库文件：%1"_s.arg(native(path));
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
    Statement version(connection.get(), u"PRAGMA user_version"_s);
    if (!version.isValid())
        return version.prepareCode() == SQLITE_NOTADB ? invalidFile()
                                                      : failure(version.prepareCode());
    code = version.step();
    if (code != SQLITE_ROW)
        return (code & 0xff) == SQLITE_NOTADB ? invalidFile() : failure(code);
    if (version.int64(0) != formatVersion)
        return invalidFile();
    version.reset();
    // Searches compare texts as UTF-8 bytes: a file in another text encoding would answer wrongly.
    Statement encoding(connection.get(), u"PRAGMA encoding"_s);
    if (encoding.step() != SQLITE_ROW || encoding.text(0) != u"UTF-8"_s)
        return invalidFile();
    encoding.reset();
    code = applyDurability(connection);
    if (code != SQLITE_OK)
        return failure(code);

    Statement list(
        connection.get(),
        u"SELECT position, name, type, maxLength, indexed FROM fields ORDER BY position"_s);
    if (!list.isValid())
        return invalidFile();
    while ((code = list.step()) == SQLITE_ROW) {
        FieldDefinition field;
        field.name = list.text(1);
        field.type = list.text(2) == u"number"_s ? FieldDefinition::Type::Number
                                                 : FieldDefinition::Type::Text;
        field.maxLength = int(list.int64(3));
        field.indexed = list.int64(4) != 0;
        if (list.int64(0) != fields.size() + 1 || field.name.isEmpty() ||
            positions.contains(field.name))
            return invalidFile();
        fields.append(field);
        positions.insert(field.name, int(fields.size()));
    }
    if (code != SQLITE_DONE)
        return failure(code);
    if (fields.isEmpty())
        return invalidFile();

    selectBlock = Statement(connection.get(), blockQuery(fieldCount()));
    insert = Statement(connection.get(), insertQuery(fieldCount()));
    markDeleted = Statement(connection.get(), u"UPDATE records SET deleted = 1 WHERE id = ?1"_s);
    readDataVersion = Statement(connection.get(), u"PRAGMA data_version"_s);
    if (!selectBlock.isValid() || !insert.isValid() || !markDeleted.isValid() ||
        !readDataVersion.isValid())
        return invalidFile();
    if (readDataVersion.step() == SQLITE_ROW)
        dataVersion = readDataVersion.int64(0);
    readDataVersion.reset();
    const QString error = loadIds();
    if (error.isEmpty())
        current = ids.empty() ? 0 : 1;
    return error;
}

QString TableDatabase::Database::loadIds()
{
    // The narrow index holds every id at a fraction of the table's pages.
    Statement all(connection.get(), u"SELECT id FROM records INDEXED BY records_order"_s);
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
    dropCache();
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
    const bool inOrder = cacheRows > 0 && index == cacheFirst + cacheRows;
    blockRows = inOrder ? std::min(blockRows * 2, maxBlockRows) : jumpBlockRows;
    if (index < 0 || index >= recordCount())
        return u"记录号 %1 超出范围（共 %2 条记录）"_s.arg(index + 1).arg(recordCount());
    const int rows = std::min(blockRows, recordCount() - index);
    const int width = fieldCount();
    cacheRows = 0;
    cells.resize(size_t(rows) * size_t(width));
    texts.clear();
    sqlite3_stmt *statement = selectBlock.get();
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
        Cell *cell = cells.data() + size_t(row) * size_t(width);
        for (int position = 1; position <= width; ++position, ++cell) {
            if (fields[position - 1].type == FieldDefinition::Type::Number) {
                cell->number = sqlite3_column_double(statement, position);
            } else {
                const auto *bytes =
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, position));
                cell->length = sqlite3_column_bytes(statement, position);
                cell->offset = texts.size();
                texts.append(bytes, size_t(cell->length));
            }
        }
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
    cacheFirst = index;
    cacheRows = rows;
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
        return u"字段“%1”的内容超过 %2 个字符"_s.arg(field.name).arg(field.maxLength);
    stored = text;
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
                   ? m_database.cached(m_index, position)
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
    // Built beside the target and copied over it, so a failure leaves the old file whole.
    QTemporaryFile building(QFileInfo(path).absolutePath() + u"/.creating-XXXXXX"_s);
    if (!building.open())
        return fail(cannotCreate);
    building.close();
    {
        Connection connection;
        int code = connection.open(building.fileName(), password, true);
        if (code == SQLITE_OK)
            code = applyDurability(connection);
        if (code != SQLITE_OK)
            return fail(cannotCreate);

        QStringList columns{u"id INTEGER PRIMARY KEY AUTOINCREMENT"_s,
                            u"deleted INTEGER NOT NULL DEFAULT 0"_s};
        QStringList schema{
            u"CREATE TABLE fields (position INTEGER PRIMARY KEY, name TEXT NOT NULL, "
            "type TEXT NOT NULL, maxLength INTEGER NOT NULL, indexed INTEGER NOT NULL)"_s};
        for (int position = 1; position <= fields.size(); ++position) {
            const bool number = fields[position - 1].type == FieldDefinition::Type::Number;
            columns.append(column(position) + (number ? u" REAL NOT NULL DEFAULT 0"_s
                                                      : u" TEXT NOT NULL DEFAULT ''"_s));
        }
        schema.append(u"CREATE TABLE records (%1)"_s.arg(columns.join(u", "_s)));
        schema.append(u"CREATE INDEX records_order ON records (deleted)"_s);
        for (int position = 1; position <= fields.size(); ++position) {
            if (!fields[position - 1].indexed)
                continue;
            QString indexed = column(position);
            for (int next = position + 1; next <= fields.size(); ++next) {
                if (fields[next - 1].indexed &&
                    fields[next - 1].type == FieldDefinition::Type::Text) {
                    indexed += u", "_s + column(next);
                    break;
                }
            }
            schema.append(u"CREATE INDEX %1 ON records (%2)"_s.arg(indexName(position), indexed));
        }
        schema.append(u"PRAGMA user_version = %1"_s.arg(formatVersion));

        code = connection.exec(u"BEGIN IMMEDIATE"_s);
        for (const QString &sql : std::as_const(schema)) {
            if (code == SQLITE_OK)
                code = connection.exec(sql);
        }
        if (code == SQLITE_OK) {
            Statement add(connection.get(), u"INSERT INTO fields VALUES (?1, ?2, ?3, ?4, ?5)"_s);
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
        if (code != SQLITE_OK)
            return fail(cannotCreate);
    }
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
    if (!Files::copyOver(building.fileName(), path))
        return fail(cannotCreate);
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
    return database->cached(index, position);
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
    std::vector<sqlite3_int64> added;
    added.reserve(records.size());
    QString error;
    for (const QList<QVariant> &values : records) {
        if (values.size() != database->fieldCount()) {
            error =
                u"记录需要 %1 个值，给出了 %2 个"_s.arg(database->fieldCount()).arg(values.size());
            break;
        }
        for (int position = 1; position <= database->fieldCount() && error.isEmpty(); ++position) {
            QVariant stored;
            error = database->storedValue(position, values[position - 1], stored);
            if (error.isEmpty())
                database->insert.bindValue(position, stored);
        }
        if (!error.isEmpty()) {
            database->insert.reset();
            break;
        }
        if (const int code = database->insert.run(); code != SQLITE_DONE) {
            error = database->failure(code);
            break;
        }
        added.push_back(sqlite3_last_insert_rowid(db));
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
    Statement update(database->connection.get(),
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
        database->updateCached(index, position, stored);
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
    Database *database = refreshedCurrent(false);
    if (database == nullptr)
        return false;
    Connection &connection = database->connection;
    int code = connection.exec(u"BEGIN IMMEDIATE"_s);
    if (code != SQLITE_OK)
        return fail(database->failure(code));
    std::vector<sqlite3_int64> removed;
    {
        Statement marked(connection.get(), u"SELECT id FROM records WHERE deleted = 1"_s);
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
    std::erase_if(database->ids, [&removed](sqlite3_int64 id) {
        return std::binary_search(removed.begin(), removed.end(), id);
    });
    database->dropCache();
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
        Statement statement(database->connection.get(),
                            matchingQuery(position, indexed, prefix, second));
        if (!statement.isValid()) {
            fail(database->failure(statement.prepareCode()));
            return {};
        }
        found = database->matching.emplace(key, std::move(statement)).first;
    }
    Statement &statement = found->second;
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

QString TableDatabase::lastError() const
{
    return m_lastError;
}
