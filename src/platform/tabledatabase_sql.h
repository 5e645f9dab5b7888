#pragma once

#include <QByteArray>
#include <QString>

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
namespace TableDatabaseSql {

constexpr int formatVersion = 1;

QString column(int position);    // "f3"
QString indexName(int position); // "records_f3"

// The statement recordsMatching() runs: ?1 the text (or the lower bound of the prefix range),
// ?2 the upper bound of the prefix range, ?3 the value of the second field.
QString matchingQuery(int position, bool indexed, bool prefix, int secondPosition);

// The exclusive upper bound of the texts that start with prefix, in the byte order of the
// index: the UTF-8 bytes with the last one raised by one (UTF-8 never holds 0xF5 or more).
QByteArray prefixUpperBound(const QByteArray &utf8Prefix);

} // namespace TableDatabaseSql
