#include "platform/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString temporaryMarker = u".saving-"_s;
constexpr int randomLength = 6;
// The longest name a folder entry may have, less what the temporary name adds.
constexpr qsizetype longestStem = 255 - 1 - 8 - randomLength;

QString randomText()
{
    static const QString characters =
        u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"_s;
    QString text;
    for (int i = 0; i < randomLength; ++i)
        text += characters.at(QRandomGenerator::global()->bounded(int(characters.size())));
    return text;
}

QString reasonFor(int code)
{
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return u"磁盘空间不足"_s;
    case EFBIG:
        return u"文件超出了允许的大小"_s;
    case EACCES:
    case EPERM:
        return u"没有写入权限"_s;
    case EROFS:
        return u"磁盘是只读的"_s;
    case ENOENT:
    case ENOTDIR:
        return u"文件夹不存在"_s;
    case EISDIR:
        return u"该位置已有一个同名文件夹"_s;
    case ENAMETOOLONG:
        return u"文件名太长"_s;
    case EIO:
        return u"磁盘读写出错"_s;
    default:
        return u"系统错误 %1"_s.arg(code);
    }
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

QByteArray systemPath(const QString &path)
{
    return QFile::encodeName(path);
}

// Writes all bytes, going on after a partial write or an interruption.
bool writeFully(int descriptor, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

AtomicFile::AtomicFile(const QString &path) : m_path(path) {}

AtomicFile::~AtomicFile()
{
    if (!m_committed)
        removeTemporary();
}

bool AtomicFile::open()
{
    const QFileInfo target(m_path);
    const QString folder = target.absolutePath();
    QString stem = target.fileName();
    if (stem.isEmpty())
        return fail(EISDIR);
    while (systemPath(stem).size() > longestStem)
        stem.chop(1);

    struct stat folderStatus = {};
    if (::stat(systemPath(folder).constData(), &folderStatus) != 0)
        return fail(errno);
    if (!S_ISDIR(folderStatus.st_mode))
        return fail(ENOTDIR);
    const bool privateFolder = (folderStatus.st_mode & 077) == 0;

    struct stat targetStatus = {};
    const bool targetExists = ::stat(systemPath(m_path).constData(), &targetStatus) == 0;
    if (targetExists && S_ISDIR(targetStatus.st_mode))
        return fail(EISDIR);
    m_targetExisted = targetExists;

    // What the file gets once it has replaced the target; until then it is its owner's alone.
    if (privateFolder)
        m_finalMode = 0600;
    else if (m_targetExisted)
        m_finalMode = targetStatus.st_mode & 0777;
    else
        m_finalMode = 0666 & ~currentUmask();
    m_temporaryStem = QDir(folder).filePath(u"."_s + stem + temporaryMarker);
#ifdef O_TMPFILE
    // A file without a name, given one only when it is complete: a crash leaves nothing.
    // Naming it goes through /proc, so without /proc the named temporary file serves.
    if (::access("/proc/self/fd", X_OK) == 0) {
        m_descriptor =
            ::open(systemPath(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (m_descriptor >= 0)
            return true;
        // A file system that cannot make one says so in several ways; the named file serves.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != ENOENT && errno != EINVAL)
            return fail(errno);
    }
#endif
    return createNamed();
}

bool AtomicFile::createNamed()
{
    while (m_descriptor < 0) {
        m_temporaryPath = m_temporaryStem + randomText();
        m_descriptor = ::open(systemPath(m_temporaryPath).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (m_descriptor < 0 && errno != EEXIST) {
            const int code = errno;
            m_temporaryPath.clear();
            return fail(code);
        }
    }
    return true;
}

bool AtomicFile::write(QByteArrayView bytes)
{
    if (m_failed || m_descriptor < 0)
        return false;
    if (!writeFully(m_descriptor, bytes.data(), bytes.size()))
        return fail(errno);
    return true;
}

bool AtomicFile::commit()
{
    if (m_failed || m_descriptor < 0)
        return false;
    if (::fsync(m_descriptor) != 0)
        return fail(errno);
    if (m_temporaryPath.isEmpty()) {
        // A new file gets its final name at once, so that it never has another.
        if (!m_targetExisted && linkAs(m_path))
            return finish();
        while (!m_failed && !linkAs(m_temporaryStem + randomText())) {
        }
        if (m_failed)
            return false;
    }
    if (::rename(systemPath(m_temporaryPath).constData(), systemPath(m_path).constData()) != 0)
        return fail(errno);
    return finish();
}

bool AtomicFile::linkAs(const QString &path)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_descriptor);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, systemPath(path).constData(),
                 AT_SYMLINK_FOLLOW) == 0) {
        if (path != m_path)
            m_temporaryPath = path;
        return true;
    }
    // A name that is taken is no failure: the caller tries another.
    return errno == EEXIST ? false : fail(errno);
}

bool AtomicFile::finish()
{
    m_temporaryPath.clear();
    m_committed = true;
    // Readable by others, where the target is meant to be, only now that it has replaced it.
    const int descriptor = std::exchange(m_descriptor, -1);
    int code = m_finalMode == 0600 || ::fchmod(descriptor, m_finalMode) == 0 ? 0 : errno;
    if (::close(descriptor) != 0 && code == 0)
        code = errno;
    // The new name is durable only once the folder's entry is on disk as well.
    if (code == 0)
        code = syncFolder(QFileInfo(m_path).absolutePath());
    if (code != 0) {
        m_failed = true;
        m_error = u"文件 %1 已保存，但无法确认它已写入磁盘（%2）。"_s.arg(
            QDir::toNativeSeparators(m_path), reasonFor(code));
        return false;
    }
    return true;
}

QString AtomicFile::error() const
{
    return m_error;
}

bool AtomicFile::isTemporaryName(const QString &fileName)
{
    static const QRegularExpression pattern(
        u"^\\..+%1[A-Za-z0-9]{%2}$"_s.arg(QRegularExpression::escape(temporaryMarker))
            .arg(randomLength));
    return pattern.match(fileName).hasMatch();
}

int AtomicFile::syncFolder(const QString &folder)
{
    const int descriptor =
        ::open(systemPath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return 0; // a folder that may be written but not read cannot be synced
    const int code = ::fsync(descriptor) == 0 || errno == EINVAL ? 0 : errno;
    ::close(descriptor);
    return code;
}

bool AtomicFile::fail(int code)
{
    const QString reason = reasonFor(code);
    m_failed = true;
    removeTemporary();
    const QString path = QDir::toNativeSeparators(m_path);
    m_error = m_targetExisted ? u"文件 %1 保存失败：%2。原来的文件保持不变。"_s.arg(path, reason)
                              : u"文件 %1 保存失败：%2。"_s.arg(path, reason);
    return false;
}

void AtomicFile::removeTemporary()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    if (!m_temporaryPath.isEmpty()) {
        ::unlink(systemPath(m_temporaryPath).constData());
        m_temporaryPath.clear();
    }
}
