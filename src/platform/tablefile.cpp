/*
 * Creates a new database file in two steps that callers take in order. writeBeside() writes the
 * whole database (schema, format version and one row per field) to a temporary file beside the
 * target. moveIntoPlace() then renames that file over the path and syncs the folder.
 * fieldsProblem() checks a field list before any of this, and canonical() gives the one name for a
 * path.
 */
#include "platform/tablefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#include "platform/atomicfile.h"
#include "platform/files.h"
#include "platform/sqliteconnection.h"
#include "platform/sqlitestatement.h"
#include "platform/tabledatabase_sql.h"

using namespace Qt::StringLiterals;
using namespace TableDatabaseSql;

namespace {

// Writes an empty database with the fields to the file, committed and synced when it returns.
int writeEmpty(const QString &file, const QList<FieldDefinition> &fields, const QString &password)
{
    SqliteConnection connection;
    // Each step runs only while code is still SQLITE_OK, so the first failing code is the one
    // returned and every later step is skipped.
    int code = connection.open(file, password, true);
    if (code == SQLITE_OK)
        code = connection.makeDurable();
    if (code == SQLITE_OK)
        code = connection.exec(u"BEGIN IMMEDIATE"_s);
    for (const SchemaEntry &entry : schema(fields)) {
        if (code == SQLITE_OK)
            code = connection.exec(entry.sql);
    }
    if (code == SQLITE_OK)
        code = connection.exec(u"PRAGMA user_version = %1"_s.arg(formatVersion));
    if (code == SQLITE_OK) {
        SqliteStatement add(connection.get(), addField);
        // Positions count from 1, so the first field is row 1; the loop stops at the first failed
        // insert.
        for (int position = 1; position <= fields.size() && code == SQLITE_OK; ++position) {
            const FieldDefinition &field = fields[position - 1];
            const bool number = field.type == FieldDefinition::Type::Number;
            add.bind(1, sqlite3_int64(position));
            add.bind(2, field.name);
            add.bind(3, number ? u"number"_s : u"text"_s);
            // A number field is stored with length 0 whatever its maxLength holds.
            add.bind(4, sqlite3_int64(number ? 0 : field.maxLength));
            add.bind(5, sqlite3_int64(field.indexed ? 1 : 0));
            code = add.run();
            // A finished insert reports SQLITE_DONE; it becomes SQLITE_OK so that the next field
            // and the commit still run.
            if (code == SQLITE_DONE)
                code = SQLITE_OK;
        }
    }
    if (code == SQLITE_OK)
        code = connection.exec(u"COMMIT"_s);
    return code;
}

} // namespace

namespace TableFile {

QString canonical(const QString &path)
{
    const QFileInfo info(path);
    const QString canonicalPath = info.canonicalFilePath();
    // canonicalFilePath() is empty for a file not there yet, so the absolute path names it then.
    return canonicalPath.isEmpty() ? info.absoluteFilePath() : canonicalPath;
}

QString fieldsProblem(const QList<FieldDefinition> &fields)
{
    if (fields.isEmpty())
        return u"数据库至少要有一个字段"_s;
    QSet<QString> names;
    for (const FieldDefinition &field : fields) {
        if (field.name.isEmpty())
            return u"字段名不能为空"_s;
        // Names are compared exactly, so two names differing only in letter case both pass.
        if (names.contains(field.name))
            return u"字段名“%1”重复"_s.arg(field.name);
        names.insert(field.name);
        // Only text fields need a positive length; a number field's maxLength is not checked.
        if (field.type == FieldDefinition::Type::Text && field.maxLength <= 0)
            return u"字段“%1”的最大长度必须大于 0"_s.arg(field.name);
    }
    return {};
}

QString writeBeside(const QString &path, const QList<FieldDefinition> &fields,
                    const QString &password)
{
    QTemporaryFile building(Files::creationTemplate(path));
    if (!building.open())
        return {};
    // The file is closed so that SQLite opens it by its name; QTemporaryFile keeps that name.
    building.close();
    // On failure the temporary file is still auto-removed when `building` goes out of scope.
    if (writeEmpty(building.fileName(), fields, password) != SQLITE_OK)
        return {};
    // Only a fully written and committed file outlives the QTemporaryFile; its name is what
    // moveIntoPlace() takes.
    building.setAutoRemove(false);
    return building.fileName();
}

bool moveIntoPlace(const QString &written, const QString &path)
{
    // A journal left by a crash would otherwise be played back into the new file.
    QFile::remove(path + u"-journal"_s);
    std::error_code error;
    // The error_code form reports failure through `error` instead of throwing; a file already at
    // the path is replaced.
    std::filesystem::rename(QFileInfo(written).filesystemFilePath(),
                            QFileInfo(path).filesystemFilePath(), error);
    if (error) {
        // A failed rename leaves the path as it was and drops the written file.
        QFile::remove(written);
        return false;
    }
    // The new name survives a power cut only once the folder is synced.
    return AtomicFile::syncFolder(QFileInfo(path).absolutePath()) == 0;
}

} // namespace TableFile
