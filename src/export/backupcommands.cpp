/*
 * Drives the backup and restore commands through the context's dialogs: choosing a file,
 * confirming before data is overwritten, and reporting the outcome. restore checks the chosen file
 * with LedgerBackup::Restore::prepare and asks for confirmation. It then writes a before-restore
 * automatic backup when one is due, and only after that replaces the ledger and clears the
 * session's history. showingBusy wraps each long check so windows keep painting while user input
 * waits. The folder of each chosen file is remembered for the next dialog.
 */
#include "export/backupcommands.h"

#include <QCoreApplication>
#include <QDir>

#include "export/automaticbackup.h"
#include "export/ledgerbackup.h"
#include "ledger/ledgerhistory.h"
#include "ledger/ledgerstore.h"
#include "ledger/usersession.h"
#include "platform/appcontext.h"
#include "platform/config.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/widgets/longpass.h"

using namespace Qt::StringLiterals;

namespace {

// Backups are saved to and restored from the folder where one was last chosen. Before any was
// chosen, a restore opens among the automatic backups once there are any.
QString backupFolder(const AppContext &context, const UserSession &session,
                     Dialogs::FileRequest::Kind kind)
{
    const QString remembered = Config::folder(context, Config::backupFolderKey);
    const QString automatic = AutomaticBackup::folder(context, session.userName());
    // Only opening is redirected; saving always starts in the remembered folder.
    if (kind == Dialogs::FileRequest::Kind::Open && remembered == context.programDirectory &&
        Files::directoryExists(automatic))
        return automatic;
    return remembered;
}

Dialogs::FileRequest backupFileRequest(const AppContext &context, const UserSession &session,
                                       Dialogs::FileRequest::Kind kind, const QString &title)
{
    Dialogs::FileRequest request;
    request.kind = kind;
    request.title = title;
    // Suggested name "<user>_BAK.mbk".
    request.fileName = session.userName() + u"_BAK.mbk"_s;
    request.filter = u"备份文件 (*.mbk);;所有文件 (*)"_s;
    request.folder = backupFolder(context, session, kind);
    request.defaultSuffix = u"mbk"_s;
    return request;
}

// Checking a large ledger or backup takes a while: the busy cursor shows meanwhile, and the
// windows paint. `work` gets what to call now and then while it checks.
template <typename Work> auto showingBusy(Work work)
{
    // User input waits: the main window's commands are not locked during the check.
    const LongPass busy(nullptr, {});
    // The lambda is the `whileChecking` handed to work; it lets paint and timer events run but
    // holds back clicks and keys, and the result is whatever work returns.
    return work([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

} // namespace

BackupCommands::BackupCommands(AppContext &context, const UserSession &session, QWidget *parent)
    : m_context(context), m_session(session), m_parent(parent)
{}

void BackupCommands::backUp()
{
    Dialogs &dialogs = m_context.dialogs;
    // An empty ledger is refused before any file dialog opens.
    if (LedgerStore(m_context.database).recordCount() == 0) {
        dialogs.message(m_parent, u"没有能够导出的数据！"_s, Dialogs::Icon::Error);
        return;
    }
    const Dialogs::FileResult chosen = dialogs.file(
        m_parent, backupFileRequest(m_context, m_session, Dialogs::FileRequest::Kind::Save,
                                    u"请选择备份数据的保存路径！"_s));
    if (!chosen.confirmed)
        return;
    // Remembered as soon as a path is confirmed, even if the backup then fails.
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
        m_parent, backupFileRequest(m_context, m_session, Dialogs::FileRequest::Kind::Open,
                                    u"请选择需要恢复数据的路径！"_s));
    if (!chosen.confirmed)
        return;
    Config::rememberFolder(m_context, Config::backupFolderKey, chosen.path);

    LedgerBackup::Restore restore(m_context.database, m_session);
    // The check runs before the confirmation, so the user is not asked about a file that cannot be
    // restored.
    const LedgerBackup::Restore::Check check = showingBusy(
        [&](const auto &whileChecking) { return restore.prepare(chosen.path, whileChecking); });
    switch (check) {
    case LedgerBackup::Restore::Check::Usable:
        break;
    case LedgerBackup::Restore::Check::NotTheUsersBackup:
        dialogs.message(m_parent, u"不是当前用户的备份数据！！"_s, Dialogs::Icon::Error);
        return;
    case LedgerBackup::Restore::Check::Damaged:
    // Damaged and Failed both show the text restore.error() gives.
    case LedgerBackup::Restore::Check::Failed:
        dialogs.message(m_parent, restore.error(), Dialogs::Icon::Error);
        return;
    }
    if (dialogs.message(m_parent, u"恢复后将覆盖所有数据！！请确认恢复该备份？？"_s,
                        Dialogs::Icon::Question, Dialogs::Buttons::OkCancel) != Dialogs::Answer::Ok)
        return;
    const QString safetyCopy =
        AutomaticBackup::dueBackup(m_context, m_session, AutomaticBackup::Occasion::BeforeRestore);
    bool kept = false;
    if (!safetyCopy.isEmpty()) {
        const Outcome written = writeAutomaticBackup(safetyCopy);
        kept = bool(written);
        // A failed safety copy lets the user go on anyway; cancelling leaves the ledger as it was.
        if (!kept && dialogs.message(m_parent,
                                     u"恢复前无法备份现有的数据：\n"_s + written.error() +
                                         u"\n仍然恢复吗？现有的数据将被覆盖，无法找回。"_s,
                                     Dialogs::Icon::Question,
                                     Dialogs::Buttons::OkCancel) != Dialogs::Answer::Ok)
            return;
    }
    const Outcome replaced = restore.replace();
    if (!replaced) {
        dialogs.message(m_parent, replaced.error(), Dialogs::Icon::Error);
        return;
    }
    // The records the steps name are gone with the ledger they were in.
    m_session.history().clear();
    QString told = u"数据恢复成功！！"_s;
    // The safety copy is named only when it was actually written.
    if (kept)
        told += u"\n恢复前的数据已备份为 %1，需要时可以用“恢复备份”找回。"_s.arg(
            QDir::toNativeSeparators(safetyCopy));
    dialogs.message(m_parent, told, Dialogs::Icon::Information);
}

void BackupCommands::backUpOnLeaving(const std::function<void(const QString &doing)> &tell)
{
    const QString due =
        AutomaticBackup::dueBackup(m_context, m_session, AutomaticBackup::Occasion::Leaving);
    // When nothing is due, `tell` is not called at all.
    if (due.isEmpty())
        return;
    // A large ledger takes seconds to copy and check.
    if (tell)
        tell(u"正在自动备份数据，请稍候……"_s);
    const Outcome written = writeAutomaticBackup(due);
    if (tell)
        tell({});
    // A failure is only warned about; the caller goes on leaving.
    if (!written)
        m_context.dialogs.message(m_parent, u"自动备份没有完成：\n"_s + written.error(),
                                  Dialogs::Icon::Warning);
}

Outcome BackupCommands::writeAutomaticBackup(const QString &path)
{
    // Shared by the safety copy before a restore and the backup on leaving.
    return showingBusy([&](const auto &whileChecking) {
        return AutomaticBackup::write(m_context, m_session, path, whileChecking);
    });
}
