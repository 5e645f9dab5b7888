#pragma once

#include <QString>

#include <memory>

#include "ledger/ledgerhistory.h"
#include "ledger/recordkind.h"
#include "ledger/userfiles.h"
#include "platform/outcome.h"

class FileLock;
class TableDatabase;

// The logged-in user: made by the login, handed to the main window and to every window it
// opens. It names the user's files in the Database folder and opens the user's ledger.
class UserSession
{
public:
    UserSession() = default;
    // The name becomes part of file names: it must have passed the user name check. The lock,
    // when given, is the user's (UserFiles::lock), held for as long as this session or a copy
    // of it lives.
    UserSession(const QString &databaseDir, const QString &userName,
                std::shared_ptr<const FileLock> lock = {});

    const QString &userName() const { return m_userName; }
    const UserFiles &files() const { return m_files; }
    const QString &itemsPath(RecordKind kind) const;

    // Writes each missing item list with the default items. A list that cannot be written
    // stays missing and does not stop the other; the failure says why.
    Outcome writeMissingItemLists() const;
    // Creates a missing ledger (one deleted behind the program's back comes back empty), then
    // opens the ledger under "money" (LedgerStore works on it from there). A failure, with the
    // engine's text, when any of that fails.
    Outcome openLedger(TableDatabase &database) const;

    // The user's changes to the ledger since this login, shared by the copies of the session.
    // The session is handed around read-only; its history is what changes.
    LedgerHistory &history() const { return *m_history; }

private:
    QString m_userName;
    UserFiles m_files;
    std::shared_ptr<const FileLock> m_lock;
    std::shared_ptr<LedgerHistory> m_history = std::make_shared<LedgerHistory>();
};
