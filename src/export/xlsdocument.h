#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

// The spreadsheet document: an HTML page in GBK that spreadsheet programs open as a sheet. A
// fixed head of 205 lines (xlshead.html among the resources), one table row for the titles and
// one per list row, and the closing lines.
namespace XlsDocument {

// The head, encoded, every line ended by CR LF.
const QByteArray &head();
// The lines after the last row.
QStringList closingLines();
// The lines of one table row.
void appendRow(QString &lines, const QStringList &cells);
// The same lines in UTF-8, of cells in UTF-8.
void appendRow(QByteArray &utf8Lines, std::span<const QByteArrayView> cells);
// A cell's text as markup that shows exactly that text: "&", "<" and ">" as entities, line
// breaks as <br> (which the head keeps inside the cell).
QString cellMarkup(QStringView text);

} // namespace XlsDocument
