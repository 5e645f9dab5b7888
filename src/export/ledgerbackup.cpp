/*
 * Backs up the ledger by copying its file, and restores from a backup in two steps. prepare()
 * copies the backup into a temporary file beside the ledger and checks that copy. replace() swaps
 * the checked copy in with a hard link and a rename, keeping the previous ledger under a second
 * name until the new one opens. m_copy carries the copy from prepare() to replace(); it is reset
 * whenever the check is not Usable. Every failure in replace() after the ledger is closed goes
 * through reopen().
 */
#include "export/ledgerbackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <unistd.h>

#include "ledger/ledgerstore.h"
#include "ledger/usersession.h"
#include "platform/atomicfile.h"
#include "platform/databaseintegrity.h"
#include "platform/databaseuse.h"
#include "platform/files.h"
#include "platform/tabledatabase.h"

using namespace Qt::StringLiterals;

namespace LedgerBackup {

namespace {

const QString checkAlias = u"temp1"_s;
QString restoreFailed(const QString &reason)
{
    return u"数据恢复失败，原来的数据保持不变。\n"_s + reason;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool sameFile(const QString &first, const QString &second)
{
    const QString canonical = QFileInfo(first).canonicalFilePath();
    // A file that does not exist has an empty canonical path, so a new backup target never counts
    // as the ledger itself.
    return !canonical.isEmpty() && canonical == QFileInfo(second).canonicalFilePath();
}

QString cannotCreateBeside(const QString &ledger)
{
    return u"无法在 %1 中创建临时文件。"_s.arg(native(QFileInfo(ledger).absolutePath()));
}

QByteArray systemPath(const QString &path)
{
    return QFile::encodeName(path);
}

// Whether the file opens with the password and holds a ledger's fields.
bool isLedger(TableDatabase &database, const QString &path, const QString &password)
{
    const ScopedDatabase file(database, path, checkAlias, password);
    if (!file)
        return false;
    const QList<FieldDefinition> fields = LedgerStore::fields();
    // The fields must match in count and then by name in order; database positions start at 1, the
    // list at 0.
    if (database.fieldCount() != fields.size())
        return false;
    for (int position = 1; position <= fields.size(); ++position) {
        if (database.fieldName(position) != fields[position - 1].name)
            return false;
    }
    return true;
}

} // namespace

Outcome backUp(const UserSession &session, const QString &target)
{
    // Replacing the open ledger's file would leave the program writing to a removed file.
    if (sameFile(target, session.files().ledger))
        return Outcome::failure(u"不能把备份保存在账本文件本身的位置：%1"_s.arg(native(target)));
    return Files::copyOver(session.files().ledger, target);
}

Restore::Restore(TableDatabase &database, const UserSession &session)
    : m_database(database), m_session(session)
{}

Restore::~Restore() = default;

Restore::Check Restore::prepare(const QString &backupPath,
                                const std::function<void()> &whileChecking)
{
    const QString &ledger = m_session.files().ledger;
    // Named so that one a crash leaves behind is cleared at the next start.
    m_copy = std::make_unique<QTemporaryFile>(Files::creationTemplate(ledger));
    // The temporary file is opened only to create it under a unique name, then closed so that
    // copyOver() can write over it.
    if (!m_copy->open()) {
        m_error = restoreFailed(cannotCreateBeside(ledger));
        m_copy.reset();
        return Check::Failed;
    }
    m_copy->close();
    if (Outcome copied = Files::copyOver(backupPath, m_copy->fileName()); !copied) {
        m_error = restoreFailed(copied.error());
        m_copy.reset();
        return Check::Failed;
    }
    const Check check = checkFile(m_database, m_copy->fileName(),
                                  LedgerStore::password(m_session.userName()), whileChecking);
    // Resetting m_copy destroys the QTemporaryFile, which removes the copy; a later replace() then
    // refuses with no backup to restore.
    if (check != Check::Usable)
        m_copy.reset();
    // NotTheUsersBackup leaves m_error unchanged; only Damaged and Failed set it.
    if (check == Check::Damaged)
        m_error = restoreFailed(u"备份文件 %1 已损坏，不能用来恢复。"_s.arg(native(backupPath)));
    return check;
}

Restore::Check Restore::checkFile(TableDatabase &database, const QString &path,
                                  const QString &password,
                                  const std::function<void()> &whileChecking)
{
    // The field check comes first, so a file that is not a ledger never reaches the full integrity
    // pass.
    if (!isLedger(database, path, password))
        return Check::NotTheUsersBackup;
    // goOn always returns true, so the integrity check is never stopped; whileChecking only gets a
    // chance to run.
    const auto goOn = [&whileChecking] {
        if (whileChecking)
            whileChecking();
        return true;
    };
    return DatabaseIntegrity::check(path, password, goOn) == DatabaseIntegrity::Result::Sound
               ? Check::Usable
               : Check::Damaged;
}

Outcome Restore::reopen(const QString &failure)
{
    const Outcome opened = m_session.openLedger(m_database);
    if (opened)
        return Outcome::failure(failure);
    return Outcome::failure(failure + u"\n"_s + opened.error());
}

Outcome Restore::replace()
{
    if (!m_copy)
        return Outcome::failure(u"没有可恢复的备份"_s);
    const QString &ledger = m_session.files().ledger;
    const auto reason = [](int code) {
        // Permission-like codes get a readable text; any other errno is shown by its number.
        return code == EACCES || code == EPERM || code == EROFS ? u"没有写入权限"_s
                                                                : u"系统错误 %1"_s.arg(code);
    };

    // A second name for the previous ledger keeps it until the new one is open.
    QTemporaryFile previous(Files::creationTemplate(ledger));
    // Creating and then removing the temporary file only reserves a free name for the hard link,
    // since link() fails when its new name already exists.
    if (!previous.open())
        return Outcome::failure(restoreFailed(cannotCreateBeside(ledger)));
    previous.close();
    QFile::remove(previous.fileName());

    // From here on the ledger is closed, so every failure path below reopens it.
    LedgerStore(m_database).close();
    // After the link the previous ledger has two names, so renaming the copy over the ledger's
    // name keeps the old data reachable under previous.
    if (::link(systemPath(ledger).constData(), systemPath(previous.fileName()).constData()) != 0)
        return reopen(restoreFailed(reason(errno)));
    // If the rename fails, the ledger's name still holds the old file, and only the extra link is
    // removed.
    if (::rename(systemPath(m_copy->fileName()).constData(), systemPath(ledger).constData()) != 0) {
        const int code = errno;
        QFile::remove(previous.fileName());
        return reopen(restoreFailed(reason(code)));
    }
    // The renamed copy is now the ledger, so auto-removal must be off before its QTemporaryFile is
    // destroyed.
    m_copy->setAutoRemove(false);
    m_copy.reset();
    AtomicFile::syncFolder(QFileInfo(ledger).absolutePath());

    // If the restored file will not open, previous is renamed back over the ledger's name, which
    // puts the old ledger back in place before reopen().
    if (const Outcome opened = m_session.openLedger(m_database); !opened) {
        ::rename(systemPath(previous.fileName()).constData(), systemPath(ledger).constData());
        AtomicFile::syncFolder(QFileInfo(ledger).absolutePath());
        return reopen(restoreFailed(opened.error()));
    }
    // Leaving the scope destroys previous, and its auto-removal deletes the old ledger's second
    // name.
    return Outcome::success();
}

} // namespace LedgerBackup
