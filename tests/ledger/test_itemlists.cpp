/*
 * Checks the item-list file helpers: readItems and writeItems on GB18030 text, plus wrappers that
 * load a list into an editable QComboBox or a ReportListModel and write one back from them.
 * Reading splits lines on CRLF, LF or a lone CR, trims each line and drops the empty ones. Every
 * read or write failure comes back as the same failure text, and the wrappers also show that text
 * in an error dialog. A write that fails partway must leave the old bytes in place and no extra
 * file behind.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTest>

#include "ledger/defaultitems.h"
#include "ledger/itemchoosers.h"
#include "ledger/itemlists.h"
#include "platform/gb18030.h"
#include "platform/reportlistmodel.h"

#include "guitestmain.h"
#include "testfiles.h"
#include "testhome.h"

#ifdef Q_OS_UNIX
#include "filesizelimit.h"
#endif

using namespace Qt::StringLiterals;

namespace {

// The same text is expected for failed reads and failed writes.
const QString readFailure = u"项目列表读取失败！"_s;

} // namespace

class ItemListsTest : public QObject
{
    Q_OBJECT
private slots:
    void readTrimsAndSkipsEmptyLines_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("items");
        // The leading CRLF, the blank lines and the trailing space and tab all fall away, leaving
        // two items.
        QTest::newRow("blank lines and end blanks")
            << u"\r\n  早饭 \r\n\r\n   \r\n午饭\t\r\n\r\n"_s << QStringList{u"早饭"_s, u"午饭"_s};
        QTest::newRow("no line break after the last item")
            << u"工资\r\n奖金"_s << QStringList{u"工资"_s, u"奖金"_s};
        QTest::newRow("bare LF and lone CR also end lines")
            << u"a\nb\rc"_s << QStringList{u"a"_s, u"b"_s, u"c"_s};
        // Only the ends are trimmed, so the space between 停车 and 过路 stays.
        QTest::newRow("inner blanks stay") << u" 停车 过路 \r\n"_s << QStringList{u"停车 过路"_s};
        QTest::newRow("only blank lines") << u"\r\n \r\n\r\n"_s << QStringList{};
        QTest::newRow("empty file") << QString() << QStringList{};
    }
    void readTrimsAndSkipsEmptyLines()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, items);
        TestHome home;
        const QString path = home.path(u"list.txt"_s);
        QVERIFY(writeBytes(path, Gb18030::encode(content)));

        const Result<QStringList> read = readItems(home.textFiles, path);
        QVERIFY(read);
        QCOMPARE(*read, items);

        // The window helpers show the same items: the chooser without a selected entry.
        QComboBox chooser;
        chooser.setEditable(true);
        chooser.addItem(u"old"_s);
        loadItemsIntoChooser(home.context, &chooser, path, nullptr);
        QStringList inChooser;
        for (int i = 0; i < chooser.count(); ++i)
            inChooser << chooser.itemText(i);
        QCOMPARE(inChooser, items);
        QCOMPARE(chooser.currentIndex(), -1);
        QCOMPARE(chooser.currentText(), QString());

        ReportListModel list;
        list.setColumns({{u"支出项目"_s, 350}});
        // This old row must be replaced by the loaded items, not kept ahead of them.
        list.appendRow(u"old"_s);
        QVERIFY(loadItemsIntoEditor(home.context, &list, path, nullptr));
        QStringList inList;
        for (int row = 0; row < list.rowCount(); ++row)
            inList << list.text(row, 0);
        QCOMPARE(inList, items);
    }

    void defaultExpenseListSurvivesAnUnchangedSave()
    {
        TestHome home;
        const QString path = home.path(u"小明_支出项目.txt"_s);
        QVERIFY(writeBytes(path, DefaultItems::expenseFile()));

        ReportListModel list;
        list.setColumns({{u"支出项目"_s, 350}});
        QVERIFY(loadItemsIntoEditor(home.context, &list, path, nullptr));
        // The built-in expense list holds 33 items, from 早饭 to 其他支出.
        QCOMPARE(list.rowCount(), 33);
        QCOMPARE(list.text(0, 0), u"早饭"_s);
        QCOMPARE(list.text(32, 0), u"其他支出"_s);

        QVERIFY(writeItemsFromEditor(home.context, list, path, nullptr));
        const QByteArray written = readBytes(path);
        // Saving the unchanged list only adds a final CRLF to the built-in bytes, so each of the
        // 33 items ends in CRLF.
        QCOMPARE(written, DefaultItems::expenseFile() + "\r\n");
        QCOMPARE(written.count("\r\n"), 33);
    }

    void writtenItemsReadBackExactly()
    {
        // Characters GBK lacks must survive as well; GB18030 has them all.
        const QStringList items = {u"早饭"_s, u"Tea & 咖啡"_s, u"𠀀字"_s,
                                   u"€uro"_s, u"x"_s,          u"x"_s};
        TestHome home;
        const QString path = home.path(u"list.txt"_s);
        QComboBox chooser;
        // The repeated "x" must come back twice, and the character outside the Basic Multilingual
        // Plane must keep its four-byte GB18030 form.
        chooser.addItems(items);
        QVERIFY(writeItemsFromChooser(home.context, chooser, path, nullptr));
        QCOMPARE(readItems(home.textFiles, path).value(), items);
        QCOMPARE(readBytes(path), gb18030Lines(items));
    }

    void unreadableListShowsTheFailure()
    {
        TestHome home;
        const QString missing = home.path(u"missing.txt"_s);
        const Result<QStringList> read = readItems(home.textFiles, missing);
        // A missing file is a failed result, not an empty list.
        QVERIFY(!read);
        QCOMPARE(read.error(), readFailure);

        QComboBox chooser;
        chooser.addItem(u"old"_s);
        home.dialogs.expect(readFailure, Dialogs::Icon::Error);
        loadItemsIntoChooser(home.context, &chooser, missing, nullptr);
        // On failure the chooser is emptied rather than left with its old entry, and the list
        // model below is emptied the same way.
        QCOMPARE(chooser.count(), 0);

        ReportListModel list;
        list.setColumns({{u"支出项目"_s, 350}});
        list.appendRow(u"old"_s);
        home.dialogs.expect(readFailure, Dialogs::Icon::Error);
        QVERIFY(!loadItemsIntoEditor(home.context, &list, missing, nullptr));
        QCOMPARE(list.rowCount(), 0);
        QVERIFY(home.dialogs.done());
    }

    void unopenableFileIsAFailure()
    {
        TestHome home;
        // A parent that is a regular file stops the write even for root.
        QVERIFY(writeBytes(home.path(u"notafolder"_s), "x"));
        const QString path = home.path(u"notafolder/list.txt"_s);
        QCOMPARE(writeItems(home.textFiles, path, {u"早饭"_s}).error(), readFailure);

        QComboBox chooser;
        chooser.addItem(u"早饭"_s);
        home.dialogs.expect(readFailure, Dialogs::Icon::Error);
        QVERIFY(!writeItemsFromChooser(home.context, chooser, path, nullptr));
        QVERIFY(home.dialogs.done());
        // The file standing in the folder's place keeps its byte.
        QCOMPARE(readBytes(home.path(u"notafolder"_s)), QByteArray("x"));
    }

    void writeThatFailsHalfwayKeepsTheOldContent()
    {
#ifdef Q_OS_UNIX
        // A file size limit makes the write fail after part of a long list is out, for root
        // too. The list file must keep its old bytes and no temporary file may be left.
        TestHome home;
        const QString path = home.path(u"list.txt"_s);
        const QByteArray old = Gb18030::encode(u"旧项目\r\n"_s);
        QVERIFY(writeBytes(path, old));
        QStringList items;
        // A hundred thousand items come to far more than the 64 KiB limit, so the write breaks off
        // partway.
        for (int i = 0; i < 100000; ++i)
            items << u"项目%1"_s.arg(i);

        bool written = true;
        {
            // The limit applies only inside this block; it is lifted before the file is read back.
            FileSizeLimit limit(64 * 1024);
            QVERIFY(limit.isActive());
            written = bool(writeItems(home.textFiles, path, items));
        }

        QVERIFY(!written);
        QCOMPARE(readBytes(path), old);
        // Only the list file remains in the folder, so the failed write left no other file.
        QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList{u"list.txt"_s});
#else
        QSKIP("needs a file size limit");
#endif
    }
};

ORDANU_GUI_TEST_MAIN(ItemListsTest)

#include "test_itemlists.moc"
