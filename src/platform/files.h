#pragma once

#include <QByteArray>
#include <QString>

#include <limits>

#include "platform/outcome.h"

// File and folder services. Paths are the platform's own; nothing here shows a message.
// Every file written here replaces its old content whole or not at all (see AtomicFile).
namespace Files {

// The folder with exactly one trailing separator.
QString withTrailingSeparator(const QString &folder);
bool directoryExists(const QString &path);
bool createDirectory(const QString &path);
// Creates the folder where it is missing and makes it, also one that exists already,
// enterable by its owner only, so that the files in it are private.
Outcome createPrivateDirectory(const QString &path);
bool fileExists(const QString &path);
// The whole file, or empty bytes when it cannot be read.
QByteArray readAll(const QString &path);
// Creates or replaces the file; on failure the old content stays.
Outcome writeAll(const QString &path, const QByteArray &bytes);
bool remove(const QString &path);
// Copies source over target in pieces; on failure the target stays as it was. Only a regular
// file of at most `largest` bytes is copied: a folder, a pipe, a device or a larger file is
// refused before anything is read. The messages name the source, the file the user chose.
Outcome copyOver(const QString &source, const QString &target,
                 qint64 largest = std::numeric_limits<qint64>::max());
// The QTemporaryFile template under which a new database for the target is built beside it,
// so that removeLeftovers() knows what a creation cut short left behind.
QString creationTemplate(const QString &target);
// Deletes what an interrupted save (".<name>.saving-XXXXXX") or an interrupted database
// creation (a creationTemplate() name, with its "-journal", "-wal" or "-shm") left in
// the folder. Only while nothing is being saved there: the program calls it at start-up.
void removeLeftovers(const QString &folder);

} // namespace Files
