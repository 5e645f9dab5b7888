#pragma once

#include <QString>

#include "platform/outcome.h"

class ExportProgress;
class ReportTexts;
class TableDatabase;

// The spreadsheet document (.xls) of a report list, in two stages: the list is copied into a
// temporary table, and the document is written from that table.
namespace SpreadsheetExport {

// Writes the document to `path`, replacing a file there only when the whole document is
// written. The table lives in a folder of this export's own and is gone afterwards; the
// database that was current is current again. Progress counts each row twice, once per stage.
Outcome write(TableDatabase &database, const ReportTexts &list, const QString &path,
              ExportProgress &progress);

} // namespace SpreadsheetExport
