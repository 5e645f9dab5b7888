#pragma once

#include <QString>

#include <map>
#include <memory>

// Text files opened by number for one pass of reading or writing, in GB18030 with CR LF
// line ends. A file written here replaces the old one only when it is closed successfully
// (see AtomicFile). Failures leave their text, in words for the user, in lastError().
class TextFiles
{
public:
    enum class Mode
    {
        Read,
        Write
    };

    TextFiles();
    ~TextFiles();

    // The file's number, or 0 when it cannot be opened.
    int open(const QString &path, Mode mode);
    // The next line without its line break; empty at the end.
    QString readLine(int number);
    // Writes each line followed by CR LF. Lines are gathered and written in pieces, so a
    // failure to write may show only at a later line or at close().
    bool writeLine(int number, const QString &line);
    bool atEnd(int number) const;
    bool rewind(int number);
    // For a written file: commits it over the old one. False when anything failed.
    bool close(int number);
    QString lastError() const;

private:
    bool fail(const QString &error);

    struct File;
    std::map<int, std::unique_ptr<File>> m_files;
    int m_next = 1;
    QString m_lastError;
};
