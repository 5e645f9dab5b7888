#pragma once

#include <QString>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

// One connection to a database file, keyed with the engine's cipher settings.
class SqliteConnection
{
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // Opens an existing file (or creates one) and gives it the key and the cipher settings
    // (none for an empty password); nothing is read yet. The SQLite result code.
    int open(const QString &path, const QString &password, bool create);
    int exec(const QString &sql);
    // Makes every change durable when it returns: the journal is a file deleted at commit, and
    // EXTRA also syncs the folder after that, so a commit survives a power cut as well.
    int makeDurable();
    // Gives up durability: nothing is synced and the journal stays in memory.
    int makeScratch();
    sqlite3 *get() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};
