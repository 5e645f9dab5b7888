#pragma once

#include <QString>

#include "platform/outcome.h"

class ExportProgress;
class ReportTexts;

// A report list as an Excel workbook (.xlsx): the titles in bold, then one row per list row.
// Amounts are numbers with two decimals, every other cell the text the list shows; a column
// hidden in the list is hidden in the sheet too.
namespace WorkbookExport {

// Writes the workbook, replacing a file at `path` only when the whole workbook is written.
Outcome write(const ReportTexts &list, const QString &path, ExportProgress &progress);

} // namespace WorkbookExport
