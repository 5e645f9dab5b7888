/*
 * Gives file and folder helpers over Qt and POSIX calls; every write goes through AtomicFile's
 * open, write and commit. copyOver checks, sizes and reads one descriptor, so its limit holds for
 * the file actually read. creationTemplate and removeLeftovers share one marker: names built from
 * it are the ones the start-up sweep deletes.
 */
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomicfile.h"

using namespace Qt::StringLiterals;

namespace Files {

QString withTrailingSeparator(const QString &folder)
{
    // Qt takes '/' on every platform; a native '\' ending is also a separator on Windows.
    if (folder.endsWith(u'/'))
        return folder;
#ifdef Q_OS_WIN
    if (folder.endsWith(u'\\'))
        return folder;
#endif
    return folder + u'/';
}

bool directoryExists(const QString &path)
{
    // An empty path counts as missing.
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool createDirectory(const QString &path)
{
    return !path.isEmpty() && QDir().mkpath(path);
}

Outcome createPrivateDirectory(const QString &path)
{
    constexpr QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QString shown = QDir::toNativeSeparators(path);
    // An existing folder is not recreated, but its permissions are still set next, so one made
    // earlier with wider access is narrowed too.
    if (!directoryExists(path) && !QDir().mkdir(path, ownerOnly))
        return Outcome::failure(
            u"无法创建文件夹 %1。请检查磁盘是否已满、该位置是否可以写入。"_s.arg(shown));
    if (!QFile::setPermissions(path, ownerOnly))
        return Outcome::failure(u"无法把文件夹 %1 设为仅本人可用。"_s.arg(shown));
    return Outcome::success();
}

bool fileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened and one whose read fails partway both give empty bytes, the
    // same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {};
    return bytes;
}

Outcome writeAll(const QString &path, const QByteArray &bytes)
{
    AtomicFile file(path);
    // commit() is reached only when open and every byte's write succeeded; otherwise the old
    // content stays and the message is the AtomicFile's own.
    if (file.open() && file.write(bytes) && file.commit())
        return Outcome::success();
    return Outcome::failure(file.error());
}

bool remove(const QString &path)
{
    return QFile::remove(path);
}

namespace {

// Closes a file descriptor however the scope is left.
class Descriptor
{
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

QString tooLarge(const QString &shown, qint64 largest)
{
    // Example: a limit of 10485760 bytes shows as 10 MB; integer division rounds down, so a limit
    // under 1 MB shows as 0.
    return u"文件 %1 太大，不能使用：最多 %2 MB。"_s.arg(shown).arg(largest / (1024 * 1024));
}

} // namespace

Outcome copyOver(const QString &source, const QString &target, qint64 largest)
{
    const QString shown = QDir::toNativeSeparators(source);
    const Outcome cannotRead = Outcome::failure(u"无法读取文件 %1。"_s.arg(shown));
    // Opened without waiting, so that a pipe cannot hold the program until someone writes to
    // it; what is open is then looked at, not the name, which may meanwhile name another file.
    const Descriptor input(::open(QFile::encodeName(source).constData(),
                                  O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status = {};
    if (input.get() < 0 || ::fstat(input.get(), &status) != 0)
        return cannotRead;
    if (!S_ISREG(status.st_mode))
        return Outcome::failure(u"%1 不是普通文件，不能读取。"_s.arg(shown));
    // Refused before the target is opened or any byte is read.
    if (status.st_size > largest)
        return Outcome::failure(tooLarge(shown, largest));

    AtomicFile output(target);
    if (!output.open())
        return Outcome::failure(output.error());
    // In pieces, so that a large ledger is not held in memory at once.
    constexpr qsizetype chunkSize = 1 << 20;
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    qint64 copied = 0;
    for (;;) {
        // A short read is normal; only zero means the end of the file.
        const ssize_t read = ::read(input.get(), chunk.data(), size_t(chunkSize));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return cannotRead;
        if (read == 0)
            break;
        // A file that grows while it is copied is held to the same limit.
        copied += read;
        // Example: with a 3 MB limit, a file stated at 3 MB that grows to 3.5 MB fails, with whole
        // 1 MB reads, on the fourth read, when copied reaches 3.5 MB.
        if (copied > largest)
            return Outcome::failure(tooLarge(shown, largest));
        if (!output.write(QByteArrayView(chunk.constData(), read)))
            return Outcome::failure(output.error());
    }
    // Only commit() puts the copy in place; every earlier return leaves the target as it was.
    if (!output.commit())
        return Outcome::failure(output.error());
    return Outcome::success();
}

namespace {
const QString creationMarker = u".creating-"_s;
} // namespace

QString creationTemplate(const QString &target)
{
    // Example: target /data/ledger.db gives /data/.creating-XXXXXX, whose six X's QTemporaryFile
    // replaces with letters and digits.
    return QFileInfo(target).absolutePath() + u'/' + creationMarker + u"XXXXXX"_s;
}

void removeLeftovers(const QString &folder)
{
    // The marker is escaped because it holds a dot; after its six characters may come SQLite's
    // journal, WAL or shared-memory suffix.
    static const QRegularExpression creating(u"^%1[A-Za-z0-9]{6}(-journal|-wal|-shm)?$"_s.arg(
        QRegularExpression::escape(creationMarker)));
    const QDir dir(folder);
    // Hidden is needed because both kinds of leftover name start with a dot; folders are not
    // listed, so only files are removed.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (AtomicFile::isTemporaryName(name) || creating.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
    }
}

} // namespace Files
