#pragma once

struct AppContext;
class QWidget;
class UserSession;

// The main window's 备份 and 恢复 commands: the dialogs and messages around LedgerBackup.
// The session's ledger is open and current before and after each command.
class BackupCommands
{
public:
    BackupCommands(AppContext &context, const UserSession &session, QWidget *parent);

    void backUp();
    void restore();

private:
    AppContext &m_context;
    const UserSession &m_session;
    QWidget *m_parent;
};
