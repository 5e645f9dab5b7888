/*
 * Tests the three list exports, .xls, .xlsx and .csv, each fed a ReportListModel through
 * ReportTexts. exportAs chooses the writer for a Format; only the .xls writer also takes a
 * TableDatabase, for its temporary table. Results are compared byte for byte with a fixture, or
 * read back by Python scripts that print the cells as JSON for readWithPython. Before each test,
 * init makes a fresh output folder and a temporary folder, and points the "temp" variable at the
 * temporary one, so tests can check that nothing stays there. FileSizeLimit makes a write fail
 * part way, and ExportProgress callbacks let a test look inside an export while it runs or start a
 * second one.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "export/csvexport.h"
#include "export/exportprogress.h"
#include "export/exporttextfile.h"
#include "export/reporttexts.h"
#include "export/spreadsheetexport.h"
#include "export/workbookexport.h"
#include "export/xlsdocument.h"
#include "platform/files.h"
#include "platform/gb18030.h"
#include "platform/reportlistmodel.h"
#include "platform/tabledatabase.h"

#include "exportsupport.h"
#include "filesizelimit.h"
#include "testfiles.h"

using namespace Qt::StringLiterals;
using namespace ExportSupport;

namespace {

// Selects the writer in exportAs and names the rows of the data-driven tests.
enum class Format
{
    Xls,
    Xlsx,
    Csv
};

// The texts are built once from the list, and every writer reads the same ReportTexts. The
// optional progress is forwarded so tests can act while rows are written.
Outcome exportAs(Format format, TableDatabase &database, const ReportListModel &list,
                 const QString &path, ExportProgress progress = {})
{
    const ReportTexts texts(list);
    switch (format) {
    case Format::Xls:
        return SpreadsheetExport::write(database, texts, path, progress);
    case Format::Xlsx:
        return WorkbookExport::write(texts, path, progress);
    case Format::Csv:
        return CsvExport::write(texts, path, progress);
    }
    // Reached only with a value outside the enum; the failure carries no message.
    return Outcome::failure({});
}

// Reads the table rows of a spreadsheet document as a spreadsheet program shows its cells.
const QString xlsReader = uR"(
import html.parser, json, sys
class Cells(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.cell = [], None
    def handle_starttag(self, tag, attrs):
        if tag == 'tr': self.rows.append([])
        elif tag == 'td': self.cell = ''
        elif tag == 'br' and self.cell is not None: self.cell += '\n'
    def handle_endtag(self, tag):
        if tag == 'td':
            self.rows[-1].append(self.cell)
            self.cell = None
    def handle_data(self, data):
        if self.cell is not None: self.cell += data
reader = Cells()
reader.feed(open(sys.argv[1], 'rb').read().decode('gb18030'))
print(json.dumps({'rows': reader.rows}))
)"_s;

// Reads the file as GB18030 with Python's csv module. newline='' keeps line breaks inside quoted
// fields, so each row comes back as its cells.
const QString csvReader = uR"(
import csv, json, sys
with open(sys.argv[1], encoding='gb18030', newline='') as file:
    print(json.dumps({'rows': list(csv.reader(file))}))
)"_s;

// Every cell of the first sheet as [value, kind, number format, bold], rows and columns
// placed by their references, and the hidden columns.
const QString xlsxReader = uR"(
import json, re, sys, zipfile
import xml.etree.ElementTree as tree
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
book = zipfile.ZipFile(sys.argv[1])
sheet = tree.fromstring(book.read('xl/worksheets/sheet1.xml'))
styles = tree.fromstring(book.read('xl/styles.xml'))
formats = {f.get('numFmtId'): f.get('formatCode') for f in styles.findall('m:numFmts/m:numFmt', ns)}
fonts = [f.find('m:b', ns) is not None for f in styles.findall('m:fonts/m:font', ns)]
xfs = styles.findall('m:cellXfs/m:xf', ns)
shared = []
if 'xl/sharedStrings.xml' in book.namelist():
    for item in tree.fromstring(book.read('xl/sharedStrings.xml')).findall('m:si', ns):
        shared.append(text(item))
def text(element):
    # Characters XML cannot hold are written as _xHHHH_, which spreadsheet programs decode.
    joined = ''.join(t.text or '' for t in element.iter('{%s}t' % ns['m']))
    return re.sub('_x([0-9A-Fa-f]{4})_', lambda m: chr(int(m.group(1), 16)), joined)
def column(reference):
    number = 0
    for letter in re.match('[A-Z]+', reference).group():
        number = number * 26 + ord(letter) - 64
    return number - 1
rows = []
for row in sheet.findall('m:sheetData/m:row', ns):
    index = int(row.get('r')) - 1
    while len(rows) <= index: rows.append([])
    for cell in row.findall('m:c', ns):
        place = column(cell.get('r'))
        while len(rows[index]) <= place: rows[index].append(['', 'empty', '', False])
        kind = cell.get('t', 'n')
        if kind == 'inlineStr':
            value, kind = text(cell), 'text'
        elif kind == 's':
            value, kind = shared[int(cell.find('m:v', ns).text)], 'text'
        else:
            value, kind = float(cell.find('m:v', ns).text), 'number'
        xf = xfs[int(cell.get('s', '0'))]
        rows[index][place] = [value, kind, formats.get(xf.get('numFmtId'), ''),
                              fonts[int(xf.get('fontId', '0'))]]
hidden = []
for col in sheet.findall('m:cols/m:col', ns):
    if col.get('hidden') == '1':
        hidden += range(int(col.get('min')) - 1, int(col.get('max')))
print(json.dumps({'rows': rows, 'hidden': hidden}))
)"_s;

// The fixtures folder in the source tree, with its path fixed when the tests are built.
QByteArray fixture(const QString &name)
{
    return Files::readAll(QStringLiteral(ORDANU_TEST_SOURCE_DIR "/fixtures/") + name);
}

// The fixture's list: an amount, markup characters, a character GBK lacks, a hidden column,
// and a row of empty cells.
void fillSmallList(ReportListModel &list)
{
    // The width of 0 makes 记录号 the hidden column.
    list.setColumns({{u"日期"_s, 130}, {u"金额"_s, 120}, {u"备注"_s, 110}, {u"记录号"_s, 0}});
    list.appendRow(u"2012-03-09 星期五"_s);
    // The amount 4.5 is set as a number, not as text.
    list.setCell(0, 1, ReportCell::amount(4.5));
    list.setText(0, 2, u"<b>&"_s);
    list.setCell(0, 3, ReportCell::wholeNumber(1));
    list.appendRow(u"2012-03-10 星期六"_s);
    list.setCell(1, 1, ReportCell::amount(3000));
    // 𠀀 is beyond GBK; in a .xls document it becomes the reference &#131072;, as the encoder test
    // below checks.
    list.setText(1, 2, u"𠀀"_s);
    list.setCell(1, 3, ReportCell::wholeNumber(2));
    // A third row with an empty first cell and nothing else set: the row of empty cells.
    list.appendRow(QString());
}

// Rows enough that the document is far larger than the temporary table.
void fillManyRows(ReportListModel &list, int rows)
{
    list.setColumns({{u"日期"_s, 130}, {u"金额"_s, 120}, {u"备注"_s, 110}});
    // Amounts run 0, 1, 2 and upward, so every row's bytes differ a little.
    for (int row = 0; row < rows; ++row) {
        list.appendRow(u"2012-03-09 星期五"_s);
        list.setCell(row, 1, ReportCell::amount(row));
        list.setText(row, 2, u"备注"_s);
    }
}

// Rows that say whose list they come from in every cell but the amount.
void fillNamedRows(ReportListModel &list, const QString &name, int rows)
{
    list.setColumns({{u"日期"_s, 130}, {u"金额"_s, 120}, {u"备注"_s, 110}});
    for (int row = 0; row < rows; ++row) {
        // The appended first cell is replaced at once by the setText below, which also carries the
        // name.
        list.appendRow(name);
        list.setText(row, 0, u"2012-03-09 %1"_s.arg(name));
        list.setCell(row, 1, ReportCell::amount(row));
        // For 甲, row 5 reads 甲 的第 5 行.
        list.setText(row, 2, u"%1 的第 %2 行"_s.arg(name).arg(row));
    }
}

QString withLineFeeds(QString text)
{
    // Collapses each CRLF pair to one LF. A lone CR is left as it is, and the formula test
    // replaces those itself.
    return text.replace(u"\r\n"_s, u"\n"_s);
}

} // namespace

class ExportFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // New folders for each test, so listings from one test never see another's files.
        m_folder = std::make_unique<QTemporaryDir>();
        m_temporary = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid() && m_temporary->isValid());
        // The temporary table goes where the environment variable "temp" says.
        qputenv("temp", QFile::encodeName(m_temporary->path()));
    }

    // Runs after each test; the next init sets the variable again to its own folder.
    void cleanup() { qunsetenv("temp"); }

    void documentHeadIsTheFixedTemplate()
    {
        // The fixed head that starts every .xls document.
        const QByteArray &head = XlsDocument::head();
        QVERIFY(head.startsWith("<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"\r\n"
                                "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\r\n"));
        QVERIFY(head.endsWith("<table x:str border=0 cellpadding=0 cellspacing=0 width=360 "
                              "style='border-collapse:\r\n"
                              " collapse;table-layout:fixed;width:270pt' u2:str>\r\n"
                              " <col width=72 span=5 style='width:54pt'>\r\n"));
        // Equal counts of CRLF and of LF mean every line feed in the head is preceded by a
        // carriage return.
        QCOMPARE(head.count("\r\n"), 205);
        QCOMPARE(head.count('\n'), 205);
        // The full-width quotation marks, as GBK writes them.
        QVERIFY(
            head.contains("xmlns:u1=\"\xA1\xB0urn:schemas-microsoft-com:office:office\xA1\xB1\""));
    }

    // Byte for byte, and the same again when the file is written a second time over itself.
    void smallListGivesTheFixtureBytes()
    {
        ReportListModel list;
        fillSmallList(list);
        const QString path = m_folder->filePath(u"small.xls"_s);
        // The second pass writes over the first file, and must still give exactly the fixture's
        // bytes.
        for (int time = 0; time < 2; ++time) {
            const Outcome written = exportAs(Format::Xls, m_database, list, path);
            QVERIFY2(written, qPrintable(written.error()));
            QCOMPARE(Files::readAll(path), fixture(u"small.xls"_s));
        }
        // The temporary table is gone once the export ends.
        QCOMPARE(folderEntries(m_temporary->path()), QStringList());
    }

    void cellMarkupShowsTheTextAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("markup");
        QTest::newRow("plain") << u"早饭 4.50"_s << u"早饭 4.50"_s;
        // Markup characters are escaped, so the cell shows them and does not apply them.
        QTest::newRow("markup characters") << u"<b>&"_s << u"&lt;b&gt;&amp;"_s;
        // An entity is escaped again, so &amp; becomes &amp;amp; and the cell shows the five
        // characters typed.
        QTest::newRow("an entity stays text") << u"&amp;"_s << u"&amp;amp;"_s;
        // CRLF, a lone LF and a lone CR each become one <br>, so a\r\nb gives one break, not two.
        QTest::newRow("line breaks") << u"a\r\nb\nc\rd"_s << u"a<br>b<br>c<br>d"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void cellMarkupShowsTheTextAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(QString, markup);
        QCOMPARE(XlsDocument::cellMarkup(text), markup);
    }

    void charactersBeyondGbkBecomeReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Text that GBK holds comes out as its plain GB18030 bytes.
        QTest::newRow("GBK only") << u"中文 abc “”"_s << Gb18030::encode(u"中文 abc “”");
        // 𠀀 has code point 131072, written as a decimal character reference.
        QTest::newRow("one beyond") << u"𠀀"_s << QByteArray("&#131072;");
        // Only the characters beyond GBK become references (𠀀 as 131072 and 😀 as 128512); 中, a and
        // € keep their encoded bytes.
        QTest::newRow("mixed") << u"中𠀀a😀€"_s
                               << Gb18030::encode(u"中") + "&#131072;a&#128512;" +
                                      Gb18030::encode(u"€");
    }
    void charactersBeyondGbkBecomeReferences()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QByteArray encoded;
        // With the CharacterReferences option the encoder appends to encoded, which starts empty.
        Gb18030::Encoder(Gb18030::Encoder::BeyondGbk::CharacterReferences).append(encoded, text);
        QCOMPARE(encoded, bytes);
    }

    void csvFieldIsQuotedOnlyWhenItMustBe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        // A field is quoted only when it holds a comma, a quote or a line break.
        QTest::newRow("plain") << u"早饭"_s << u"早饭"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("comma") << u"a,b"_s << u"\"a,b\""_s;
        // Quotes inside the field are doubled as well as the whole field being quoted.
        QTest::newRow("quote") << u"say \"hi\""_s << u"\"say \"\"hi\"\"\""_s;
        QTest::newRow("line break") << u"a\r\nb"_s << u"\"a\r\nb\""_s;
        QTest::newRow("line feed only") << u"a\nb"_s << u"\"a\nb\""_s;
        // Leading and trailing blanks and semicolons do not force quotes.
        QTest::newRow("blanks stay") << u" a ; b "_s << u" a ; b "_s;
    }
    void csvFieldIsQuotedOnlyWhenItMustBe()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(CsvExport::field(text), field);
    }

    // A real reader finds the list's cells: markup characters, the 300-character remark, a
    // character GBK lacks, separators and line breaks, empty cells, the hidden column.
    void readerSeesTheListsCells_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("reader");
        // Each row pairs a format with the script that reads it back; .xlsx has its own test
        // below.
        QTest::newRow("xls") << Format::Xls << xlsReader;
        QTest::newRow("csv") << Format::Csv << csvReader;
    }
    void readerSeesTheListsCells()
    {
        QFETCH(Format, format);
        QFETCH(QString, reader);
        ReportListModel list;
        fillQueryList(list);
        // The name has no extension, so nothing about the output depends on it.
        const QString path = m_folder->filePath(u"list"_s);
        const Outcome written = exportAs(format, m_database, list, path);
        QVERIFY2(written, qPrintable(written.error()));

        // The texts the list shows, which are what the reader should find.
        QList<QStringList> expected = shownCells(list);
        // A spreadsheet shows a line break in a cell as one line feed.
        if (format == Format::Xls) {
            for (QStringList &row : expected) {
                for (QString &cell : row)
                    cell = withLineFeeds(cell);
            }
        }
        // Reader output becomes plain text rows so it can be compared with the list's shown cells.
        QCOMPARE(textRows(readWithPython(reader, path)[u"rows"_s]), expected);
        // Row 2, column 4 holds the 300-character remark, so a long text is not cut short.
        QCOMPARE(expected.at(2).at(4).size(), 300);
    }

    void csvLinesEndInCrLfAndKeepAnEmptyLastCell()
    {
        ReportListModel list;
        fillQueryList(list);
        const QString path = m_folder->filePath(u"list.csv"_s);
        QVERIFY(exportAs(Format::Csv, m_database, list, path));
        const QByteArray bytes = Files::readAll(path);
        // The title line in GB18030, ending in CRLF.
        QVERIFY(bytes.startsWith(Gb18030::encode(u"日期,类别,项目,金额,备注,记录号\r\n")));
        // The last row ends with two empty cells, so it ends in ",," before its CRLF, and the file
        // ends with a line break too.
        QVERIFY(bytes.endsWith(Gb18030::encode(u"\r\n2012-03-12 星期一,支出,,-0.50,,\r\n")));
    }

    void workbookHoldsTheListsCellsWithAmountsAsNumbers()
    {
        ReportListModel list;
        fillQueryList(list);
        const QString path = m_folder->filePath(u"list.xlsx"_s);
        const Outcome written = exportAs(Format::Xlsx, m_database, list, path);
        QVERIFY2(written, qPrintable(written.error()));

        // The script returns every cell as value, kind, number format and bold, along with the
        // hidden columns.
        const QJsonObject book = readWithPython(xlsxReader, path);
        const QJsonArray sheet = book[u"rows"_s].toArray();
        const QList<QStringList> expected = shownCells(list);
        QCOMPARE(sheet.size(), expected.size());
        for (int row = 0; row < expected.size(); ++row) {
            const QJsonArray cells = sheet[row].toArray();
            for (int column = 0; column < expected[row].size(); ++column) {
                const QJsonArray cell = cells.at(column).toArray();
                const QString kind = cell.isEmpty() ? u"empty"_s : cell.at(1).toString();
                const QString shown = expected[row][column];
                // Column 3 is 金额; title row 0 is excluded.
                const bool amount = row > 0 && column == 3;
                // Amounts are numbers; an empty shown text must be no cell at all, not an empty
                // text cell.
                QCOMPARE(kind, amount ? u"number"_s : shown.isEmpty() ? u"empty"_s : u"text"_s);
                if (amount) {
                    QCOMPARE(cell.at(0).toDouble(), shown.toDouble());
                    // Amounts keep two decimals through the number format 0.00.
                    QCOMPARE(cell.at(2).toString(), u"0.00"_s);
                } else {
                    QCOMPARE(cell.at(0).toString(), shown);
                }
                // Only the titles are bold.
                QCOMPARE(cell.at(3).toBool(), row == 0 && !shown.isEmpty());
            }
        }
        // Column 5, 记录号, is hidden.
        QCOMPARE(book[u"hidden"_s].toArray(), QJsonArray({5}));
    }

    // The statistics table may hold its sums as texts: a number in an amount column is still
    // a number in the workbook, any other text stays text.
    void workbookReadsAmountTextsAsNumbers()
    {
        ReportListModel list;
        list.setColumns({{u"日期"_s, 120}, {u"支出"_s, 120}, {u"收入"_s, 120}, {u"结余"_s, 120}});
        list.appendRow(u"2012-03"_s);
        // The text 12.50 in an amount column is read back as the number 12.5.
        list.setText(0, 1, u"12.50"_s);
        list.setCell(0, 2, ReportCell::amount(3000));
        // A dash is not a number, so it stays text.
        list.setText(0, 3, u"-"_s);
        const QString path = m_folder->filePath(u"sums.xlsx"_s);
        QVERIFY(exportAs(Format::Xlsx, m_database, list, path));
        const QJsonArray row =
            readWithPython(xlsxReader, path)[u"rows"_s].toArray().at(1).toArray();
        // Row 1 is the data row, since row 0 holds the titles.
        QCOMPARE(row.at(0).toArray().at(0).toString(), u"2012-03"_s);
        QCOMPARE(row.at(1).toArray().at(0).toDouble(), 12.5);
        QCOMPARE(row.at(2).toArray().at(0).toDouble(), 3000.0);
        QCOMPARE(row.at(3).toArray().at(0).toString(), u"-"_s);
    }

    void existingFileIsReplacedWhole_data()
    {
        QTest::addColumn<Format>("format");
        QTest::newRow("xls") << Format::Xls;
        QTest::newRow("xlsx") << Format::Xlsx;
        QTest::newRow("csv") << Format::Csv;
    }
    void existingFileIsReplacedWhole()
    {
        QFETCH(Format, format);
        ReportListModel list;
        fillQueryList(list);
        const QString fresh = m_folder->filePath(u"fresh"_s);
        const QString replaced = m_folder->filePath(u"replaced"_s);
        // 200000 bytes of x, more than the export itself, so any old bytes kept past the new end
        // would make the files differ.
        QVERIFY(Files::writeAll(replaced, QByteArray(200000, 'x')));
        QVERIFY(exportAs(format, m_database, list, fresh));
        QVERIFY(exportAs(format, m_database, list, replaced));
        if (format != Format::Xlsx) // a workbook carries the time it was made
            QCOMPARE(Files::readAll(replaced), Files::readAll(fresh));
        else
            QCOMPARE(QFileInfo(replaced).size(), QFileInfo(fresh).size());
        // No temporary or spare copy is left next to the two files.
        QCOMPARE(folderEntries(m_folder->path()), QStringList({u"fresh"_s, u"replaced"_s}));
    }

    // A disk that fills up at some point of the export: the failure is told, the older file
    // stays as it was, and nothing is left behind.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("failedFile");
        // 2048 bytes fail while the .xls temporary table is being written, and the error names
        // temp.edl.
        QTest::newRow("xls, temporary table") << Format::Xls << 2048 << u"temp.edl"_s;
        // 3 MiB lets the table through but stops the document itself.
        QTest::newRow("xls, document") << Format::Xls << 3 * 1024 * 1024 << u"old"_s;
        // The empty failedFile matches any error text, since every string contains the empty
        // string.
        QTest::newRow("xlsx") << Format::Xlsx << 4096 << QString();
        // A limit of 0 fails the first CSV piece; 300 KiB fails a later piece.
        QTest::newRow("csv, first piece") << Format::Csv << 0 << u"old"_s;
        QTest::newRow("csv, later piece") << Format::Csv << 300 * 1024 << u"old"_s;
    }
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(Format, format);
        QFETCH(int, limit);
        QFETCH(QString, failedFile);
        ReportListModel list;
        // 20000 rows, so the output is large enough to reach each limit.
        fillManyRows(list, 20000);
        const QString path = m_folder->filePath(u"old"_s);
        const QByteArray old = "the older export";
        QVERIFY(Files::writeAll(path, old));
        Outcome written = Outcome::success();
        {
            // The limit takes the POSIX rlim_t type, and holds only inside this scope.
            const FileSizeLimit full{rlim_t(limit)};
            // Confirms the limit really applies, so the failure below is caused by it.
            QVERIFY(full.isActive());
            written = exportAs(format, m_database, list, path);
        }
        QVERIFY(!written);
        QVERIFY(!written.error().isEmpty());
        // The error names the file that could not be written.
        QVERIFY2(written.error().contains(failedFile), qPrintable(written.error()));
        if (format == Format::Csv)
            QVERIFY(written.error().startsWith(u"csv文件创建失败！"_s));
        // The older export is still whole.
        QCOMPARE(Files::readAll(path), old);
        QCOMPARE(folderEntries(m_folder->path()), QStringList({u"old"_s}));
        // Even a failed export removes its temporary table and folder.
        QCOMPARE(folderEntries(m_temporary->path()), QStringList());
    }

    // While an export runs, its temporary files are in a folder of its own that only its owner
    // may enter, under a name nobody can guess, and have no name there while they hold rows:
    // the .xls export's table once it is open, the workbook's pieces. Nothing is left afterwards.
    void temporaryFilesArePrivateWhileTheyLast_data()
    {
        QTest::addColumn<Format>("format");
        QTest::newRow("xls") << Format::Xls;
        QTest::newRow("xlsx") << Format::Xlsx;
    }
    void temporaryFilesArePrivateWhileTheyLast()
    {
        QFETCH(Format, format);
        ReportListModel list;
        // 600 rows, so the progress callback runs while rows are still being written.
        fillManyRows(list, 600);
        QStringList seen;
        const Outcome written =
            exportAs(format, m_database, list, m_folder->filePath(u"a"_s),
                     ExportProgress(0, [&](qint64, qint64) {
                         const QStringList entries = folderEntries(m_temporary->path());
                         if (seen.isEmpty() && entries.size() == 1) {
                             const QString folder = QDir(m_temporary->path()).filePath(entries[0]);
                             seen = QStringList{entries[0].left(7),
                                                QString::number(permissionsOf(folder), 8)} +
                                    folderEntries(folder);
                         }
                     }));
        QVERIFY2(written, qPrintable(written.error()));
        // The listing adds nothing after the prefix and 700, so while rows are written the folder
        // shows no named file.
        QCOMPARE(seen, (QStringList{u"ordanu-"_s, u"700"_s}));
        QCOMPARE(folderEntries(m_temporary->path()), QStringList());
    }

    // Two exports at once through two connections of the engine, as two windows or two program
    // instances of one account would run them: each file holds all of its own list's rows and
    // nothing of the other's.
    void twoExportsAtOnceKeepTheirOwnRows()
    {
        ReportListModel first;
        ReportListModel second;
        fillNamedRows(first, u"甲"_s, 3000);
        fillNamedRows(second, u"乙"_s, 2000);
        const QString firstPath = m_folder->filePath(u"甲.xls"_s);
        const QString secondPath = m_folder->filePath(u"乙.xls"_s);
        // A second connection, standing in for a second window or instance.
        TableDatabase otherConnection;
        Outcome inner = Outcome::failure(u"not run"_s);
        bool started = false;
        // The second export runs whole while the first one fills its table.
        const Outcome outer = exportAs(
            Format::Xls, m_database, first, firstPath, ExportProgress(0, [&](qint64, qint64) {
                // std::exchange returns the old value, so only the first callback starts the inner
                // export.
                if (std::exchange(started, true))
                    return;
                // The inner export runs whole while the outer one has its table half filled.
                inner = exportAs(Format::Xls, otherConnection, second, secondPath);
            }));
        QVERIFY2(outer, qPrintable(outer.error()));
        QVERIFY2(inner, qPrintable(inner.error()));
        // Each file holds exactly its own list's cells, with no rows of the other list.
        QCOMPARE(textRows(readWithPython(xlsReader, firstPath)[u"rows"_s]), shownCells(first));
        QCOMPARE(textRows(readWithPython(xlsReader, secondPath)[u"rows"_s]), shownCells(second));
        QCOMPARE(folderEntries(m_temporary->path()), QStringList());
    }

    // Two processes of one account exporting at the same time, with the same temporary folder:
    // every export succeeds, and every file is exactly the one its own list gives. The number
    // of exports each is ORDANU_CONCURRENT_EXPORTS (a longer run by hand), else 20.
    void twoProcessesExportingAtOnceKeepTheirOwnRows()
    {
        bool set = false;
        const int exports = qEnvironmentVariableIntValue("ORDANU_CONCURRENT_EXPORTS", &set);
        // 20 exports per process unless the variable is set to a positive number.
        const int count = set && exports > 0 ? exports : 20;
        const QStringList names = {u"甲"_s, u"乙"_s};
        std::vector<QByteArray> expected;
        std::vector<pid_t> children;
        for (const QString &name : names) {
            ReportListModel list;
            fillNamedRows(list, name, 500);
            const QString reference = m_folder->filePath(name + u".xls"_s);
            // The reference is made in the parent from the same list; every file the child writes
            // must equal these bytes.
            QVERIFY(exportAs(Format::Xls, m_database, list, reference));
            expected.push_back(Files::readAll(reference));
            // Both children are forked before any is waited on, so they export at the same time.
            // Each inherits the list and the "temp" variable, and opens its own TableDatabase.
            const pid_t child = ::fork();
            if (child == 0) {
                TableDatabase database;
                int failures = 0;
                for (int i = 0; i < count; ++i) {
                    const QString path = m_folder->filePath(u"%1-%2.xls"_s.arg(name).arg(i));
                    failures += exportAs(Format::Xls, database, list, path) ? 0 : 1;
                }
                // _exit ends the child without running destructors or atexit handlers, so the
                // inherited QTemporaryDir objects do not remove the parent's folders. The failure
                // count is capped at 100 to fit the exit status.
                _exit(std::min(failures, 100));
            }
            QVERIFY(child > 0);
            children.push_back(child);
        }
        for (const pid_t child : children) {
            int status = 0;
            // Each child exited normally after reporting 0 failures.
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0);
        }
        int mixed = 0;
        for (int who = 0; who < names.size(); ++who) {
            for (int i = 0; i < count; ++i) {
                const QString path = m_folder->filePath(u"%1-%2.xls"_s.arg(names[who]).arg(i));
                // Counts every child's file that differs from its list's reference.
                mixed += Files::readAll(path) == expected[size_t(who)] ? 0 : 1;
            }
        }
        QCOMPARE(mixed, 0);
        // Neither process left a temporary file in the shared folder.
        QCOMPARE(folderEntries(m_temporary->path()), QStringList());
    }

    // A text that a spreadsheet program would run as a formula goes into the file as plain
    // text, behind a "'"; amounts stay numbers, negative ones too, and the list is unchanged.
    void formulaLikeTextIsWrittenAsPlainText_data() { readerSeesTheListsCells_data(); }
    void formulaLikeTextIsWrittenAsPlainText()
    {
        QFETCH(Format, format);
        QFETCH(QString, reader);
        // Each remark starts with =, +, -, @, a tab or a CR, except a=b and 早饭, which a
        // spreadsheet would not run.
        const QStringList remarks = {u"=HYPERLINK(\"http://example.com\",\"看\")"_s,
                                     u"+1"_s,
                                     u"-2+3"_s,
                                     u"@SUM(A1)"_s,
                                     u"\t=1"_s,
                                     u"\r=1"_s,
                                     u"a=b"_s,
                                     u"早饭"_s};
        ReportListModel list;
        list.setColumns({{u"金额"_s, 120}, {u"备注"_s, 110}, {u"结余"_s, 80}});
        for (int row = 0; row < remarks.size(); ++row) {
            list.appendRow(remarks[row]);
            // Amounts go from -12.5 downward, so negative numbers are checked as well.
            list.setCell(row, 0, ReportCell::amount(-12.5 - row));
            list.setText(row, 1, remarks[row]);
            // Balance texts such as -1.00 look like numbers, and their column is expected back
            // unchanged, with no quote.
            list.setText(row, 2, u"-%1.00"_s.arg(row));
        }
        const QList<QStringList> shown = shownCells(list);
        const QString path = m_folder->filePath(u"formulas"_s);
        const Outcome written = exportAs(format, m_database, list, path);
        QVERIFY2(written, qPrintable(written.error()));

        QList<QStringList> expected = shown;
        // Row 0 holds the titles; only the remark column of each data row is adjusted.
        for (int row = 1; row < expected.size(); ++row) {
            QString &remark = expected[row][1];
            // Only remarks that begin with one of the formula characters get the leading quote.
            if (!remark.startsWith(u'a') && !remark.startsWith(u'早'))
                remark.prepend(u'\'');
            if (format == Format::Xls)
                remark = withLineFeeds(remark).replace(u'\r', u'\n');
        }
        QCOMPARE(textRows(readWithPython(reader, path)[u"rows"_s]), expected);
        // Row 1's amount -12.5 is shown and read back as -12.50, a number with no quote.
        QCOMPARE(expected[1][0], u"-12.50"_s);
        // The export did not change the list's own cells.
        QCOMPARE(shownCells(list), shown);
    }

    // The document of a list without rows holds the titles; a CSV file is not written.
    void listWithoutRows_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("error");
        QTest::newRow("xls") << Format::Xls << xlsReader << QString();
        // Without rows, a CSV export is refused with this message, while .xls writes only the
        // titles.
        QTest::newRow("csv") << Format::Csv << csvReader << u"没有可导出的数据！"_s;
    }
    void listWithoutRows()
    {
        QFETCH(Format, format);
        QFETCH(QString, reader);
        QFETCH(QString, error);
        ReportListModel list;
        list.setColumns({{u"日期"_s, 130}, {u"金额"_s, 120}});
        const QString path = m_folder->filePath(u"titles"_s);
        // An empty expected error means the export succeeded.
        QCOMPARE(exportAs(format, m_database, list, path).error(), error);
        if (error.isEmpty())
            QCOMPARE(textRows(readWithPython(reader, path)[u"rows"_s]),
                     QList<QStringList>({{u"日期"_s, u"金额"_s}}));
        else
            QVERIFY(!QFileInfo::exists(path));
    }

    // Runs for all three formats.
    void listWithoutColumnsIsRefused_data() { existingFileIsReplacedWhole_data(); }
    void listWithoutColumnsIsRefused()
    {
        QFETCH(Format, format);
        ReportListModel list;
        const QString path = m_folder->filePath(u"none"_s);
        const Outcome written = exportAs(format, m_database, list, path);
        // Every format refuses a list with no columns and creates no file.
        QCOMPARE(written.error(), u"没有可导出的列！！"_s);
        QVERIFY(!QFileInfo::exists(path));
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    // The folder the "temp" variable points to during each test.
    std::unique_ptr<QTemporaryDir> m_temporary;
    // One connection kept for the whole class, used for the .xls temporary table by every test
    // that does not make its own.
    TableDatabase m_database;
};

QTEST_MAIN(ExportFilesTest)
#include "test_exportfiles.moc"
