#pragma once

#include <QString>

class TableDatabase;

// Opens a file under an alias and leaves it open, without making it the current database: the
// one that was current stays so (with none current, the opened one becomes current, as the
// engine does). For a store kept open between uses, each of which goes through DatabaseUse.
bool openKeepingCurrent(TableDatabase &database, const QString &path, const QString &alias,
                        const QString &password);

// Works on one open database for as long as it lives: makes its alias current, and on leaving
// makes current again the database that was (when it is still open). The engine's "current
// database" never leaks from one caller to the next through it.
class DatabaseUse
{
public:
    DatabaseUse(TableDatabase &database, const QString &alias);
    ~DatabaseUse();
    DatabaseUse(const DatabaseUse &) = delete;
    DatabaseUse &operator=(const DatabaseUse &) = delete;

    // False when the alias is not open; the engine's lastError() then says so.
    explicit operator bool() const { return m_ok; }
    TableDatabase &database() const { return m_database; }

private:
    TableDatabase &m_database;
    QString m_previous;
    bool m_ok;
};

// Opens a file under an alias for as long as it lives, as DatabaseUse does with an open one, and
// closes it again on leaving. For a file looked at or filled once: a backup being checked, an
// export's table.
class ScopedDatabase
{
public:
    ScopedDatabase(TableDatabase &database, const QString &path, const QString &alias,
                   const QString &password);
    ~ScopedDatabase();
    ScopedDatabase(const ScopedDatabase &) = delete;
    ScopedDatabase &operator=(const ScopedDatabase &) = delete;

    // False when the file could not be opened; the engine's lastError() then says why.
    explicit operator bool() const { return m_ok; }
    TableDatabase &database() const { return m_database; }

private:
    TableDatabase &m_database;
    QString m_alias;
    QString m_previous;
    bool m_ok;
};
