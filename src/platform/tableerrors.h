#pragma once

#include <QString>

// The texts the table database engine leaves in lastError(), as the user reads them.
namespace TableErrors {

// A failed SQLite call on the file, by its result code.
QString failure(int code, const QString &path);
// A wrong key, or a file that is no database of the engine's format.
QString invalidFile(const QString &path);
// The key fits, but the tables are not the ones the engine makes for the field list.
QString alteredFile(const QString &path);
// A fixed statement on the engine's own tables fails on a schema that is not its own.
QString readFailure(int code, const QString &path);
// Another connection changed the records while they were being read.
QString renumbered(const QString &path);
QString cannotCreate(const QString &path);

QString recordOutOfRange(int number, int count);
QString fieldOutOfRange(int position, int count);
QString unknownField(const QString &name);
QString noCurrentRecord();

// The path as the system writes it.
QString native(const QString &path);

} // namespace TableErrors
