#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include "platform/reportlistmodel.h"

// What the export tests share: report lists to export and a real reader to read the files back.
namespace ExportSupport {

using namespace Qt::StringLiterals;

inline QString longRemark()
{
    QString remark;
    for (int i = 0; remark.size() < 300; ++i)
        remark += u"备注%1 "_s.arg(i);
    return remark.left(300);
}

// The query window's columns with rows that test every cell an export writes: markup
// characters, a 300-character remark, separators and line breaks, a character GBK lacks,
// empty cells, an empty last cell.
inline void fillQueryList(ReportListModel &list)
{
    list.setColumns({{u"日期"_s, 130},
                     {u"类别"_s, 80},
                     {u"项目"_s, 80},
                     {u"金额"_s, 120},
                     {u"备注"_s, 110},
                     {u"记录号"_s, 0}});
    const struct
    {
        QString day, kind, item;
        double amount;
        QString remark;
        qint64 number;
    } rows[] = {
        {u"2012-03-09 星期五"_s, u"支出"_s, u"早饭"_s, 4.5, u"<b>&"_s, 1},
        {u"2012-03-10 星期六"_s, u"收入"_s, u"工资"_s, 3000, longRemark(), 2},
        {u"2012-03-11 星期日"_s, u"支出"_s, u"𠀀书"_s, 12.345, u"a,\"b\"\r\nc; d"_s, 3},
        {u"2012-03-12 星期一"_s, u"支出"_s, QString(), -0.5, QString(), 0},
    };
    for (const auto &row : rows) {
        const int index = list.appendRow(row.day);
        list.setCell(index, 0, ReportCell::day(row.day));
        list.setText(index, 1, row.kind);
        list.setText(index, 2, row.item);
        list.setCell(index, 3, ReportCell::amount(row.amount));
        list.setText(index, 4, row.remark);
        if (row.number != 0)
            list.setCell(index, 5, ReportCell::wholeNumber(row.number));
    }
}

// The titles and then the shown texts of every row, as a reader of the file should see them.
inline QList<QStringList> shownCells(const ReportListModel &list)
{
    QList<QStringList> rows;
    QStringList titles;
    for (int column = 0; column < list.columnCount(); ++column)
        titles.append(list.columnTitle(column));
    rows.append(titles);
    for (int row = 0; row < list.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list.columnCount(); ++column)
            cells.append(list.text(row, column));
        rows.append(cells);
    }
    return rows;
}

// Runs a Python script on the file and gives the JSON object it prints.
inline QJsonObject readWithPython(const QString &script, const QString &path)
{
    QProcess python;
    python.start(u"python3"_s, {u"-c"_s, script, path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning().noquote() << QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

inline QList<QStringList> textRows(const QJsonValue &rows)
{
    QList<QStringList> result;
    for (const QJsonValue row : rows.toArray()) {
        QStringList cells;
        for (const QJsonValue cell : row.toArray())
            cells.append(cell.toString());
        result.append(cells);
    }
    return result;
}

} // namespace ExportSupport
