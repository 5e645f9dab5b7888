/*
 * Gives one task a private temporary folder and, at start-up, removes such folders that dead
 * processes left behind. The folder's name is a fixed prefix, this process's id and eight random
 * characters. removeLeftovers() reads the id back out of that name to decide whether the owner is
 * gone, and namelessFile() hands out paths to unnamed files whose descriptors the object holds.
 */
#include "platform/privatefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString prefix = u"ordanu-"_s;

// Signal 0 only tests whether the process exists. ESRCH means none does, while EPERM (alive under
// another account) counts as not gone. Ids of 0 and below are refused, as kill() would then
// address process groups.
bool processIsGone(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

PrivateFolder::PrivateFolder()
    // QTemporaryDir makes the folder enterable by its owner only, under a random name.
    : m_folder(std::make_unique<QTemporaryDir>(
          QDir(temporaryFolder())
              .filePath(prefix + QString::number(QCoreApplication::applicationPid()) +
                        u"-XXXXXXXX"_s)))
{}

PrivateFolder::~PrivateFolder()
{
    // Closing these descriptors releases the nameless files, which have no name in the folder to
    // be removed by.
    for (const int descriptor : m_namelessFiles)
        ::close(descriptor);
}

bool PrivateFolder::isValid() const
{
    return m_folder->isValid();
}

QString PrivateFolder::error() const
{
    return u"无法在 %1 中创建临时文件夹。请检查该文件夹是否存在、是否可以写入。"_s.arg(
        QDir::toNativeSeparators(temporaryFolder()));
}

QString PrivateFolder::path() const
{
    return m_folder->path();
}

QString PrivateFolder::filePath(const QString &name) const
{
    return m_folder->filePath(name);
}

QString PrivateFolder::namelessFile(const QString &name)
{
#ifdef O_TMPFILE
    // Reached through /proc, the only name it has.
    if (::access("/proc/self/fd", X_OK) == 0) {
        // O_TMPFILE makes an unnamed file in the folder that only the owner can read and write,
        // and O_CLOEXEC keeps it from child processes. When the open fails, the named path below
        // is used instead.
        const int descriptor =
            ::open(QFile::encodeName(path()).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (descriptor >= 0) {
            m_namelessFiles.push_back(descriptor);
            return u"/proc/self/fd/%1"_s.arg(descriptor);
        }
    }
#endif
    return filePath(name);
}

QString PrivateFolder::temporaryFolder()
{
    const QString named = qEnvironmentVariable("temp");
    return named.isEmpty() ? QDir::tempPath() : named;
}

void PrivateFolder::removeLeftovers()
{
    // The eight letters or digits after the id match what QTemporaryDir puts in place of the
    // XXXXXXXX template.
    static const QRegularExpression name(
        u"^%1([0-9]+)-[A-Za-z0-9]{8}$"_s.arg(QRegularExpression::escape(prefix)));
    const QDir folder(temporaryFolder());
    const QFileInfoList entries = folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch match = name.match(entry.fileName());
        // Another account's folders, and links that look like ours, are not ours to remove.
        if (!match.hasMatch() || entry.isSymLink() || entry.ownerId() != ::getuid() ||
            !processIsGone(match.captured(1).toLongLong()))
            continue;
        QDir(entry.filePath()).removeRecursively();
    }
}
