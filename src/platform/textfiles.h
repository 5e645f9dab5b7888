#pragma once

#include <QString>

#include <map>
#include <memory>

// Text files opened by number for one pass of reading or writing, in GB18030 with CR LF
// line ends. A file written here replaces the old one only when it is closed successfully.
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
    // Writes each line followed by CR LF.
    bool writeLine(int number, const QString &line);
    bool atEnd(int number) const;
    bool rewind(int number);
    // For a written file: commits it over the old one. False when anything failed.
    bool close(int number);

private:
    struct File;
    std::map<int, std::unique_ptr<File>> m_files;
    int m_next = 1;
};
