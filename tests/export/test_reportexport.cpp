/*
 * Tests the Excel and CSV export of a report list, from the button press through the save dialog
 * to the final message. Each slot builds a Home whose user has an open ledger. Home also points
 * the temp environment variable at a fresh temporary folder, so the export's temporary table goes
 * there and its removal can be seen. Cases cover an empty list, a cancelled dialog, the folder
 * remembered for each file kind, the file type chosen by name, a refused target, progress
 * reporting and failures. Several also check that the ledger's alias is current again afterwards.
 */
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "export/reportexport.h"
#include "ledger/ledgerstore.h"
#include "ledger/usersession.h"
#include "platform/files.h"
#include "platform/gb18030.h"
#include "platform/inifile.h"
#include "platform/reportlistmodel.h"

#include "exportsupport.h"
#include "filesizelimit.h"
#include "guitestmain.h"
#include "testfiles.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

namespace {

enum class Button
{
    Excel,
    Csv
};

// Runs the export behind one of the two buttons. It returns false whenever the export is refused
// or cancelled.
bool press(ReportExport &exporter, Button button, const ReportListModel &list)
{
    return button == Button::Excel ? exporter.toSpreadsheet(list) : exporter.toCsv(list);
}

// A logged-in user with an open ledger, and a folder for the temporary table.
struct Home
{
    Home()
    {
        QVERIFY(Files::createDirectory(home.context.databaseDir()));
        QVERIFY(session.openLedger(home.database));
        // The export's temporary folder comes from this variable. The destructor unsets it, so the
        // value does not outlive this Home, including a case that points it elsewhere.
        qputenv("temp", QFile::encodeName(temporary.path()));
    }
    ~Home() { qunsetenv("temp"); }

    TestHome home;
    UserSession session{home.context.databaseDir(), u"甲"_s};
    QTemporaryDir temporary;
};

} // namespace

// The export buttons of the report windows, from the click to the last message.
class ReportExportTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyListIsToldWithoutADialog_data()
    {
        QTest::addColumn<Button>("button");
        QTest::newRow("导出Excel") << Button::Excel;
        QTest::newRow("导出CSV") << Button::Csv;
    }
    // A list with a column but no rows is refused before the save dialog, so no file request is
    // recorded.
    void emptyListIsToldWithoutADialog()
    {
        QFETCH(Button, button);
        Home home;
        ReportListModel list;
        list.setColumns({{u"日期"_s, 130}});
        home.home.dialogs.expect(u"没有可导出的查找数据！！"_s, Dialogs::Icon::Error);
        ReportExport exporter(home.home.context, home.session, nullptr);
        QVERIFY(!press(exporter, button, list));
        QVERIFY(home.home.dialogs.done());
        QVERIFY(home.home.dialogs.fileRequests().isEmpty());
    }

    void cancelledDialogWritesNothing_data()
    {
        QTest::addColumn<Button>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("导出Excel") << Button::Excel << u"选择需要导出的Excel表格保存路径"_s
                                   << u"Excel文件 (*.xls);;Excel 工作簿(*.xlsx)"_s << u"xls"_s;
        QTest::newRow("导出CSV") << Button::Csv << u"选择需要导出的CSV保存路径"_s
                                 << u"CSV文件 (*.csv)"_s << u"csv"_s;
    }
    // Cancelling the save dialog leaves both the home folder and the temporary folder unchanged.
    // The dialog offers 甲's file name with the kind's suffix, in the program directory.
    void cancelledDialogWritesNothing()
    {
        QFETCH(Button, button);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        QFETCH(QString, suffix);
        Home home;
        ReportListModel list;
        ExportSupport::fillQueryList(list);
        const QStringList before = folderEntries(home.home.path());
        home.home.dialogs.expectFile({});
        ReportExport exporter(home.home.context, home.session, nullptr);
        QVERIFY(!press(exporter, button, list));

        const Dialogs::FileRequest request = home.home.dialogs.fileRequests().value(0);
        QCOMPARE(request.kind, Dialogs::FileRequest::Kind::Save);
        QCOMPARE(request.title, title);
        QCOMPARE(request.filter, filter);
        QCOMPARE(request.defaultSuffix, suffix);
        QCOMPARE(request.fileName, u"甲_查找数据."_s + suffix);
        QCOMPARE(request.folder, home.home.context.programDirectory);
        QCOMPARE(folderEntries(home.home.path()), before);
        QCOMPARE(folderEntries(home.temporary.path()), QStringList());
    }

    // Once a file is chosen, the dialog of its kind opens in its folder, remembered in
    // 配置.ini, as long as that folder exists; the other kind keeps its own folder.
    void dialogOpensWhereItsKindWasLastSaved_data()
    {
        QTest::addColumn<Button>("button");
        QTest::addColumn<Button>("other");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("xlsx") << Button::Excel << Button::Csv << u"a.xlsx"_s << u"表格文件夹"_s;
        QTest::newRow("csv") << Button::Csv << Button::Excel << u"a.csv"_s << u"CSV文件夹"_s;
    }
    // The dialog folders trace the rule. The program directory comes first, then the chosen folder
    // for the same kind, then the program directory for the other kind, and the program directory
    // again once the folder is removed. The setting is stored under the kind's own key, without
    // the trailing slash the dialog is given.
    void dialogOpensWhereItsKindWasLastSaved()
    {
        QFETCH(Button, button);
        QFETCH(Button, other);
        QFETCH(QString, name);
        QFETCH(QString, key);
        Home home;
        ReportListModel list;
        ExportSupport::fillQueryList(list);
        const QString folder = home.home.path(u"导出 文件"_s);
        QVERIFY(Files::createDirectory(folder));
        ReportExport exporter(home.home.context, home.session, nullptr);
        home.home.dialogs.expectFile({true, folder + u"/"_s + name});
        home.home.dialogs.expect(u"导出成功！！"_s, Dialogs::Icon::Information);
        QVERIFY(press(exporter, button, list));
        home.home.dialogs.expectFile({});
        QVERIFY(!press(exporter, button, list));
        home.home.dialogs.expectFile({});
        QVERIFY(!press(exporter, other, list));
        QCOMPARE(IniFile::read(home.home.context.configPath(), u"配置"_s, key, {}), folder);
        QVERIFY(QDir(folder).removeRecursively());
        home.home.dialogs.expectFile({});
        QVERIFY(!press(exporter, button, list));
        QVERIFY(home.home.dialogs.done());

        const QString &programDirectory = home.home.context.programDirectory;
        QCOMPARE(
            home.home.dialogs.fileFolders(),
            (QStringList{programDirectory, folder + u"/"_s, programDirectory, programDirectory}));
    }

    // The file type follows the chosen name; the ledger is current again afterwards.
    void exportIsToldAndTheLedgerIsCurrentAgain_data()
    {
        QTest::addColumn<Button>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        // Each kind is recognised by its first bytes. xls starts with HTML markup and xlsx with
        // the zip signature PK; the upper-case name shows the extension is matched without regard
        // to case. CSV starts with a GB18030 header line ending in CRLF.
        QTest::newRow("xls") << Button::Excel << u"a.xls"_s << QByteArray("<html xmlns:o=");
        QTest::newRow("xlsx") << Button::Excel << u"a.XLSX"_s << QByteArray("PK");
        QTest::newRow("csv") << Button::Csv << u"a.csv"_s
                             << Gb18030::encode(u"日期,类别,项目,金额,备注,记录号\r\n");
    }
    void exportIsToldAndTheLedgerIsCurrentAgain()
    {
        QFETCH(Button, button);
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        Home home;
        ReportListModel list;
        ExportSupport::fillQueryList(list);
        const QString path = home.home.path(name);
        home.home.dialogs.expectFile({true, path});
        home.home.dialogs.expect(u"导出成功！！"_s, Dialogs::Icon::Information);
        QProgressBar bar;
        ReportExport exporter(home.home.context, home.session, nullptr, {}, &bar);
        QVERIFY(press(exporter, button, list));
        QVERIFY(home.home.dialogs.done());
        QVERIFY(Files::readAll(path).startsWith(start));
        QCOMPARE(home.home.database.currentAlias(), LedgerStore::alias);
        // An empty temporary folder shows that the temporary table was removed after the export.
        QCOMPARE(folderEntries(home.temporary.path()), QStringList());
    }

    // Choosing the open ledger as the CSV target is refused, naming its native path, and the
    // ledger file keeps its bytes.
    void exportOntoTheOpenLedgerIsRefused()
    {
        Home home;
        ReportListModel list;
        ExportSupport::fillQueryList(list);
        const QString &ledger = home.session.files().ledger;
        const QByteArray before = Files::readAll(ledger);
        home.home.dialogs.expectFile({true, ledger});
        home.home.dialogs.expect(
            u"不能导出到正在使用的数据库文件：%1"_s.arg(QDir::toNativeSeparators(ledger)),
            Dialogs::Icon::Error);
        ReportExport exporter(home.home.context, home.session, nullptr);
        QVERIFY(!exporter.toCsv(list));
        QVERIFY(home.home.dialogs.done());
        QCOMPARE(Files::readAll(ledger), before);
        QCOMPARE(home.home.database.currentAlias(), LedgerStore::alias);
    }

    // The bar moves while a long list is written, and is reset when the export is done.
    void progressBarMovesDuringTheExport_data()
    {
        QTest::addColumn<Button>("button");
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << Button::Excel << u"a.xls"_s;
        QTest::newRow("xlsx") << Button::Excel << u"a.xlsx"_s;
        QTest::newRow("csv") << Button::Csv << u"a.csv"_s;
    }
    void progressBarMovesDuringTheExport()
    {
        QFETCH(Button, button);
        QFETCH(QString, name);
        Home home;
        ReportListModel list;
        list.setColumns({{u"日期"_s, 130}});
        // A long list, so the bar passes through values strictly between its minimum and maximum,
        // which the spy records.
        for (int row = 0; row < 2000; ++row)
            list.appendRow(u"2012-03-09 星期五"_s);
        home.home.dialogs.expectFile({true, home.home.path(name)});
        home.home.dialogs.expect(u"导出成功！！"_s, Dialogs::Icon::Information);
        QProgressBar bar;
        QSignalSpy moved(&bar, &QProgressBar::valueChanged);
        ReportExport exporter(home.home.context, home.session, nullptr, {}, &bar);
        QVERIFY(press(exporter, button, list));
        const auto between = [&bar](const QList<QVariant> &value) {
            return value.at(0).toInt() > bar.minimum() && value.at(0).toInt() < bar.maximum();
        };
        QVERIFY(std::any_of(moved.cbegin(), moved.cend(), between));
        // QProgressBar::reset sets the value one below the minimum, which tells a reset bar from
        // one left at its minimum.
        QCOMPARE(bar.value(), bar.minimum() - 1); // reset
    }

    // Never "导出成功！！" after a failure; the reason is told and the ledger is current again.
    void failureIsToldInsteadOfSuccess_data()
    {
        QTest::addColumn<Button>("button");
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("xls, no temporary folder") << Button::Excel << false;
        QTest::newRow("csv, full disk") << Button::Csv << true;
    }
    // A file already at the target must keep its old content whichever way the export fails.
    void failureIsToldInsteadOfSuccess()
    {
        QFETCH(Button, button);
        QFETCH(bool, fullDisk);
        Home home;
        ReportListModel list;
        ExportSupport::fillQueryList(list);
        const QString path = home.home.path(u"old"_s);
        QVERIFY(Files::writeAll(path, "old"));
        const QString missingFolder = QDir(home.temporary.path()).filePath(u"missing"_s);
        QString told;
        if (fullDisk) {
            told =
                u"csv文件创建失败！\n文件 %1 保存失败：文件超出了允许的大小。原来的文件保持不变。"_s
                    .arg(QDir::toNativeSeparators(path));
        } else {
            // Points the temporary folder at a path that does not exist, overriding Home's value
            // for this case only.
            qputenv("temp", QFile::encodeName(missingFolder));
            told = u"无法在 %1 中创建临时文件夹。请检查该文件夹是否存在、是否可以写入。"_s.arg(
                QDir::toNativeSeparators(missingFolder));
        }
        home.home.dialogs.expectFile({true, path});
        home.home.dialogs.expect(told, Dialogs::Icon::Error);
        ReportExport exporter(home.home.context, home.session, nullptr);
        {
            // A limit of 0 bytes makes any write inside the block fail. RLIM_INFINITY sets no
            // limit for the xls case, which fails on the missing temporary folder instead.
            const FileSizeLimit full{fullDisk ? rlim_t(0) : RLIM_INFINITY};
            QVERIFY(!press(exporter, button, list));
        }
        QVERIFY(home.home.dialogs.done());
        QCOMPARE(Files::readAll(path), QByteArray("old"));
        QCOMPARE(home.home.database.currentAlias(), LedgerStore::alias);
    }
};

ORDANU_GUI_TEST_MAIN(ReportExportTest)
#include "test_reportexport.moc"
