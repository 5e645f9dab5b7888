#pragma once

#include <QString>
#include <QStringView>

#include "platform/outcome.h"

class ExportProgress;
class ReportTexts;

// A report list as comma-separated text: the titles, then one line per row in list order.
namespace CsvExport {

// Writes the file, replacing one at `path` only when every line is written.
Outcome write(const ReportTexts &list, const QString &path, ExportProgress &progress);
// A cell holding a comma, a double quote, CR or LF in double quotes, inner quotes doubled;
// any other cell unchanged.
QString field(QStringView text);

} // namespace CsvExport
