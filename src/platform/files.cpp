#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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
    if (file.open() && file.write(bytes) && file.commit())
        return Outcome::success();
    return Outcome::failure(file.error());
}

bool remove(const QString &path)
{
    return QFile::remove(path);
}

Outcome copyOver(const QString &source, const QString &target)
{
    const QString cannotRead = u"无法读取文件 %1，%2 没有改动。"_s.arg(
        QDir::toNativeSeparators(source), QDir::toNativeSeparators(target));
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return Outcome::failure(cannotRead);
    AtomicFile output(target);
    if (!output.open())
        return Outcome::failure(output.error());
    // In pieces, so that a large ledger is not held in memory at once.
    constexpr qint64 chunkSize = 1 << 20;
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(chunkSize);
        if (input.error() != QFileDevice::NoError || chunk.isEmpty())
            return Outcome::failure(cannotRead);
        if (!output.write(chunk))
            return Outcome::failure(output.error());
    }
    if (input.error() != QFileDevice::NoError)
        return Outcome::failure(cannotRead);
    if (!output.commit())
        return Outcome::failure(output.error());
    return Outcome::success();
}

namespace {
const QString creationMarker = u".creating-"_s;
} // namespace

QString creationTemplate(const QString &target)
{
    return QFileInfo(target).absolutePath() + u'/' + creationMarker + u"XXXXXX"_s;
}

void removeLeftovers(const QString &folder)
{
    static const QRegularExpression creating(u"^%1[A-Za-z0-9]{6}(-journal|-wal|-shm)?$"_s.arg(
        QRegularExpression::escape(creationMarker)));
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (AtomicFile::isTemporaryName(name) || creating.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
    }
}

} // namespace Files
