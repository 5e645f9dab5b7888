/*
 * Takes and drops flock locks on a path through one descriptor, opened on first use and kept until
 * the object is destroyed; tryLock and lock differ only in whether flock may block. A failure sets
 * error() to a message with the native path and the system's reason.
 */
#include "platform/filelock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString reason(const QString &what, const QString &path, int code)
{
    return what.arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(code)));
}

} // namespace

FileLock::FileLock(const QString &path) : m_path(path) {}

FileLock::~FileLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

FileLock::Result FileLock::tryLock(Kind kind)
{
    return take(kind, false);
}

FileLock::Result FileLock::lock(Kind kind)
{
    return take(kind, true);
}

FileLock::Result FileLock::take(Kind kind, bool wait)
{
    m_error.clear();
    if (m_descriptor < 0) {
        // Read-only, so that a folder can be locked as well as a file.
        const QByteArray path = QFile::encodeName(m_path);
        m_descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        // Only a missing file is created; any other failure to open is reported as it is.
        if (m_descriptor < 0 && errno == ENOENT)
            m_descriptor =
                ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (m_descriptor < 0) {
            m_error = reason(u"无法打开锁文件 %1：%2"_s, m_path, errno);
            return Result::Failed;
        }
    }
    const int operation = (kind == Kind::Shared ? LOCK_SH : LOCK_EX) | (wait ? 0 : LOCK_NB);
    int outcome = 0;
    // A call interrupted by a signal is retried rather than reported.
    do
        outcome = ::flock(m_descriptor, operation);
    while (outcome != 0 && errno == EINTR);
    m_held = outcome == 0;
    if (m_held)
        return Result::Taken;
    // With LOCK_NB, a lock held through another descriptor gives EWOULDBLOCK; that is not an
    // error, so error() stays empty.
    if (errno == EWOULDBLOCK)
        return Result::HeldElsewhere;
    m_error = reason(u"无法锁定文件 %1：%2"_s, m_path, errno);
    return Result::Failed;
}

void FileLock::unlock()
{
    if (m_held)
        ::flock(m_descriptor, LOCK_UN);
    m_held = false;
}
