/*
 * Lays a report list out on a paged device. columnsAcross() scales the shown columns to the page
 * width in proportion to their list widths. print() then works out how many rows fit on the first
 * and later pages and counts the pages beforehand, so each foot can show the total. It then draws
 * page by page, eliding cell texts to their cells and putting the totals after the last row. goOn
 * is polled through a PassPace and can stop the job partway through a page.
 */
#include "export/reportprint.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <vector>

#include "export/reporttexts.h"
#include "platform/passpace.h"
#include "platform/reportlistmodel.h"

using namespace Qt::StringLiterals;

namespace ReportPrint {

namespace {

struct Column
{
    int index;
    QRect cell; // in the first row's place; rows move it down
    Qt::Alignment alignment;
};

// The shown columns across the page width, as wide as the list shows them relative to each
// other.
std::vector<Column> columnsAcross(const ReportListModel &list, const ReportTexts &texts, int width,
                                  int rowHeight)
{
    // Hidden columns add nothing to the sum, so only the shown columns share the page.
    int listWidth = 0;
    for (int column = 0; column < texts.columnCount(); ++column)
        listWidth += texts.isHidden(column) ? 0 : list.columnWidth(column);
    std::vector<Column> columns;
    int left = 0;
    int shownSoFar = 0;
    for (int column = 0; column < texts.columnCount(); ++column) {
        if (texts.isHidden(column))
            continue;
        shownSoFar += list.columnWidth(column);
        // Each right edge comes from the running sum, so rounding errors do not pile up, and
        // qint64 keeps the product from overflowing. For example, widths 100, 50 and 50 on a page
        // 1000 wide give edges at 500, 750 and 1000, so the last column ends exactly at the page
        // width.
        const int right = listWidth > 0 ? int(qint64(width) * shownSoFar / listWidth) : width;
        const auto alignment =
            Qt::Alignment(list.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
        columns.push_back({column, QRect(left, 0, right - left, rowHeight),
                           (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter});
        left = right;
    }
    return columns;
}

} // namespace

QString tooLongText(int rows)
{
    return u"列表共有 %1 行，超过了能打印的 %2 行。请缩小范围后再打印。"_s.arg(rows).arg(maxRows);
}

Outcome print(QPagedPaintDevice &device, const Report &report, const std::function<bool()> &goOn)
{
    const ReportTexts texts(*report.list);
    const int rows = texts.rowCount();
    // Checked before the painter begins, so a refused list starts nothing on the device.
    if (rows > maxRows)
        return Outcome::failure(tooLongText(rows));
    QPainter painter;
    if (!painter.begin(&device))
        return Outcome::failure(u"无法开始打印。"_s);

    QFont font = painter.font();
    font.setPointSizeF(9);
    painter.setFont(font);
    QFont heading = font;
    heading.setPointSizeF(13);
    heading.setBold(true);
    const QFontMetrics metrics(font, &device);
    const QFontMetrics headingMetrics(heading, &device);
    // Rows are one and a half text lines tall, and pad keeps cell text half an average character
    // away from the cell edges.
    const int rowHeight = metrics.height() * 3 / 2;
    const int pad = metrics.averageCharWidth() / 2;
    const QRect page(0, 0, device.width(), device.height());
    const std::vector<Column> columns = columnsAcross(*report.list, texts, page.width(), rowHeight);

    // Pages: the heading on the first, the column heads and a foot on each, the totals after
    // the last row.
    const int headingHeight =
        headingMetrics.height() * 3 / 2 + (report.span.isEmpty() ? 0 : rowHeight);
    const int footHeight = rowHeight * 2;
    const int totalsHeight = int(report.totals.size()) * rowHeight + rowHeight / 2;
    // These are the rows that fit above the two-row foot, less one row for the column heads, and
    // at least one. For example, a page 1000 high with rowHeight 20 gives (1000 − 40) / 20 − 1 =
    // 47 rows.
    const int rowsPerPage = std::max(1, (page.height() - footHeight) / rowHeight - 1);
    // The first page also gives up the heading's whole rows and one more. With headingHeight 50:
    // 47 − 2 − 1 = 44.
    const int firstPageRows = std::max(1, rowsPerPage - headingHeight / rowHeight - 1);
    int pages = 1;
    int lastPageRows = std::min(rows, firstPageRows);
    // Tracing 100 rows: page 1 takes 44, leaving 56; page 2 takes 47, and page 3 takes the last 9.
    // So pages ends at 3 and lastPageRows at 9. An empty list stays at one page with no rows.
    for (int left = rows - firstPageRows; left > 0; left -= rowsPerPage, ++pages)
        lastPageRows = std::min(left, rowsPerPage);
    // The height the last page uses is its rows plus the column heads, plus the heading when it is
    // also the first page. If the totals do not fit above the foot, one more page is counted for
    // them alone.
    const int lastPageHeight = (pages == 1 ? headingHeight : 0) + (lastPageRows + 1) * rowHeight;
    if (lastPageHeight + totalsHeight > page.height() - footHeight)
        ++pages;

    PassPace pace(64);
    int row = 0;
    for (int number = 1; number <= pages; ++number) {
        // The device starts on a page, so newPage() is called only from the second page on.
        if (number > 1 && !device.newPage()) {
            painter.end();
            return Outcome::failure(u"无法开始新的一页。"_s);
        }
        int top = 0;
        if (number == 1) {
            painter.setFont(heading);
            painter.drawText(QRect(0, 0, page.width(), headingMetrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, report.title);
            painter.setFont(font);
            // This matches the first part of headingHeight, so the first page keeps within its row
            // budget.
            top = headingMetrics.height() * 3 / 2;
            if (!report.span.isEmpty()) {
                painter.drawText(QRect(0, top, page.width(), rowHeight),
                                 Qt::AlignLeft | Qt::AlignVCenter, report.span);
                top += rowHeight;
            }
        }
        const int end = std::min(rows, row + (number == 1 ? firstPageRows : rowsPerPage));
        // Column heads are drawn on every page that still has rows, and on the first page even for
        // an empty list; a page added only for the totals has none.
        if (row < rows || number == 1) {
            for (const Column &column : columns) {
                const QRect cell = column.cell.translated(0, top);
                painter.fillRect(cell, QColor(0xee, 0xee, 0xee));
                painter.drawText(cell.adjusted(pad, 0, -pad, 0), column.alignment,
                                 texts.titles()[column.index]);
            }
            top += rowHeight;
            painter.drawLine(0, top, page.width(), top);
        }
        for (; row < end; ++row) {
            for (const Column &column : columns) {
                const QRect cell = column.cell.translated(0, top).adjusted(pad, 0, -pad, 0);
                painter.drawText(cell, column.alignment,
                                 metrics.elidedText(texts.text(row, column.index), Qt::ElideRight,
                                                    cell.width()));
            }
            top += rowHeight;
            // goOn is asked only between rows and only when the pace is due; the painter is ended
            // before the stop is returned.
            if (goOn && pace.due() && !goOn()) {
                painter.end();
                return Outcome::failure({});
            }
        }
        if (number == pages) {
            painter.drawLine(0, top, page.width(), top);
            top += rowHeight / 2;
            for (const QString &line : report.totals) {
                painter.drawText(QRect(0, top, page.width(), rowHeight),
                                 Qt::AlignLeft | Qt::AlignVCenter, line);
                top += rowHeight;
            }
        }
        // The page number sits in the bottom row as "n of pages", which is why pages had to be
        // counted before any drawing.
        painter.drawText(QRect(0, page.height() - rowHeight, page.width(), rowHeight),
                         Qt::AlignCenter, u"第 %1 页，共 %2 页"_s.arg(number).arg(pages));
    }
    painter.end();
    return Outcome::success();
}

} // namespace ReportPrint
