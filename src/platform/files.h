#pragma once

#include <QByteArray>
#include <QString>

// File and folder services. Paths are the platform's own; nothing here shows a message.
namespace Files {

// The folder with exactly one trailing separator.
QString withTrailingSeparator(const QString &folder);
QString environmentVariable(const QString &name);
bool directoryExists(const QString &path);
bool createDirectory(const QString &path);
bool fileExists(const QString &path);
// The whole file, or empty bytes when it cannot be read.
QByteArray readAll(const QString &path);
// Creates or replaces the file through a temporary file beside it, so that a failure
// leaves the old content in place.
bool writeAll(const QString &path, const QByteArray &bytes);
bool remove(const QString &path);
// Copies source over target, replacing it atomically.
bool copyOver(const QString &source, const QString &target);

} // namespace Files
