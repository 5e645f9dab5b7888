#include "export/workbookexport.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <future>
#include <vector>
#include <xlsxwriter.h>

#include "export/exportprogress.h"
#include "export/reporttexts.h"
#include "platform/conversions.h"
#include "platform/files.h"
#include "platform/passpace.h"
#include "platform/privatefolder.h"

using namespace Qt::StringLiterals;

namespace WorkbookExport {

namespace {

// What a sheet holds at the most (rows include the title row) and the widest column it takes.
constexpr int mostRows = LXW_ROW_MAX;
constexpr int mostCharacters = 32767;
constexpr double widestColumn = 80;

// Width in the sheet's units: a Chinese character takes two, a Latin one one.
int widthOf(const QString &text)
{
    int width = 0;
    for (const QChar character : text)
        width += character.unicode() < 0x1100 ? 1 : 2;
    return width;
}

QString reasonFor(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
        return u"无法写入临时文件"_s;
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return u"内存不足"_s;
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return u"单元格内容超过 %1 个字符"_s.arg(mostCharacters);
    default:
        return u"写入出错（%1）"_s.arg(int(error));
    }
}

// Owns the workbook for as long as it is being filled; closing it writes the file.
class Workbook
{
public:
    Workbook(const QString &path, const QByteArray &temporaryFolder)
        : m_temporaryFolder(temporaryFolder)
    {
        // Rows go to a temporary file as they are written, so that a ledger's worth of rows
        // does not pile up in memory.
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = m_temporaryFolder.data();
        options.use_zip64 = LXW_TRUE;
        m_workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    }
    ~Workbook()
    {
        if (m_workbook != nullptr)
            workbook_close(m_workbook);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    lxw_workbook *get() const { return m_workbook; }
    lxw_error close()
    {
        const lxw_error error = workbook_close(m_workbook);
        m_workbook = nullptr;
        return error;
    }

private:
    QByteArray m_temporaryFolder;
    lxw_workbook *m_workbook = nullptr;
};

Outcome failure(const QString &reason)
{
    return Outcome::failure(u"Excel 工作簿创建失败：%1。"_s.arg(reason));
}

Outcome fill(lxw_workbook *workbook, const ReportTexts &list, ExportProgress &progress)
{
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *titleFormat = workbook_add_format(workbook);
    lxw_format *amountFormat = workbook_add_format(workbook);
    if (sheet == nullptr || titleFormat == nullptr || amountFormat == nullptr)
        return failure(reasonFor(LXW_ERROR_MEMORY_MALLOC_FAILED));
    format_set_bold(titleFormat);
    format_set_num_format(amountFormat, "0.00");

    const int columns = list.columnCount();
    std::vector<int> widths(columns, 0);
    // One buffer for every cell's UTF-8, which the library copies.
    QByteArray utf8;
    auto writeText = [&](int row, int column, const QString &text, lxw_format *format) {
        if (text.isEmpty())
            return LXW_NO_ERROR;
        widths[column] = std::max(widths[column], widthOf(text));
        Conversions::writeUtf8(text, utf8);
        return worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), utf8.constData(),
                                      format);
    };

    for (int column = 0; column < columns; ++column) {
        if (const lxw_error error = writeText(0, column, list.titles()[column], titleFormat))
            return failure(reasonFor(error));
    }
    const int rows = list.rowCount();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QString text = list.text(row, column);
            const std::optional<double> amount = list.amount(row, column);
            const lxw_error error =
                amount ? worksheet_write_number(sheet, lxw_row_t(row + 1), lxw_col_t(column),
                                                *amount, amountFormat)
                       : writeText(row + 1, column, text, nullptr);
            if (error != LXW_NO_ERROR)
                return failure(reasonFor(error));
            if (amount)
                widths[column] = std::max(widths[column], widthOf(text));
        }
        progress.advance(row + 1);
    }

    for (int column = 0; column < columns; ++column) {
        lxw_row_col_options options = {};
        options.hidden = list.isHidden(column) ? 1 : 0;
        const double width = std::min(widestColumn, widths[column] + 2.0);
        worksheet_set_column_opt(sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr,
                                 &options);
    }
    return Outcome::success();
}

// Closing packs the rows into the workbook's zip, which tells nothing until it is done and
// takes about as long as writing the rows took. It runs beside the window's thread, which
// meanwhile moves the progress on that estimate, short of the end until the zip is done.
lxw_error closeWithProgress(Workbook &workbook, int rows, qint64 fillingMs,
                            ExportProgress &progress)
{
    std::future<lxw_error> closing =
        std::async(std::launch::async, [&workbook] { return workbook.close(); });
    QElapsedTimer since;
    since.start();
    const double expectedMs = double(std::max<qint64>(fillingMs, 1));
    while (closing.wait_for(std::chrono::milliseconds(passPaceMs)) != std::future_status::ready) {
        const double share = std::min(0.95, double(since.elapsed()) / expectedMs);
        progress.tell(rows + qint64(share * rows));
    }
    return closing.get();
}

} // namespace

Outcome write(const ReportTexts &list, const QString &path, ExportProgress &progress)
{
    if (list.columnCount() == 0)
        return Outcome::failure(u"没有可导出的列！！"_s);
    if (list.rowCount() >= mostRows)
        return failure(u"工作簿最多容纳 %1 行数据"_s.arg(mostRows - 1));

    // Built in a folder of this export's own, which goes with it, without a name where the
    // system allows, and copied over the target only once it is complete.
    PrivateFolder folder;
    if (!folder.isValid())
        return failure(folder.error());
    const QString building = folder.namelessFile(u"workbook.xlsx"_s);
    Workbook workbook(building, QFile::encodeName(folder.path()));
    if (workbook.get() == nullptr)
        return failure(reasonFor(LXW_ERROR_CREATING_XLSX_FILE));
    // Each row counts twice: once as it is written, once for its share of the closing.
    progress.setTotal(2 * qint64(list.rowCount()));
    QElapsedTimer filling;
    filling.start();
    if (Outcome filled = fill(workbook.get(), list, progress); !filled)
        return filled;
    if (const lxw_error error =
            closeWithProgress(workbook, list.rowCount(), filling.elapsed(), progress))
        return failure(reasonFor(error));
    if (Outcome copied = Files::copyOver(building, path); !copied)
        return copied;
    progress.finish();
    return Outcome::success();
}

} // namespace WorkbookExport
