#include "platform/tabledatabase_sql.h"

#include <QByteArray>

#include <algorithm>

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
    QStringList columns{u"id INTEGER PRIMARY KEY AUTOINCREMENT"_s,
                        u"deleted INTEGER NOT NULL DEFAULT 0"_s};
    for (int position = 1; position <= fields.size(); ++position)
        columns.append(column(position) + (isNumber(position) ? u" REAL NOT NULL DEFAULT 0"_s
                                                              : u" TEXT NOT NULL DEFAULT ''"_s));
    entries.push_back({u"table"_s, u"records"_s, u"records"_s,
                       u"CREATE TABLE records (%1)"_s.arg(columns.join(u", "_s))});
    entries.push_back({u"index"_s, u"records_order"_s, u"records"_s,
                       u"CREATE INDEX records_order ON records (deleted)"_s});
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

std::vector<SchemaEntry> storedSchema(const QList<FieldDefinition> &fields)
{
    std::vector<SchemaEntry> entries = schema(fields);
    entries.push_back({u"table"_s, u"sqlite_sequence"_s, u"sqlite_sequence"_s,
                       u"CREATE TABLE sqlite_sequence(name,seq)"_s});
    std::sort(entries.begin(), entries.end(),
              [](const SchemaEntry &a, const SchemaEntry &b) { return a.name < b.name; });
    return entries;
}

QString matchingQuery(int position, bool indexed, bool prefix, int secondPosition)
{
    const QString field = column(position);
    QString sql = u"SELECT id FROM records"_s;
    if (indexed)
        sql += u" INDEXED BY "_s + indexName(position);
    sql += prefix ? u" WHERE %1 >= ?1 AND %1 < ?2"_s.arg(field) : u" WHERE %1 = ?1"_s.arg(field);
    if (secondPosition > 0)
        sql += u" AND %1 = ?3"_s.arg(column(secondPosition));
    return sql;
}

QByteArray prefixUpperBound(const QByteArray &utf8Prefix)
{
    if (utf8Prefix.isEmpty())
        return QByteArray(1, char(0xF5));
    QByteArray bound = utf8Prefix;
    bound.back() = char(static_cast<unsigned char>(bound.back()) + 1);
    return bound;
}

QString prefixSumsQuery(int prefixPosition, bool indexed, int prefixes, int splitPosition,
                        int numberPosition)
{
    QStringList spans;
    for (int group = 0; group < prefixes; ++group)
        spans.append(u"(%1, ?%2, ?%3)"_s.arg(group).arg(2 * group + 1).arg(2 * group + 2));
    const QString field = u"records."_s + column(prefixPosition);
    // CROSS JOIN keeps the prefixes outside: one range of the index per prefix.
    return u"WITH spans(grp, low, high) AS (VALUES %1) "
           "SELECT spans.grp, records.id, records.%2, records.%3 "
           "FROM spans CROSS JOIN records%4 WHERE %5 >= spans.low AND %5 < spans.high"_s.arg(
               spans.join(u", "_s), column(splitPosition), column(numberPosition),
               indexed ? u" INDEXED BY "_s + indexName(prefixPosition) : QString(), field);
}

QString valueSumsQuery(int splitPosition, int numberPosition)
{
    return u"SELECT 0, id, %1, %2 FROM records ORDER BY id"_s.arg(column(splitPosition),
                                                                  column(numberPosition));
}

} // namespace TableDatabaseSql
