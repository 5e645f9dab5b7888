#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

#include "platform/tabledatabase.h"

// The file layout the table database engine writes, shared with the tests and benchmarks that
// check a file with plain SQL.
//
//   fields(position, name, type, maxLength, indexed)  the field list, positions from 1
//   records(id, deleted, f1 … fn)                      one row per record; id grows with every
//                                                      append (AUTOINCREMENT), so file order is
//                                                      id order
//   records_order ON records(deleted)                  narrow index the ids are loaded from
//   records_f<i> ON records(f<i>[, f<j>])              per indexed field; j is the next indexed
//                                                      text field, so that the day and category
//                                                      search is answered inside one index
//
// Text fields are TEXT columns, number fields REAL. PRAGMA user_version holds formatVersion.
// An encrypted file is keyed with the password and the cipher settings below.
namespace TableDatabaseSql {

constexpr int formatVersion = 1;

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
// All that sqlite_master of such a file holds, in name order: schema() and the table in which
// SQLite keeps the AUTOINCREMENT counter.
std::vector<SchemaEntry> storedSchema(const QList<FieldDefinition> &fields);

// The statement recordsMatching() runs: ?1 the text (or the lower bound of the prefix range),
// ?2 the upper bound of the prefix range, ?3 the value of the second field.
QString matchingQuery(int position, bool indexed, bool prefix, int secondPosition);

// The exclusive upper bound of the texts that start with prefix, in the byte order of the
// index: the UTF-8 bytes with the last one raised by one (UTF-8 never holds 0xF5 or more).
QByteArray prefixUpperBound(const QByteArray &utf8Prefix);

// The statements sumsByPrefix() and sumsByValue() run. Each row is (group, id, split text,
// number); the group is the 0-based number of the prefix, 0 for every record. The prefix
// statement takes ?(2g+1) and ?(2g+2), the bounds of prefix g's range, for each of `prefixes`.
QString prefixSumsQuery(int prefixPosition, bool indexed, int prefixes, int splitPosition,
                        int numberPosition);
QString valueSumsQuery(int splitPosition, int numberPosition);

} // namespace TableDatabaseSql
