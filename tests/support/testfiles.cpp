/*
 * Helpers for the file tests. They build the GB18030 bytes of text lines as the program writes
 * them, read and write whole files through QFile, produce irregular bytes, list a folder with its
 * hidden entries, read POSIX permission bits, and supply the data rows for the file size limit
 * tests.
 */
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

#include "platform/gb18030.h"

QByteArray gb18030Lines(const QStringList &lines, bool finalBreak)
{
    QString text = lines.join(u"\r\n");
    // An empty list joins to an empty text and skips the break, so it gives no bytes; {"a", ""}
    // gives "a\r\n\r\n".
    if (finalBreak && !lines.isEmpty())
        text += u"\r\n";
    return Gb18030::encode(text);
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray patternBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

int permissionsOf(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    // Masks off the file type bits, keeping the permission, setuid, setgid and sticky bits; -1
    // when stat fails.
    return int(status.st_mode & 07777);
}

void addSizesBeyondALimit()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<int>("limit");
    // Every row's size exceeds its limit, and a limit of 0 makes even the first byte fail.
    QTest::newRow("a few bytes") << qsizetype(5) << 2;
    QTest::newRow("a few bytes, nothing may be written") << qsizetype(5) << 0;
    QTest::newRow("1 KB") << qsizetype(1024) << 512;
    QTest::newRow("10 KB") << qsizetype(10000) << 4096;
    QTest::newRow("256 KB") << qsizetype(256 * 1024) << 4096;
}
