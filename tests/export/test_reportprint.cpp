// A report list printed to PDF and read back as text: heads on every page, every row in order,
// the hidden column left out, the totals at the end, and the limit of a long list.
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "export/reportprint.h"
#include "platform/reportlistmodel.h"

using namespace Qt::StringLiterals;

namespace {

// A list shaped as the query window's: a hidden record number last.
void fill(ReportListModel &list, int rows)
{
    list.setColumns(
        {{u"日期"_s, 130}, {u"项目"_s, 80}, {u"金额"_s, 120, Qt::AlignCenter}, {u"记录号"_s, 0}});
    std::vector<ReportRow> all;
    for (int row = 0; row < rows; ++row)
        all.push_back({{u"2026-03-%1 行%2"_s.arg(row % 28 + 1, 2, 10, QChar(u'0'))
                            .arg(row + 1, 4, 10, QChar(u'0')),
                        u"午饭"_s, ReportCell::amount(row + 0.5), ReportCell::wholeNumber(row + 1)},
                       row + 1});
    list.appendRows(all);
}

// The PDF's text, page by page. The CJK fonts draw some characters with the glyph of a
// compatibility character (the radical ⽀ for 支), which the text read back names: the
// compatibility form of the text turns them back.
QStringList pdfPages(const QString &path)
{
    QProcess reader;
    reader.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    if (!reader.waitForFinished() || reader.exitCode() != 0)
        qFatal("pdftotext cannot read the PDF: %s", reader.readAllStandardError().constData());
    QStringList pages = QString::fromUtf8(reader.readAllStandardOutput())
                            .normalized(QString::NormalizationForm_KC)
                            .split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Whether the page's text holds the text, both in the compatibility form.
bool shows(const QString &page, const QString &text)
{
    return page.contains(text.normalized(QString::NormalizationForm_KC));
}

} // namespace

class ReportPrintTest : public QObject
{
    Q_OBJECT
private slots:
    void pagesOfAList_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("empty") << 0;
        QTest::newRow("one page") << 3;
        QTest::newRow("several pages") << 230;
    }
    void pagesOfAList()
    {
        QFETCH(int, rows);
        ReportListModel list;
        fill(list, rows);
        const QTemporaryDir folder;
        const QString path = folder.filePath(u"列表.pdf"_s);
        QPdfWriter pdf(path);
        const ReportPrint::Report report{u"收支查询 - 小明"_s,
                                         u"2026-03-01 至 2026-03-31"_s,
                                         &list,
                                         {u"总支出：12.50"_s, u"总收入：0.00"_s}};
        QVERIFY(ReportPrint::print(pdf, report));

        const QStringList pages = pdfPages(path);
        QVERIFY(!pages.isEmpty());
        QVERIFY2(shows(pages.first(), u"收支查询 - 小明"_s), qPrintable(pages.first()));
        QVERIFY(shows(pages.first(), u"2026-03-01 至 2026-03-31"_s));
        int next = 1;
        for (qsizetype page = 0; page < pages.size(); ++page) {
            const QString &text = pages[page];
            // 页 comes back as a radical no normal form turns back.
            const QRegularExpression foot(u"第 %1 .,共 %2 ."_s.arg(page + 1).arg(pages.size()));
            QVERIFY2(text.contains(foot), qPrintable(text));
            if (next <= rows)
                QVERIFY(shows(text, u"日期"_s) && shows(text, u"金额"_s));
            QVERIFY(!shows(text, u"记录号"_s));
            // The rows in order, none lost at a page break.
            qsizetype at = 0;
            while ((at = text.indexOf(u"行%1"_s.arg(next, 4, 10, QChar(u'0')), at)) >= 0)
                ++next;
        }
        QCOMPARE(next, rows + 1);
        QVERIFY(shows(pages.last(), u"总支出：12.50"_s));
        QVERIFY(shows(pages.last(), u"总收入：0.00"_s));
        if (rows > 100)
            QVERIFY(pages.size() > 2);
    }

    void aLongListIsRefused()
    {
        ReportListModel list;
        fill(list, ReportPrint::maxRows + 1);
        const QTemporaryDir folder;
        QPdfWriter pdf(folder.filePath(u"列表.pdf"_s));
        const Outcome printed = ReportPrint::print(pdf, {u"收支查询"_s, {}, &list, {}});
        QVERIFY(!printed);
        QCOMPARE(printed.error(), ReportPrint::tooLongText(ReportPrint::maxRows + 1));
    }

    void stoppingEndsThePrinting()
    {
        ReportListModel list;
        fill(list, ReportPrint::maxRows);
        const QTemporaryDir folder;
        QPdfWriter pdf(folder.filePath(u"列表.pdf"_s));
        int calls = 0;
        const Outcome printed = ReportPrint::print(pdf, {u"收支查询"_s, {}, &list, {}}, [&calls] {
            ++calls;
            return false;
        });
        QVERIFY(!printed);
        QVERIFY(printed.error().isEmpty());
        QCOMPARE(calls, 1);
    }
};

QTEST_MAIN(ReportPrintTest)

#include "test_reportprint.moc"
