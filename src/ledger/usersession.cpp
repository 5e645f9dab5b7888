#include "ledger/usersession.h"

#include <utility>

#include "ledger/defaultitems.h"
#include "ledger/ledgerstore.h"
#include "platform/files.h"
#include "platform/tabledatabase.h"

UserSession::UserSession(const QString &databaseDir, const QString &userName,
                         std::shared_ptr<const FileLock> lock)
    : m_userName(userName), m_files(UserFiles::of(databaseDir, userName)), m_lock(std::move(lock))
{}

const QString &UserSession::itemsPath(RecordKind kind) const
{
    return kind == RecordKind::Expense ? m_files.expenseItems : m_files.incomeItems;
}

Outcome UserSession::writeMissingItemLists() const
{
    // A missing list is written anew without a word; the user sees the default items.
    Outcome result = Outcome::success();
    for (const auto &[path, items] : {std::pair{m_files.expenseItems, DefaultItems::expenseFile()},
                                      {m_files.incomeItems, DefaultItems::incomeFile()}}) {
        if (Files::fileExists(path))
            continue;
        if (Outcome written = Files::writeAll(path, items); !written && result)
            result = std::move(written);
    }
    return result;
}

Outcome UserSession::openLedger(TableDatabase &database) const
{
    // A ledger that cannot be created is reported with the reason, not as a missing file.
    if (!Files::fileExists(m_files.ledger)) {
        if (Outcome created = LedgerStore::createFile(database, m_files.ledger, m_userName);
            !created)
            return created;
    }
    const bool opened =
        database.open(m_files.ledger, LedgerStore::alias, LedgerStore::password(m_userName));
    return Outcome::of(opened, database.lastError());
}
