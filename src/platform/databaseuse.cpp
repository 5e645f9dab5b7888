#include "platform/databaseuse.h"

#include "platform/tabledatabase.h"

namespace {

void makeCurrentAgain(TableDatabase &database, const QString &previous)
{
    // The previous one may have been closed meanwhile; then there is nothing to go back to, and
    // the last error stays the one the caller is about to tell.
    if (database.isOpen(previous))
        database.makeCurrent(previous);
}

} // namespace

bool openKeepingCurrent(TableDatabase &database, const QString &path, const QString &alias,
                        const QString &password)
{
    const QString previous = database.currentAlias();
    if (!database.open(path, alias, password))
        return false;
    if (previous != alias)
        makeCurrentAgain(database, previous);
    return true;
}

DatabaseUse::DatabaseUse(TableDatabase &database, const QString &alias)
    : m_database(database), m_previous(database.currentAlias()), m_ok(database.makeCurrent(alias))
{}

DatabaseUse::~DatabaseUse()
{
    if (m_ok)
        makeCurrentAgain(m_database, m_previous);
}

ScopedDatabase::ScopedDatabase(TableDatabase &database, const QString &path, const QString &alias,
                               const QString &password)
    : m_database(database), m_alias(alias), m_previous(database.currentAlias()),
      m_ok(database.open(path, alias, password))
{}

ScopedDatabase::~ScopedDatabase()
{
    if (m_ok)
        m_database.close(m_alias);
    if (m_previous != m_alias)
        makeCurrentAgain(m_database, m_previous);
}
