/*
 * Finds, names, writes and prunes the automatic backups in a user's folder. dueBackup decides
 * whether a backup is due and picks a free name. write copies the ledger under a temporary name,
 * checks it as a restore would, renames it into place and then prunes with keepNewest. backupsIn
 * recognises the program's own backups by a pattern built from the user name, so pruning leaves
 * other files alone. The kept count is clamped to 0…mostKept both when read and when written.
 */
#include "export/automaticbackup.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <tuple>
#include <vector>

#include "export/ledgerbackup.h"
#include "ledger/ledgerstore.h"
#include "ledger/usersession.h"
#include "platform/appcontext.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/files.h"

using namespace Qt::StringLiterals;

namespace AutomaticBackup {

namespace {

const QString beforeRestoreMark = u"_恢复前"_s;
const QString suffix = u".mbk"_s;

// One of the backups the program named in the folder.
struct Backup
{
    QString path;
    QString stamp; // yyyy-MM-dd_HHmm: in this form text order is time order
    bool beforeRestore = false;
    int serial = 1; // the second one made in the same minute is _2

    // Compared with > for newest first; serial is compared as a number, so _10 counts as newer
    // than _9, which text order of names would not give.
    auto order() const { return std::tie(stamp, serial, path); }
};

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

std::vector<Backup> backupsIn(const QString &folder, const QString &userName)
{
    // The user name is escaped so its characters match literally; "<user>_<stamp>_恢复前_2.mbk" gives
    // the stamp, beforeRestore true and serial 2.
    const QRegularExpression named(
        u"^%1_(\\d{4}-\\d{2}-\\d{2}_\\d{4})(%2)?(?:_(\\d{1,4}))?%3$"_s.arg(
            QRegularExpression::escape(userName), beforeRestoreMark,
            QRegularExpression::escape(suffix)));
    std::vector<Backup> backups;
    const QDir dir(folder);
    // Hidden files are listed too; directories are not.
    for (const QString &name : dir.entryList({u"*"_s + suffix}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = named.match(name);
        if (!match.hasMatch())
            continue;
        const QString serial = match.captured(3);
        // A name without a serial is the first of its minute, serial 1.
        backups.push_back({dir.filePath(name), match.captured(1), match.hasCaptured(2),
                           serial.isEmpty() ? 1 : serial.toInt()});
    }
    return backups;
}

// Removes the oldest of the program's backups so that `count` are left with `kept` among them.
void keepNewest(const QString &folder, const QString &userName, const QString &kept, int count)
{
    std::vector<Backup> others = backupsIn(folder, userName);
    // The file just written is taken out first, so it is never removed and takes one of the
    // `count` places.
    std::erase_if(others, [&kept](const Backup &backup) { return backup.path == kept; });
    // Sorted newest first; from index count − 1 on, all go: with count 3 and six others, two stay
    // beside `kept` and four are removed.
    std::sort(others.begin(), others.end(),
              [](const Backup &a, const Backup &b) { return a.order() > b.order(); });
    // What cannot be removed stays; it is no risk to the ledger.
    for (std::size_t index = std::size_t(std::max(count - 1, 0)); index < others.size(); ++index)
        QFile::remove(others[index].path);
}

} // namespace

QString folder(const AppContext &context, const QString &userName)
{
    return context.databaseDir() + u"备份/"_s + userName + u'/';
}

int keptCount(const AppContext &context)
{
    // A setting out of range is clamped: −5 reads as 0, 5000 as 999.
    return std::clamp(Config::read(context, Config::keptBackupsKey, defaultKept), 0, mostKept);
}

Outcome setKeptCount(const AppContext &context, int count)
{
    return Config::write(context, Config::keptBackupsKey, std::clamp(count, 0, mostKept));
}

QString dueBackup(const AppContext &context, const UserSession &session, Occasion occasion)
{
    // An empty ledger gets no backup on either occasion.
    if (LedgerStore(context.database).recordCount() == 0)
        return {};
    const QString &userName = session.userName();
    const QString into = folder(context, userName);
    const QDateTime now = context.clock.now();
    if (occasion == Occasion::Leaving) {
        if (keptCount(context) == 0)
            return {};
        // The trailing underscore ties the prefix to the date part; before-restore backups do not
        // count, so a restore today does not stop the backup on leaving.
        const QString today = now.toString(u"yyyy-MM-dd_"_s);
        const std::vector<Backup> made = backupsIn(into, userName);
        if (std::any_of(made.begin(), made.end(), [&today](const Backup &backup) {
                return !backup.beforeRestore && backup.stamp.startsWith(today);
            }))
            return {};
    }
    const QString stem = into + userName + u'_' + now.toString(u"yyyy-MM-dd_HHmm"_s) +
                         (occasion == Occasion::BeforeRestore ? beforeRestoreMark : QString());
    QString path = stem + suffix;
    // The second in the same minute gets _2; a dangling symbolic link, which exists() reports as
    // missing, is still treated as taken.
    for (int serial = 2; QFileInfo(path).exists() || QFileInfo(path).isSymLink(); ++serial)
        path = stem + u'_' + QString::number(serial) + suffix;
    return path;
}

Outcome write(const AppContext &context, const UserSession &session, const QString &path,
              const std::function<void()> &whileChecking)
{
    const QString into = QFileInfo(path).absolutePath();
    // The user folder's parent is created before the folder itself, since either may be missing.
    for (const QString &dir : {QFileInfo(into).absolutePath(), into}) {
        if (Outcome made = Files::createPrivateDirectory(dir); !made)
            return made;
    }
    // Only this user's session writes here, and the user's lock keeps it to one at a time.
    Files::removeLeftovers(into);

    QTemporaryFile copy(Files::creationTemplate(path));
    if (!copy.open())
        return Outcome::failure(u"无法在 %1 中创建临时文件。"_s.arg(native(into)));
    // Closed so LedgerBackup writes it by name; until setAutoRemove(false), destroying `copy`
    // deletes the file, which is how a failure leaves nothing behind.
    copy.close();
    if (Outcome copied = LedgerBackup::backUp(session, copy.fileName()); !copied)
        return copied;
    const LedgerBackup::Restore::Check check =
        LedgerBackup::Restore::checkFile(context.database, copy.fileName(),
                                         LedgerStore::password(session.userName()), whileChecking);
    if (check != LedgerBackup::Restore::Check::Usable)
        return Outcome::failure(u"备份 %1 读回检查没有通过，没有保存。"_s.arg(native(path)));
    if (!copy.rename(path))
        return Outcome::failure(u"无法保存备份 %1。"_s.arg(native(path)));
    // Only after the rename succeeds is the file kept past `copy`'s destruction.
    copy.setAutoRemove(false);
    AtomicFile::syncFolder(into);

    // With the setting at 0 nothing is pruned, so before-restore backups then accumulate.
    if (const int count = keptCount(context); count > 0)
        keepNewest(into, session.userName(), path, count);
    return Outcome::success();
}

} // namespace AutomaticBackup
