#pragma once

#include <functional>

#include "platform/outcome.h"

struct AppContext;
class QWidget;
class UserSession;

// The main window's 备份 and 恢复 commands, and the automatic backup when the user leaves: the
// dialogs and messages around LedgerBackup and AutomaticBackup. The session's ledger is open and
// current before and after each command.
class BackupCommands
{
public:
    BackupCommands(AppContext &context, const UserSession &session, QWidget *parent);

    void backUp();
    // Keeps a copy of the ledger as it was before the restore, among the automatic backups.
    void restore();
    // The automatic backup at logout or exit, when one is due. A failure is told, once, and the
    // user leaves all the same. `tell` hears what the backup is doing while it runs, and an
    // empty text once it is over, before any failure is told.
    void backUpOnLeaving(const std::function<void(const QString &doing)> &tell = {});

private:
    Outcome writeAutomaticBackup(const QString &path);

    AppContext &m_context;
    const UserSession &m_session;
    QWidget *m_parent;
};
