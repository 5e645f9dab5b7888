#include "ledger/usersession.h"

#include "ledger/defaultitems.h"
#include "platform/files.h"
#include "ledger/ledgerstore.h"
#include "platform/tabledatabase.h"

UserSession::UserSession(const QString &databaseDir, const QString &userName)
    : m_userName(userName), m_files(UserFiles::of(databaseDir, userName))
{}

const QString &UserSession::itemsPath(RecordKind kind) const
{
    return kind == RecordKind::Expense ? m_files.expenseItems : m_files.incomeItems;
}

bool UserSession::openUserFiles(TableDatabase &database) const
{
    // A missing list is written anew without a word; the user sees the default items.
    if (!Files::fileExists(m_files.expenseItems))
        Files::writeAll(m_files.expenseItems, DefaultItems::expenseFile());
    if (!Files::fileExists(m_files.incomeItems))
        Files::writeAll(m_files.incomeItems, DefaultItems::incomeFile());

    if (!Files::fileExists(m_files.ledger))
        LedgerStore::createFile(database, m_files.ledger, m_userName);
    return database.open(m_files.ledger, LedgerStore::alias, LedgerStore::password(m_userName)) &&
           database.makeCurrent(LedgerStore::alias);
}
