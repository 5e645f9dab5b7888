#include "platform/tabledatabase_sql.h"

#include <QByteArray>

#include <algorithm>

#include "platform/textsearch.h"

using namespace Qt::StringLiterals;

namespace TableDatabaseSql {

QStringList cipherSettings()
{
    return {u"PRAGMA cipher_page_size = %1"_s.arg(cipherPageSize),
            u"PRAGMA kdf_iter = %1"_s.arg(kdfIterations),
            u"PRAGMA cipher_hmac_algorithm = %1"_s.arg(hmacAlgorithm),
            u"PRAGMA cipher_kdf_algorithm = %1"_s.arg(kdfAlgorithm)};
}

QString column(int position)
{
    return u"f%1"_s.arg(position);
}

QString indexName(int position)
{
    return u"records_f%1"_s.arg(position);
}

std::vector<SchemaEntry> schema(const QList<FieldDefinition> &fields)
{
    const auto isNumber = [&fields](int position) {
        return fields[position - 1].type == FieldDefinition::Type::Number;
    };
    std::vector<SchemaEntry> entries;
    entries.push_back(
        {u"table"_s, u"fields"_s, u"fields"_s,
         u"CREATE TABLE fields (position INTEGER PRIMARY KEY, name TEXT NOT NULL, "
         "type TEXT NOT NULL, maxLength INTEGER NOT NULL, indexed INTEGER NOT NULL)"_s});
    // AUTOINCREMENT keeps ids from being reused after deletes, so an id handed out once keeps
    // naming the same record slot.
    QStringList columns{u"id INTEGER PRIMARY KEY AUTOINCREMENT"_s,
                        u"deleted INTEGER NOT NULL DEFAULT 0"_s};
    for (int position = 1; position <= fields.size(); ++position)
        columns.append(column(position) + (isNumber(position) ? u" REAL NOT NULL DEFAULT 0"_s
                                                              : u" TEXT NOT NULL DEFAULT ''"_s));
    entries.push_back({u"table"_s, u"records"_s, u"records"_s,
                       u"CREATE TABLE records (%1)"_s.arg(columns.join(u", "_s))});
    entries.push_back(purgedTable());
    entries.push_back({u"index"_s, u"records_order"_s, u"records"_s,
                       u"CREATE INDEX records_order ON records (deleted)"_s});
    // Each indexed field gets its own index. The break adds at most one more column: the first
    // later field that is indexed and not a number. Example: f2 indexed text, f3 indexed number,
    // f4 indexed text gives records_f2 ON records (f2, f4) and records_f4 ON records (f4); f3 gets
    // its own single-column index.
    for (int position = 1; position <= fields.size(); ++position) {
        if (!fields[position - 1].indexed)
            continue;
        QString indexed = column(position);
        for (int next = position + 1; next <= fields.size(); ++next) {
            if (fields[next - 1].indexed && !isNumber(next)) {
                indexed += u", "_s + column(next);
                break;
            }
        }
        entries.push_back({u"index"_s, indexName(position), u"records"_s,
                           u"CREATE INDEX %1 ON records (%2)"_s.arg(indexName(position), indexed)});
    }
    return entries;
}

SchemaEntry purgedTable()
{
    return {u"table"_s, u"purged"_s, u"purged"_s,
            u"CREATE TABLE purged (first INTEGER PRIMARY KEY, last INTEGER NOT NULL)"_s};
}

std::vector<SchemaEntry> storedSchema(const QList<FieldDefinition> &fields, int version)
{
    // A version-1 file has no purged table, so that entry is dropped before comparing.
    std::vector<SchemaEntry> entries = schema(fields);
    if (version == firstFormatVersion)
        std::erase(entries, purgedTable());
    // SQLite creates this table itself for AUTOINCREMENT columns, so a stored file lists it even
    // though create() never writes it.
    entries.push_back({u"table"_s, u"sqlite_sequence"_s, u"sqlite_sequence"_s,
                       u"CREATE TABLE sqlite_sequence(name,seq)"_s});
    // Sorted by name to match readSchema's ORDER BY name, so a file's listing can be compared
    // entry by entry.
    std::sort(entries.begin(), entries.end(),
              [](const SchemaEntry &a, const SchemaEntry &b) { return a.name < b.name; });
    return entries;
}

namespace {

QStringList allColumns(int fieldCount)
{
    QStringList columns;
    for (int position = 1; position <= fieldCount; ++position)
        columns.append(column(position));
    return columns;
}

} // namespace

QString blockQuery(int fieldCount)
{
    return u"SELECT id, %1 FROM records WHERE id BETWEEN ?1 AND ?2 ORDER BY id"_s.arg(
        allColumns(fieldCount).join(u", "_s));
}

// Parameters count on across rows. With 3 fields and 2 rows, the second row binds ?4, ?5, ?6.
QString insertQuery(int fieldCount, int rows)
{
    QStringList records;
    for (int row = 0; row < rows; ++row) {
        QStringList parameters;
        for (int position = 1; position <= fieldCount; ++position)
            parameters.append(u"?%1"_s.arg(row * fieldCount + position));
        records.append(u"(%1)"_s.arg(parameters.join(u", "_s)));
    }
    return u"INSERT INTO records (%1) VALUES %2"_s.arg(allColumns(fieldCount).join(u", "_s),
                                                       records.join(u", "_s));
}

QString restoreQuery(int fieldCount)
{
    QStringList parameters;
    for (int position = 1; position <= fieldCount + 1; ++position)
        parameters.append(u"?%1"_s.arg(position));
    return u"INSERT INTO records (id, %1) VALUES (%2)"_s.arg(allColumns(fieldCount).join(u", "_s),
                                                             parameters.join(u", "_s));
}

// Example: positions {4, 2} give "UPDATE records SET f4 = ?1, f2 = ?2 WHERE id = ?3".
QString updateQuery(const std::vector<int> &positions)
{
    QStringList assignments;
    for (size_t i = 0; i < positions.size(); ++i)
        assignments.append(u"%1 = ?%2"_s.arg(column(positions[i])).arg(i + 1));
    return u"UPDATE records SET %1 WHERE id = ?%2"_s.arg(assignments.join(u", "_s))
        .arg(positions.size() + 1);
}

QString selectionQuery(int fieldCount, const std::vector<FieldTest> &tests,
                       const std::vector<int> &positions)
{
    QStringList conditions;
    QString order = u"id"_s;
    // One counter numbers the parameters across all tests, matching the order in which
    // selectRecords appends them.
    int parameter = 0;
    for (size_t i = 0; i < tests.size(); ++i) {
        const FieldTest &test = tests[i];
        const QString name = column(positions[i]);
        switch (test.kind) {
        case FieldTest::Kind::Contains:
            conditions.append(
                u"%1(%2, ?%3)"_s.arg(QLatin1StringView(TextSearch::containsFunction), name)
                    .arg(++parameter));
            break;
        case FieldTest::Kind::Equals:
            conditions.append(u"%1 = ?%2"_s.arg(name).arg(++parameter));
            break;
        case FieldTest::Kind::OneOf: {
            // A OneOf test with no texts adds the condition 0, which no row meets. No parameter is
            // used for it.
            if (test.texts.isEmpty()) {
                conditions.append(u"0"_s);
                break;
            }
            QStringList members;
            QString rank = u"CASE "_s + name;
            for (qsizetype text = 0; text < test.texts.size(); ++text) {
                members.append(u"?%1"_s.arg(++parameter));
                // The rank of each text is its own parameter number, which rises in text order.
                // Example: texts at ?2 and ?3 give ORDER BY CASE f5 WHEN ?2 THEN 2 WHEN ?3 THEN 3
                // END, id.
                rank += u" WHEN ?%1 THEN %1"_s.arg(parameter);
            }
            conditions.append(u"%1 IN (%2)"_s.arg(name, members.join(u", "_s)));
            // Only the first OneOf test sets the order; later ones leave it alone, since order is
            // no longer "id".
            if (order == u"id"_s)
                order = rank + u" END, id"_s;
            break;
        }
        }
    }
    QString sql = u"SELECT id, %1 FROM records"_s.arg(allColumns(fieldCount).join(u", "_s));
    if (!conditions.isEmpty())
        sql += u" WHERE "_s + conditions.join(u" AND "_s);
    return sql + u" ORDER BY "_s + order;
}

// An empty prefix gets the single byte 0xF5, which sorts above any UTF-8 text. Otherwise the last
// byte is raised by one. Example: "ab" gives "ac", and under byte comparison every text starting
// with "ab" lies in ["ab", "ac").
QByteArray prefixUpperBound(const QByteArray &utf8Prefix)
{
    if (utf8Prefix.isEmpty())
        return QByteArray(1, char(0xF5));
    QByteArray bound = utf8Prefix;
    bound.back() = char(static_cast<unsigned char>(bound.back()) + 1);
    return bound;
}

namespace {

// Rows of `selected` from the records in the prefixes' ranges, one range of the index each.
QString spanQuery(const QString &selected, int prefixPosition, bool indexed, int prefixes)
{
    QStringList spans;
    // Prefix g becomes the row (g, ?2g+1, ?2g+2). Example: two prefixes give VALUES (0, ?1, ?2),
    // (1, ?3, ?4).
    for (int group = 0; group < prefixes; ++group)
        spans.append(u"(%1, ?%2, ?%3)"_s.arg(group).arg(2 * group + 1).arg(2 * group + 2));
    // A record inside several of the given ranges yields one row per range.
    const QString field = u"records."_s + column(prefixPosition);
    // CROSS JOIN keeps the prefixes outside: one range of the index per prefix.
    return u"WITH spans(grp, low, high) AS (VALUES %1) SELECT %2 "
           "FROM spans CROSS JOIN records%3 WHERE %4 >= spans.low AND %4 < spans.high"_s.arg(
               spans.join(u", "_s), selected,
               indexed ? u" INDEXED BY "_s + indexName(prefixPosition) : QString(), field);
}

} // namespace

// The group column is spans.grp, the 0-based prefix number, which sumsByPrefix multiplies out with
// the split values.
QString prefixSumsQuery(int prefixPosition, bool indexed, int prefixes, int splitPosition,
                        int numberPosition)
{
    return spanQuery(u"spans.grp, records.id, records.%1, records.%2"_s.arg(column(splitPosition),
                                                                            column(numberPosition)),
                     prefixPosition, indexed, prefixes);
}

// The first column is the group field's text itself, so groups are only known as rows arrive.
QString groupSumsQuery(int prefixPosition, bool indexed, int prefixes, int groupPosition,
                       int splitPosition, int numberPosition)
{
    return spanQuery(u"records.%1, records.id, records.%2, records.%3"_s.arg(
                         column(groupPosition), column(splitPosition), column(numberPosition)),
                     prefixPosition, indexed, prefixes);
}

// Every row has group 0 and comes in id order, so each sum is added in record order.
QString valueSumsQuery(int splitPosition, int numberPosition)
{
    return u"SELECT 0, id, %1, %2 FROM records ORDER BY id"_s.arg(column(splitPosition),
                                                                  column(numberPosition));
}

} // namespace TableDatabaseSql
