#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

// One prepared statement of the table database engine; reset after every use so that no read
// transaction stays open.
class SqliteStatement
{
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3 *db, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;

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
    // A double as a number, anything else as text.
    void bindValue(int index, const QVariant &value);
    int step() { return sqlite3_step(m_statement); }
    sqlite3_int64 int64(int column) const { return sqlite3_column_int64(m_statement, column); }
    QString text(int column) const
    {
        const auto *bytes =
            reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
    }
    double real(int column) const { return sqlite3_column_double(m_statement, column); }
    // Runs a statement that returns no rows; the result code of the step (DONE for a row).
    int run();
    void reset();

private:
    sqlite3_stmt *m_statement = nullptr;
    int m_code = SQLITE_OK;
};

// Resets a statement at the end of a scope, however it is left.
class ResetLater
{
public:
    explicit ResetLater(SqliteStatement &statement) : m_statement(statement) {}
    ~ResetLater() { m_statement.reset(); }
    ResetLater(const ResetLater &) = delete;
    ResetLater &operator=(const ResetLater &) = delete;

private:
    SqliteStatement &m_statement;
};
