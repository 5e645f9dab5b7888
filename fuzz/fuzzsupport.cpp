/*
 * Helpers for the fuzz drivers. Input splits a driver's bytes into lines and then a remainder,
 * sharing one position so rest() returns only what line() left. fail() reports a broken property
 * and aborts. scratchPath, writeFile and readFile work in one temporary folder per process, made
 * on first use, and ensureApplication builds a single QCoreApplication once.
 */
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace Fuzz {

Input::Input(const uint8_t *data, size_t size)
    : m_bytes(reinterpret_cast<const char *>(data), qsizetype(size))
{}

QByteArray Input::line()
{
    if (m_position >= m_bytes.size())
        return {};
    qsizetype end = m_bytes.indexOf('\n', m_position);
    if (end < 0)
        end = m_bytes.size();
    const QByteArray taken = m_bytes.sliced(m_position, end - m_position);
    // Skips the '\n'; with no '\n' found, end + 1 passes size, so later calls return empty.
    m_position = end + 1;
    return taken;
}

QByteArray Input::rest()
{
    if (m_position >= m_bytes.size())
        return {};
    const QByteArray taken = m_bytes.sliced(m_position);
    m_position = m_bytes.size();
    return taken;
}

void fail(const char *property, const QString &detail)
{
    std::fprintf(stderr, "Property broken: %s\n%s\n", property, detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

QString scratchPath(const QString &name)
{
    // Made on the first call only; it is removed at normal exit but stays after abort(), which
    // runs no destructors.
    static const std::unique_ptr<QTemporaryDir> folder = [] {
        const QString shared = QStringLiteral("/dev/shm");
        const QString parent = QDir(shared).exists() ? shared : QDir::tempPath();
        auto made = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/ordanu-fuzz-XXXXXX"));
        check(made->isValid(), "a scratch folder can be made", made->errorString());
        return made;
    }();
    return folder->filePath(name);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input can be written", path);
    check(file.write(bytes) == bytes.size(), "the input is written whole", path);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unopenable file reads as empty, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void ensureApplication()
{
    // Static because QCoreApplication needs argc and argv valid for its whole life.
    static int argc = 1;
    static char name[] = "ordanu-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

} // namespace Fuzz
