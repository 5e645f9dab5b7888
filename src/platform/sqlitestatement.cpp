/*
 * Wraps one prepared statement, which it owns: preparing keeps its result code, moves hand the
 * statement over, and the destructor finalizes it.
 */
#include "platform/sqlitestatement.h"

#include <utility>

SqliteStatement::SqliteStatement(sqlite3 *db, const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    m_code = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_statement, nullptr);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

// The moved-from object keeps no statement, so its destructor finalizes nothing.
SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr)), m_code(other.m_code)
{}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    // The old statement goes to other and is finalized when other is destroyed.
    std::swap(m_statement, other.m_statement);
    std::swap(m_code, other.m_code);
    return *this;
}

void SqliteStatement::bindValue(int index, const QVariant &value)
{
    if (value.typeId() == QMetaType::Double)
        bind(index, value.toDouble());
    else
        bind(index, value.toString());
}

int SqliteStatement::run()
{
    const int code = step();
    reset();
    return code == SQLITE_ROW ? SQLITE_DONE : code;
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_statement);
    // Leaves every parameter unbound for the next use.
    sqlite3_clear_bindings(m_statement);
}
