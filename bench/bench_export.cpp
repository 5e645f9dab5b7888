// Exporting a query result list beside its floor: the same bytes written straight from an
// in-memory array of the cell texts with one plain file write. The .xls pass includes its
// temporary table; every engine pass writes through a synced, renamed file. Backup of a ledger
// beside a plain file copy; the check of a backup before it is restored beside SQLite's
// integrity check alone.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <xlsxwriter.h>

#include "export/csvexport.h"
#include "export/exportprogress.h"
#include "export/exporttextfile.h"
#include "export/ledgerbackup.h"
#include "export/reporttexts.h"
#include "export/spreadsheetexport.h"
#include "export/workbookexport.h"
#include "export/xlsdocument.h"
#include "ledger/ledgerstore.h"
#include "ledger/usersession.h"
#include "platform/files.h"
#include "platform/reportlistmodel.h"
#include "platform/sqliteconnection.h"
#include "platform/sqlitestatement.h"
#include "platform/tabledatabase.h"
#include "reports/recordquery.h"

#include "ledgergenerator.h"

using namespace Qt::StringLiterals;

namespace {

// Every record of a generated ledger as the query lists it, made once per size.
const ReportListModel &resultList(int records)
{
    static std::map<int, std::unique_ptr<ReportListModel>> lists;
    std::unique_ptr<ReportListModel> &list = lists[records];
    if (list)
        return *list;
    list = std::make_unique<ReportListModel>();
    list->setColumns(RecordQuery::columns());
    TableDatabase database;
    if (!database.open(cachedLedger(records), LedgerStore::alias, benchLedgerPassword()) ||
        !RecordQuery::run(database, {}, *list, [](const RecordQuery::Progress &) { return true; }))
        std::abort();
    return *list;
}

// The titles and cell texts of the list, in memory before the floor's clock starts.
std::vector<QStringList> texts(const ReportListModel &list)
{
    const ReportTexts source(list);
    std::vector<QStringList> rows{source.titles()};
    rows.reserve(size_t(list.rowCount()) + 1);
    for (int row = 0; row < list.rowCount(); ++row) {
        rows.emplace_back();
        source.fileRow(row, rows.back());
    }
    return rows;
}

bool isDigitByte(char byte)
{
    return byte >= 0x30 && byte <= 0x39;
}

// The bytes with every four-byte GB18030 sequence (a character GBK lacks) replaced by an HTML
// character reference.
QByteArray withCharacterReferences(QByteArrayView gb18030)
{
    QByteArray result;
    qsizetype copied = 0;
    const qsizetype size = gb18030.size();
    for (qsizetype i = 0; i < size;) {
        if (static_cast<unsigned char>(gb18030[i]) < 0x80) {
            ++i;
            continue;
        }
        // A lead byte takes a second byte of 0x30 to 0x39 only in a four-byte sequence.
        if (i + 3 < size && isDigitByte(gb18030[i + 1])) {
            const QString character = QStringDecoder("GB18030").decode(gb18030.sliced(i, 4));
            result += gb18030.sliced(copied, i - copied).toByteArray();
            result += "&#" + QByteArray::number(character.toUcs4().value(0)) + ';';
            i += 4;
            copied = i;
            continue;
        }
        i += 2;
    }
    if (copied == 0)
        return gb18030.toByteArray();
    result += gb18030.sliced(copied).toByteArray();
    return result;
}

// Encodes the lines in large pieces with Qt's converter and writes them with plain writes, no sync.
class PlainWriter
{
public:
    PlainWriter(const QString &path, bool characterReferences)
        : m_file(path), m_encoder("GB18030"), m_characterReferences(characterReferences)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
    }
    ~PlainWriter() { flush(); }
    void write(const QByteArray &bytes) { m_file.write(bytes); }
    QString &text() { return m_text; }
    void maybeFlush()
    {
        if (m_text.size() >= (1 << 18))
            flush();
    }
    void flush()
    {
        const QByteArray bytes = m_encoder.encode(m_text);
        m_file.write(m_characterReferences ? withCharacterReferences(bytes) : bytes);
        m_text.clear();
    }

private:
    QFile m_file;
    QStringEncoder m_encoder;
    QString m_text;
    bool m_characterReferences;
};

void writeXlsFloor(const std::vector<QStringList> &rows, const QString &path)
{
    PlainWriter writer(path, true);
    writer.write(XlsDocument::head());
    for (const QStringList &row : rows) {
        XlsDocument::appendRow(writer.text(), row);
        writer.maybeFlush();
    }
    for (const QString &line : XlsDocument::closingLines())
        writer.text() += line + u"\r\n"_s;
}

void writeCsvFloor(const std::vector<QStringList> &rows, const QString &path)
{
    PlainWriter writer(path, false);
    for (const QStringList &row : rows) {
        for (qsizetype column = 0; column < row.size(); ++column) {
            if (column > 0)
                writer.text() += u',';
            writer.text() += CsvExport::field(row[column]);
        }
        writer.text() += u"\r\n"_s;
        writer.maybeFlush();
    }
}

// A folder for the files of one benchmark, named in the environment variable "temp" so that
// the temporary table goes there too.
struct Folder
{
    Folder() { qputenv("temp", QFile::encodeName(dir.path())); }
    QString file(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// Checks once, after the timed loop, that the engine and the floor wrote the same bytes.
void requireSameBytes(benchmark::State &state, const QString &engine, const QString &floor)
{
    if (Files::readAll(engine) != Files::readAll(floor))
        state.SkipWithError("the engine and the floor wrote different bytes");
}

void xlsEngine(benchmark::State &state)
{
    const ReportListModel &list = resultList(int(state.range(0)));
    const Folder folder;
    TableDatabase database;
    for (auto _ : state) {
        ExportProgress progress;
        if (!SpreadsheetExport::write(database, ReportTexts(list), folder.file(u"a.xls"_s),
                                      progress))
            state.SkipWithError("export failed");
    }
    writeXlsFloor(texts(list), folder.file(u"floor.xls"_s));
    requireSameBytes(state, folder.file(u"a.xls"_s), folder.file(u"floor.xls"_s));
}

void xlsFloor(benchmark::State &state)
{
    const std::vector<QStringList> rows = texts(resultList(int(state.range(0))));
    const Folder folder;
    for (auto _ : state)
        writeXlsFloor(rows, folder.file(u"floor.xls"_s));
}

// A workbook's cells made before the floor's clock starts: the title row, then every cell as
// UTF-8 text or as an amount, and each column's width.
struct WorkbookCells
{
    std::vector<std::vector<std::optional<double>>> amounts;
    std::vector<std::vector<QByteArray>> texts;
    std::vector<double> widths;
};

WorkbookCells workbookCells(const ReportListModel &list)
{
    const ReportTexts source(list);
    WorkbookCells cells;
    const int columns = source.columnCount();
    std::vector<int> widths(size_t(columns), 0);
    const auto widen = [&](int column, const QString &text) {
        int width = 0;
        for (const QChar character : text)
            width += character.unicode() < 0x1100 ? 1 : 2;
        widths[size_t(column)] = std::max(widths[size_t(column)], width);
    };
    cells.texts.emplace_back();
    cells.amounts.emplace_back(size_t(columns));
    for (int column = 0; column < columns; ++column) {
        cells.texts.back().push_back(source.titles()[column].toUtf8());
        widen(column, source.titles()[column]);
    }
    for (int row = 0; row < source.rowCount(); ++row) {
        cells.texts.emplace_back();
        cells.amounts.emplace_back();
        for (int column = 0; column < columns; ++column) {
            const QString text = source.text(row, column);
            cells.texts.back().push_back(text.toUtf8());
            cells.amounts.back().push_back(source.amount(row, column));
            widen(column, text);
        }
    }
    for (const int width : widths)
        cells.widths.push_back(std::min(80.0, width + 2.0));
    return cells;
}

// The library alone, with the options and formats the program uses.
void writeXlsxFloor(const WorkbookCells &cells, const QString &path, const QByteArray &folder)
{
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(folder.constData());
    options.use_zip64 = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *titleFormat = workbook_add_format(workbook);
    lxw_format *amountFormat = workbook_add_format(workbook);
    format_set_bold(titleFormat);
    format_set_num_format(amountFormat, "0.00");
    for (size_t row = 0; row < cells.texts.size(); ++row) {
        for (size_t column = 0; column < cells.texts[row].size(); ++column) {
            if (const std::optional<double> amount = cells.amounts[row][column])
                worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), *amount,
                                       amountFormat);
            else if (!cells.texts[row][column].isEmpty())
                worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                       cells.texts[row][column].constData(),
                                       row == 0 ? titleFormat : nullptr);
        }
    }
    for (size_t column = 0; column < cells.widths.size(); ++column)
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), cells.widths[column],
                             nullptr);
    if (workbook_close(workbook) != LXW_NO_ERROR)
        std::abort();
}

void xlsxEngine(benchmark::State &state)
{
    const ReportListModel &list = resultList(int(state.range(0)));
    const Folder folder;
    for (auto _ : state) {
        ExportProgress progress;
        if (!WorkbookExport::write(ReportTexts(list), folder.file(u"a.xlsx"_s), progress))
            state.SkipWithError("export failed");
    }
}

void xlsxFloor(benchmark::State &state)
{
    const WorkbookCells cells = workbookCells(resultList(int(state.range(0))));
    const Folder folder;
    for (auto _ : state)
        writeXlsxFloor(cells, folder.file(u"floor.xlsx"_s), QFile::encodeName(folder.dir.path()));
}

void csvEngine(benchmark::State &state)
{
    const ReportListModel &list = resultList(int(state.range(0)));
    const Folder folder;
    for (auto _ : state) {
        ExportProgress progress;
        if (!CsvExport::write(ReportTexts(list), folder.file(u"a.csv"_s), progress))
            state.SkipWithError("export failed");
    }
    writeCsvFloor(texts(list), folder.file(u"floor.csv"_s));
    requireSameBytes(state, folder.file(u"a.csv"_s), folder.file(u"floor.csv"_s));
}

void csvFloor(benchmark::State &state)
{
    const std::vector<QStringList> rows = texts(resultList(int(state.range(0))));
    const Folder folder;
    for (auto _ : state)
        writeCsvFloor(rows, folder.file(u"floor.csv"_s));
}

void backupEngine(benchmark::State &state)
{
    const QFileInfo ledger(cachedLedger(int(state.range(0))));
    const UserSession session(ledger.absolutePath() + u'/', ledger.completeBaseName());
    const Folder folder;
    for (auto _ : state) {
        if (!LedgerBackup::backUp(session, folder.file(u"a.mbk"_s)))
            state.SkipWithError("backup failed");
    }
}

void backupFloor(benchmark::State &state)
{
    const QString ledger = cachedLedger(int(state.range(0)));
    const Folder folder;
    for (auto _ : state) {
        QFile::remove(folder.file(u"a.mbk"_s));
        if (!QFile::copy(ledger, folder.file(u"a.mbk"_s)))
            state.SkipWithError("copy failed");
    }
}

// The whole check restore makes of a backup (opens with the password, holds a ledger's fields,
// passes the integrity check) beside the integrity check alone as one plain statement. The
// counter tells the longest stretch without a call back, in which the window cannot paint.
void integrityCheckEngine(benchmark::State &state)
{
    const QString ledger = cachedLedger(int(state.range(0)));
    TableDatabase database;
    for (auto _ : state) {
        QElapsedTimer sinceCall;
        sinceCall.start();
        qint64 longestMs = 0;
        const auto whileChecking = [&] { longestMs = std::max(longestMs, sinceCall.restart()); };
        if (LedgerBackup::Restore::checkFile(database, ledger, benchLedgerPassword(),
                                             whileChecking) != LedgerBackup::Restore::Check::Usable)
            state.SkipWithError("the backup was refused");
        state.counters["longestWithoutCallMs"] = double(std::max(longestMs, sinceCall.elapsed()));
    }
}

void integrityCheckFloor(benchmark::State &state)
{
    const QString ledger = cachedLedger(int(state.range(0)));
    for (auto _ : state) {
        SqliteConnection connection;
        connection.open(ledger, benchLedgerPassword(), false);
        SqliteStatement check(connection.get(), u"PRAGMA integrity_check"_s);
        if (!check.isValid() || check.step() != SQLITE_ROW || check.text(0) != u"ok"_s)
            state.SkipWithError("integrity_check failed");
    }
}

void listSizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
}

} // namespace

BENCHMARK(xlsEngine)->Apply(listSizes);
BENCHMARK(xlsFloor)->Apply(listSizes);
// The workbook is zipped beside the calling thread: the time of every thread counts.
BENCHMARK(xlsxEngine)->Apply(listSizes)->MeasureProcessCPUTime();
BENCHMARK(xlsxFloor)->Apply(listSizes)->MeasureProcessCPUTime();
BENCHMARK(csvEngine)->Apply(listSizes);
BENCHMARK(csvFloor)->Apply(listSizes);
BENCHMARK(backupEngine)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(backupFloor)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(integrityCheckEngine)->Apply(listSizes);
BENCHMARK(integrityCheckFloor)->Apply(listSizes);

BENCHMARK_MAIN();
