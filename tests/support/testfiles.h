#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the file tests write and look at.

// The lines as the program writes a text file: GB18030, CR LF after every line, or with
// `finalBreak` false between the lines only. No lines give no bytes.
QByteArray gb18030Lines(const QStringList &lines, bool finalBreak = true);
// The whole file's bytes; none when it cannot be read.
QByteArray readBytes(const QString &path);
// Writes the bytes as the whole file, replacing what it held; false when that fails.
bool writeBytes(const QString &path, const QByteArray &bytes);
// Bytes of every value in an irregular order, without any line structure.
QByteArray patternBytes(qsizetype size);
// Every entry of the folder, hidden ones included, so that a left temporary file shows.
QStringList folderEntries(const QString &folder);
// The file's permission bits (0600, 0644 …).
int permissionsOf(const QString &path);

// Data rows "size" (qsizetype) and "limit" (int) for the failure tests of every writer: sizes
// small enough to stay in a write buffer and large ones, each above a file size limit (see
// FileSizeLimit), so that a write fails as it would on a full disk.
void addSizesBeyondALimit();
