/*
 * Opens and sets up one encrypted SQLite connection: open() opens the file, turns on extended
 * result codes and a busy timeout, silences cipher logging, then for a non-empty password keys the
 * handle and runs each cipher setting in turn, stopping at the first failure. makeDurable() and
 * makeScratch() switch journal and sync modes afterwards, and the destructor closes the handle.
 */
#include "platform/sqliteconnection.h"

#include <QFile>

#include "platform/tabledatabase_sql.h"

namespace {

constexpr int busyTimeoutMs = 2000;

} // namespace

SqliteConnection::~SqliteConnection()
{
    sqlite3_close_v2(m_db);
}

int SqliteConnection::open(const QString &path, const QString &password, bool create)
{
    const QByteArray name = QFile::encodeName(path);
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    // Even when this fails, the handle it leaves in m_db is closed by the destructor.
    int code = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
    if (code != SQLITE_OK)
        return code;
    sqlite3_extended_result_codes(m_db, 1);
    // A locked database is retried for up to 2000 ms before SQLITE_BUSY comes back.
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    // A wrong password is an ordinary event, answered through lastError(); the cipher would
    // also write it to the terminal.
    exec(QStringLiteral("PRAGMA cipher_log_level = NONE"));
    if (password.isEmpty())
        return SQLITE_OK;
    const QByteArray key = password.toUtf8();
    code = sqlite3_key(m_db, key.constData(), int(key.size()));
    const QStringList settings = TableDatabaseSql::cipherSettings();
    for (const QString &setting : settings) {
        // After the first failing step the remaining settings are skipped, and that failure's code
        // is returned.
        if (code == SQLITE_OK)
            code = exec(setting);
    }
    return code;
}

int SqliteConnection::exec(const QString &sql)
{
    return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
}

int SqliteConnection::makeDurable()
{
    const int code = exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    // Synchronous mode is set only once the journal mode took; otherwise the journal's code is
    // returned.
    return code == SQLITE_OK ? exec(QStringLiteral("PRAGMA synchronous=EXTRA")) : code;
}

int SqliteConnection::makeScratch()
{
    const int code = exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
    return code == SQLITE_OK ? exec(QStringLiteral("PRAGMA synchronous=OFF")) : code;
}
