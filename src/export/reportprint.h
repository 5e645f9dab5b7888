#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "platform/outcome.h"

class QPagedPaintDevice;
class ReportListModel;

// A report list on paper or in a PDF: a title line with the user's name, a line for the span,
// the shown columns (the column heads repeated on every page), the rows in list order, the
// totals after the last row, and page numbers at the foot of each page.
namespace ReportPrint {

// Longer lists are refused: hundreds of pages are no reading, and a preview of them takes
// long and much memory.
constexpr int maxRows = 10000;

struct Report
{
    QString title; // "收支查询 - 小明"
    QString span;  // what the rows cover; no line when empty
    const ReportListModel *list = nullptr;
    QStringList totals; // as the window shows them
};

// The refusal a list of more than maxRows rows gets.
QString tooLongText(int rows);

// Paints the report on the device, page after page. `goOn` is called between rows now and
// then; false stops the printing, with a failure of empty text.
Outcome print(QPagedPaintDevice &device, const Report &report,
              const std::function<bool()> &goOn = {});

} // namespace ReportPrint
