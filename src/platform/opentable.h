#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <map>
#include <vector>

#include "platform/recordcache.h"
#include "platform/recordnumbers.h"
#include "platform/sqliteconnection.h"
#include "platform/sqlitestatement.h"
#include "platform/tablefields.h"

// One database file open in the table database engine: its connection, field list and record
// numbers, and the records read last. Functions that can fail give the Chinese text for the
// user, empty on success.
struct OpenTable
{
    SqliteConnection connection; // first member: closed after every statement is finalized
    QString path;
    QString canonicalPath;
    bool encrypted = false;
    QList<FieldDefinition> fields;
    QHash<QString, int> positions; // field name → position
    RecordNumbers numbers;
    int current = 0;
    sqlite3_int64 dataVersion = 0;
    RecordCache cache{{}};

    SqliteStatement begin;
    SqliteStatement commit;
    SqliteStatement rollback;
    SqliteStatement selectBlock;
    SqliteStatement insert;
    SqliteStatement insertMany; // rowsPerInsert records, prepared when first needed
    int rowsPerInsert = 0;
    SqliteStatement markRecord;
    SqliteStatement selectMarked;
    SqliteStatement removeMarked;
    SqliteStatement removeRecord;
    SqliteStatement addPurged;
    SqliteStatement dropPurged;
    SqliteStatement readDataVersion;
    std::map<std::vector<int>, SqliteStatement> selections; // by the shape of the selection
    std::vector<QByteArray> insertTexts; // the UTF-8 buffers of bindStored(), one a parameter

    // Opens the file and checks that its tables are the engine's own; a file of the first
    // format version gets the table of purged ids.
    QString open(const QString &file, const QString &password);

    int fieldCount() const { return int(fields.size()); }
    int recordCount() const { return numbers.count(); }
    int positionOf(const QString &name) const;
    // What a field is wanted for: any field, or one of a kind for a search, a group or a sum.
    enum class Use
    {
        Any,
        TextSearch,
        TextGroup,
        NumberSum
    };
    // The position of the named field when it serves the use; otherwise 0 and the reason.
    int fieldFor(const QString &name, Use use, QString &error) const;

    // Takes in what other connections changed: the record numbers, and the cache emptied.
    QString refreshIfChanged();
    // Reads the record numbers again from every id, after rows turned up that they did not
    // foresee, and puts the purged ranges right in the file when they disagree. Always gives
    // an error: the records were renumbered under the caller.
    QString renumber();
    QString ensureCached(int index) { return cache.contains(index) ? QString() : fetch(index); }

    // The transaction of one change; rollBack() after a failure.
    QString beginChange();
    QString commitChange();
    void rollBack();
    // The ids of the records marked deleted, ascending; the SQLite result code.
    int markedIds(std::vector<RecordNumbers::Id> &ids);
    // Writes the changes from the ranges the file lists to those of `changed`; the result code.
    int storePurged(const std::vector<RecordNumbers::Range> &listed, const RecordNumbers &changed);

    QString storedValue(int position, const QVariant &value, QVariant &stored) const;
    // storedValue(), bound to the parameter. A text goes in as UTF-8 in `utf8`, which must
    // stay untouched until the statement has run: a large batch allocates nothing per value.
    QString bindStored(SqliteStatement &statement, int parameter, int position,
                       const QVariant &value, QByteArray &utf8) const;
    // A text field's UTF-8 text, bound as bindStored() binds it.
    QString bindUtf8(SqliteStatement &statement, int parameter, int position,
                     const QByteArray &utf8) const;
    QString failure(int code) const;

private:
    QString readFields();
    QString checkSchema(int version);
    QString prepareStatements();
    // The record numbers as the file lists them.
    QString readNumbers(RecordNumbers &read);
    // The record numbers from every id the file holds.
    QString numbersFromIds(RecordNumbers &found);
    QString addPurgedTable();
    // Every id, in any order; the SQLite result code.
    int allIds(std::vector<RecordNumbers::Id> &ids);
    QString fetch(int index);
};
