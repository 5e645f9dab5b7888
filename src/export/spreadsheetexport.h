#pragma once

#include <QString>

#include "platform/outcome.h"

class ExportProgress;
class ReportTexts;
class TableDatabase;

// The spreadsheet document (.xls) of a report list, in two stages: the list is copied into the
// temporary table "temp.edl", and the document is written from that table.
namespace SpreadsheetExport {

// The folder named by the environment variable "temp", else the system's temporary folder.
QString temporaryFolder();
QString temporaryTablePath();

// Writes the document to `path`, replacing a file there only when the whole document is
// written. The temporary table is gone afterwards, and no database of `database` is current:
// the caller makes its own current again. Progress counts each row twice, once per stage.
Outcome write(TableDatabase &database, const ReportTexts &list, const QString &path,
              ExportProgress &progress);

} // namespace SpreadsheetExport
