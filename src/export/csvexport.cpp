/*
 * Writes a report list as CSV: fields are quoted only when they need it, every line ends in CRLF,
 * and each row goes to the ExportTextFile as soon as it is built. The file is committed after the
 * last row. Every failure message starts with the same fixed text, followed by the file's error.
 */
#include "export/csvexport.h"

#include <QStringList>

#include <algorithm>

#include "export/exportprogress.h"
#include "export/exporttextfile.h"
#include "export/reporttexts.h"

using namespace Qt::StringLiterals;

namespace CsvExport {

namespace {

const QString failed = u"csv文件创建失败！"_s;

void appendField(QString &line, QStringView text)
{
    // Example: a,b becomes "a,b" and a"b becomes "a""b"; text without these characters is copied
    // as is.
    const bool quoted = std::any_of(text.begin(), text.end(), [](QChar character) {
        return character == u',' || character == u'"' || character == u'\r' || character == u'\n';
    });
    if (!quoted) {
        line += text;
        return;
    }
    line += u'"';
    for (const QChar character : text) {
        if (character == u'"')
            line += u'"';
        line += character;
    }
    line += u'"';
}

void appendLine(QString &lines, const QStringList &cells)
{
    for (qsizetype column = 0; column < cells.size(); ++column) {
        if (column > 0)
            lines += u',';
        appendField(lines, cells[column]);
    }
    // CRLF follows every line, the last one included.
    lines += u"\r\n"_s;
}

Outcome failure(const ExportTextFile &file)
{
    return Outcome::failure(failed + u'\n' + file.error());
}

} // namespace

QString field(QStringView text)
{
    QString result;
    appendField(result, text);
    return result;
}

Outcome write(const ReportTexts &list, const QString &path, ExportProgress &progress)
{
    if (list.columnCount() == 0)
        return Outcome::failure(u"没有可导出的列！！"_s);
    if (list.rowCount() == 0)
        return Outcome::failure(u"没有可导出的数据！"_s);
    ExportTextFile file(path, ExportTextFile::BeyondGbk::Encoded);
    if (!file.open())
        return failure(file);

    QString lines;
    // The titles share the buffer with the first row and go out with its add().
    appendLine(lines, list.titles());
    QStringList cells;
    const int rows = list.rowCount();
    progress.setTotal(rows);
    for (int row = 0; row < rows; ++row) {
        list.fileRow(row, cells);
        appendLine(lines, cells);
        // The buffer is cleared after each add, so at most one line is held in memory.
        if (!file.add(lines))
            return failure(file);
        lines.clear();
        // Rows done so far, against the total set from the row count.
        progress.advance(row + 1);
    }
    // The loop leaves the buffer empty; commit() is what finishes the file.
    if (!file.add(lines) || !file.commit())
        return failure(file);
    progress.finish();
    return Outcome::success();
}

} // namespace CsvExport
