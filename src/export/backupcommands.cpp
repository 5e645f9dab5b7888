#include "export/backupcommands.h"

#include <QCoreApplication>

#include "export/ledgerbackup.h"
#include "ledger/ledgerstore.h"
#include "ledger/usersession.h"
#include "platform/appcontext.h"
#include "platform/config.h"
#include "platform/databaseuse.h"
#include "platform/dialogs.h"
#include "platform/widgets/longpass.h"
#include "platform/tabledatabase.h"

using namespace Qt::StringLiterals;

namespace {

// Backups are saved to and restored from the folder where one was last chosen.
QString backupFolder(const AppContext &context)
{
    return Config::folder(context, Config::backupFolderKey);
}

Dialogs::FileRequest backupFileRequest(const UserSession &session, Dialogs::FileRequest::Kind kind,
                                       const QString &title, const QString &folder)
{
    Dialogs::FileRequest request;
    request.kind = kind;
    request.title = title;
    request.fileName = session.userName() + u"_BAK.mbk"_s;
    request.filter = u"备份文件 (*.mbk);;所有文件 (*)"_s;
    request.folder = folder;
    request.defaultSuffix = u"mbk"_s;
    return request;
}

// Checking a large backup takes a while: the busy cursor shows meanwhile, and the window paints.
LedgerBackup::Restore::Check prepareShowingBusy(LedgerBackup::Restore &restore,
                                                const QString &backupPath)
{
    // User input waits: the main window's commands are not locked during the check.
    const LongPass busy(nullptr, {});
    return restore.prepare(
        backupPath, [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

} // namespace

BackupCommands::BackupCommands(AppContext &context, const UserSession &session, QWidget *parent)
    : m_context(context), m_session(session), m_parent(parent)
{}

void BackupCommands::backUp()
{
    Dialogs &dialogs = m_context.dialogs;
    if (LedgerStore(m_context.database).recordCount() == 0) {
        dialogs.message(m_parent, u"没有能够导出的数据！"_s, Dialogs::Icon::Error);
        return;
    }
    const Dialogs::FileResult chosen = dialogs.file(
        m_parent, backupFileRequest(m_session, Dialogs::FileRequest::Kind::Save,
                                    u"请选择备份数据的保存路径！"_s, backupFolder(m_context)));
    if (!chosen.confirmed)
        return;
    Config::rememberFolder(m_context, Config::backupFolderKey, chosen.path);
    const Outcome copied = LedgerBackup::backUp(m_session, chosen.path);
    if (copied)
        dialogs.message(m_parent, u"备份成功！！"_s, Dialogs::Icon::Information);
    else
        dialogs.message(m_parent, copied.error(), Dialogs::Icon::Error);
}

void BackupCommands::restore()
{
    Dialogs &dialogs = m_context.dialogs;
    const Dialogs::FileResult chosen = dialogs.file(
        m_parent, backupFileRequest(m_session, Dialogs::FileRequest::Kind::Open,
                                    u"请选择需要恢复数据的路径！"_s, backupFolder(m_context)));
    if (!chosen.confirmed)
        return;
    Config::rememberFolder(m_context, Config::backupFolderKey, chosen.path);

    LedgerBackup::Restore restore(m_context.database, m_session);
    const LedgerBackup::Restore::Check check = prepareShowingBusy(restore, chosen.path);
    switch (check) {
    case LedgerBackup::Restore::Check::Usable:
        break;
    case LedgerBackup::Restore::Check::NotTheUsersBackup:
        dialogs.message(m_parent, u"不是当前用户的备份数据！！"_s, Dialogs::Icon::Error);
        return;
    case LedgerBackup::Restore::Check::Damaged:
    case LedgerBackup::Restore::Check::Failed:
        dialogs.message(m_parent, restore.error(), Dialogs::Icon::Error);
        return;
    }
    if (dialogs.message(m_parent, u"恢复后将覆盖所有数据！！请确认恢复该备份？？"_s,
                        Dialogs::Icon::Question, Dialogs::Buttons::OkCancel) != Dialogs::Answer::Ok)
        return;
    const Outcome replaced = restore.replace();
    if (replaced)
        dialogs.message(m_parent, u"数据恢复成功！！"_s, Dialogs::Icon::Information);
    else
        dialogs.message(m_parent, replaced.error(), Dialogs::Icon::Error);
}
