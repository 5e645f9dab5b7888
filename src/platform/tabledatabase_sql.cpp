#include "tabledatabase_sql.h"

#include <QByteArray>

using namespace Qt::StringLiterals;

namespace TableDatabaseSql {

QString column(int position)
{
    return u"f%1"_s.arg(position);
}

QString indexName(int position)
{
    return u"records_f%1"_s.arg(position);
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

} // namespace TableDatabaseSql
