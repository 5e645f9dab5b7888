#pragma once

#include <QList>
#include <QString>

#include "platform/tablefields.h"

// Making a new database file. It is written whole, with its final key, under
// Files::creationTemplate() beside its path, and only then renamed over the path: the path
// never holds a part of a database, nor one with another key.
namespace TableFile {

// The path that names the file however it is spelled (the absolute path of a file not there).
QString canonical(const QString &path);

// Why the fields cannot make a database; empty when they can.
QString fieldsProblem(const QList<FieldDefinition> &fields);

// Writes the database beside the path; the name it is written under, empty when it fails.
// What a creation cut short leaves behind is named for Files::removeLeftovers() to clear away.
QString writeBeside(const QString &path, const QList<FieldDefinition> &fields,
                    const QString &password);
// Renames the written file over the path and syncs the folder; false when it cannot, and then
// the written file is removed.
bool moveIntoPlace(const QString &written, const QString &path);

} // namespace TableFile
