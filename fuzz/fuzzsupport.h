#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Every driver defines this; libFuzzer calls it, and so does the replay program of the tests.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace Fuzz {

// Reads a driver's input from the front: lines (up to '\n') first, then the rest as it is.
class Input
{
public:
    Input(const uint8_t *data, size_t size);
    // The next line without its '\n'; empty at the end.
    QByteArray line();
    // What no line took.
    QByteArray rest();
    // The next line as UTF-8 text.
    QString textLine() { return QString::fromUtf8(line()); }

private:
    QByteArray m_bytes;
    qsizetype m_position = 0;
};

// Stops the run with the broken property, so that libFuzzer keeps the input and CTest fails.
[[noreturn]] void fail(const char *property, const QString &detail = {});
inline void check(bool holds, const char *property, const QString &detail = {})
{
    if (!holds)
        fail(property, detail);
}

// A path in this process's scratch folder (on tmpfs where there is one, as syncs are free there).
QString scratchPath(const QString &name);
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

// The one QCoreApplication of the process, for code that lets events run.
void ensureApplication();

} // namespace Fuzz
