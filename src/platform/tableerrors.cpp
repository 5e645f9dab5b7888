/*
 * Builds the texts the table engine shows the user when something fails, each naming the file
 * through native() so the path shows with the system's separators. failure() picks a text by the
 * SQLite result code's primary part. readFailure() narrows that for reads of the engine's own
 * tables, sending corrupt or generic errors to alteredFile(). The range, field and current-record
 * texts carry only their numbers or names.
 */
#include "platform/tableerrors.h"

#include <QDir>

#include "platform/sqliteconnection.h"

using namespace Qt::StringLiterals;

namespace TableErrors {

QString failure(int code, const QString &path)
{
    // The low byte is the primary result code of an extended one: SQLITE_IOERR_READ is 10 | (1 <<
    // 8) = 266, and 266 & 0xff gives 10, SQLITE_IOERR, so every extended code lands in its
    // family's case.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return u"磁盘已满，无法写入数据库文件：%1"_s.arg(native(path));
    case SQLITE_READONLY:
        return u"数据库文件是只读的，无法写入：%1"_s.arg(native(path));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return u"数据库文件正被占用：%1"_s.arg(native(path));
    case SQLITE_IOERR:
        return u"读写数据库文件时出错：%1"_s.arg(native(path));
    case SQLITE_CORRUPT:
        return u"数据库文件已损坏：%1"_s.arg(native(path));
    case SQLITE_NOTADB:
        return invalidFile(path);
    case SQLITE_CANTOPEN:
        return u"无法打开数据库文件：%1"_s.arg(native(path));
    default:
        // Any other code shows SQLite's own text for the full code, given as UTF-8 by
        // sqlite3_errstr, followed by the path.
        return u"数据库操作失败（%1）：%2"_s.arg(QString::fromUtf8(sqlite3_errstr(code)),
                                                 native(path));
    }
}

QString invalidFile(const QString &path)
{
    return u"密码错误或不是有效的数据库文件：%1"_s.arg(native(path));
}

QString alteredFile(const QString &path)
{
    return u"数据库文件已损坏或被改动过：%1"_s.arg(native(path));
}

QString readFailure(int code, const QString &path)
{
    const int primary = code & 0xff;
    // On a fixed statement, a generic SQLITE_ERROR as well as SQLITE_CORRUPT counts as a changed
    // file rather than as a failed call.
    return primary == SQLITE_CORRUPT || primary == SQLITE_ERROR ? alteredFile(path)
                                                                : failure(code, path);
}

QString renumbered(const QString &path)
{
    return u"数据库文件已被其他程序改动，记录已重新编号：%1"_s.arg(native(path));
}

QString cannotCreate(const QString &path)
{
    return u"无法创建数据库文件：%1"_s.arg(native(path));
}

QString recordOutOfRange(int number, int count)
{
    return u"记录号 %1 超出范围（共 %2 条记录）"_s.arg(number).arg(count);
}

QString fieldOutOfRange(int position, int count)
{
    return u"字段序号 %1 超出范围（共 %2 个字段）"_s.arg(position).arg(count);
}

QString unknownField(const QString &name)
{
    return u"没有名为“%1”的字段"_s.arg(name);
}

QString noCurrentRecord()
{
    return u"没有当前记录"_s;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace TableErrors
