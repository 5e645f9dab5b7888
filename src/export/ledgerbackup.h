#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "platform/outcome.h"

class QTemporaryFile;
class TableDatabase;
class UserSession;

// Backup and restore of the user's ledger. A backup is a byte copy of the ledger file, so it
// opens only with the user's ledger password.
namespace LedgerBackup {

// Copies the ledger to `target`, replacing a file there only with the complete copy.
Outcome backUp(const UserSession &session, const QString &target);

// Replaces the ledger with a backup in two steps, so that the user can be asked in between.
// The ledger stays open until replace(); whatever happens, it is open and current afterwards.
class Restore
{
public:
    enum class Check
    {
        Usable,
        // Not a ledger that opens with the user's password: another user's backup, a plain
        // database, an empty or a garbled file.
        NotTheUsersBackup,
        // The user's backup, but damaged: a page that cannot be read, an index that does not
        // agree with its table. error() says so.
        Damaged,
        // The copy beside the ledger could not be made; error() says why.
        Failed,
    };

    Restore(TableDatabase &database, const UserSession &session);
    ~Restore();

    // Copies the backup beside the ledger and checks the copy, whole. The ledger is not
    // touched. `whileChecking` is called now and then while the check reads the copy.
    Check prepare(const QString &backupPath, const std::function<void()> &whileChecking = {});
    // Puts the checked copy in place of the ledger and opens it. On failure the previous
    // ledger is open again and the outcome says what failed.
    Outcome replace();
    const QString &error() const { return m_error; }

    // The check prepare() makes of its copy: the file opens with the password, holds a
    // ledger's fields and is sound throughout (SQLite's integrity check, which also finds an
    // index that does not agree with its table). Never Failed.
    static Check checkFile(TableDatabase &database, const QString &path, const QString &password,
                           const std::function<void()> &whileChecking = {});

private:
    // Opens the ledger under its alias again; adds the engine's reason to `failure` if not.
    Outcome reopen(const QString &failure);

    TableDatabase &m_database;
    const UserSession &m_session;
    std::unique_ptr<QTemporaryFile> m_copy;
    QString m_error;
};

} // namespace LedgerBackup
