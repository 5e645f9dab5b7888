#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

#include "platform/tablefields.h"

// The file layout the table database engine writes and every statement it runs on it, shared
// with the tests and benchmarks that check a file with plain SQL.
//
//   fields(position, name, type, maxLength, indexed)  the field list, positions from 1
//   records(id, deleted, f1 … fn)                      one row per record; id grows with every
//                                                      append (AUTOINCREMENT), so file order is
//                                                      id order
//   purged(first, last)                                the ranges of ids that purges removed:
//                                                      the records are the ids up to the
//                                                      highest one given, less these
//   records_order ON records(deleted)                  narrow index of the marked records and
//                                                      of every id
//   records_f<i> ON records(f<i>[, f<j>])              per indexed field; j is the next indexed
//                                                      text field, so that the day and category
//                                                      search is answered inside one index
//
// Text fields are TEXT columns, number fields REAL. PRAGMA user_version holds formatVersion.
// Files of version 1 lack the purged table; opening one adds it. An encrypted file is keyed
// with the password and the cipher settings below.
namespace TableDatabaseSql {

constexpr int formatVersion = 2;
constexpr int firstFormatVersion = 1;

// The key of the user store is fixed and a ledger's is built from fixed pieces around the user
// name: anyone holding the program can compute them, so stretching them slows down nobody but
// the user. 4 000 rounds (SQLCipher 2's count) cost about 2.5 ms an open; SQLCipher 4's default
// of 256 000 costs about 220 ms, paid for the user store and the ledger at every login and
// again whenever a backup is checked. The rest are SQLCipher 4's defaults, written down so that a
// later SQLCipher with other defaults still opens every file made with these.
constexpr int cipherPageSize = 4096;
constexpr int kdfIterations = 4000;
inline const QString hmacAlgorithm = QStringLiteral("HMAC_SHA512");
inline const QString kdfAlgorithm = QStringLiteral("PBKDF2_HMAC_SHA512");

// The statements that follow the key, before anything is read or written.
QStringList cipherSettings();

QString column(int position);    // "f3"
QString indexName(int position); // "records_f3"

// One table or index as sqlite_master lists it.
struct SchemaEntry
{
    QString type; // "table" or "index"
    QString name;
    QString table;
    QString sql;
    bool operator==(const SchemaEntry &) const = default;
};

// The tables and indexes create() makes for the fields, in the order it makes them.
std::vector<SchemaEntry> schema(const QList<FieldDefinition> &fields);
// The table that version 1 lacks.
SchemaEntry purgedTable();
// All that sqlite_master of a file of that version holds, in name order: the tables and
// indexes and the table in which SQLite keeps the AUTOINCREMENT counter.
std::vector<SchemaEntry> storedSchema(const QList<FieldDefinition> &fields,
                                      int version = formatVersion);

// Reading the layout.
inline const QString readFields =
    QStringLiteral("SELECT position, name, type, maxLength, indexed FROM fields ORDER BY position");
inline const QString addField = QStringLiteral("INSERT INTO fields VALUES (?1, ?2, ?3, ?4, ?5)");
inline const QString readSchema =
    QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name");

// Record numbers: the highest id given, the purged ranges, and (to rebuild them) every id.
inline const QString readHighestId =
    QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'records'");
inline const QString readPurged = QStringLiteral("SELECT first, last FROM purged ORDER BY first");
inline const QString readAllIds = QStringLiteral("SELECT id FROM records INDEXED BY records_order");
inline const QString addPurged = QStringLiteral("INSERT OR REPLACE INTO purged VALUES (?1, ?2)");
inline const QString dropPurged = QStringLiteral("DELETE FROM purged WHERE first = ?1");
inline const QString clearPurged = QStringLiteral("DELETE FROM purged");

// Records ?1 … ?2 by id, id first, then the fields in order.
QString blockQuery(int fieldCount);
// Inserts `rows` records of all fields in one statement.
QString insertQuery(int fieldCount, int rows);
// Inserts one record of all fields under the id ?1, the fields from ?2 on.
QString restoreQuery(int fieldCount);
// Sets the fields at these positions to ?1, ?2 … of the record with id ?n+1.
QString updateQuery(const std::vector<int> &positions);
inline const QString markRecord = QStringLiteral("UPDATE records SET deleted = 1 WHERE id = ?1");
inline const QString readMarked = QStringLiteral("SELECT id FROM records WHERE deleted = 1");
inline const QString removeMarked = QStringLiteral("DELETE FROM records WHERE deleted = 1");
inline const QString removeRecord = QStringLiteral("DELETE FROM records WHERE id = ?1");

// The statement selectRecords() runs: id, then the fields in order, of the records that pass
// the tests; positions[i] is the field of tests[i]. Parameters in test order, the texts of a
// OneOf test one after another.
QString selectionQuery(int fieldCount, const std::vector<FieldTest> &tests,
                       const std::vector<int> &positions);

// The exclusive upper bound of the texts that start with prefix, in the byte order of the
// index: the UTF-8 bytes with the last one raised by one (UTF-8 never holds 0xF5 or more).
QByteArray prefixUpperBound(const QByteArray &utf8Prefix);

// The statements sumsByPrefix() and sumsByValue() run. Each row is (group, id, split text,
// number); the group is the 0-based number of the prefix, 0 for every record. The prefix
// statement takes ?(2g+1) and ?(2g+2), the bounds of prefix g's range, for each of `prefixes`.
QString prefixSumsQuery(int prefixPosition, bool indexed, int prefixes, int splitPosition,
                        int numberPosition);
// The statement sumsByGroup() runs: rows (group text, id, split text, number), bound as the
// prefix statement.
QString groupSumsQuery(int prefixPosition, bool indexed, int prefixes, int groupPosition,
                       int splitPosition, int numberPosition);
QString valueSumsQuery(int splitPosition, int numberPosition);

} // namespace TableDatabaseSql
