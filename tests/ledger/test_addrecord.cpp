/*
 * Drives the window for adding one expense or income record through its widgets, found by object
 * name. AddFixture writes both item files for 小明 and, when asked, copies a ledger made once in
 * initTestCase and opens it, so most tests skip creating a database. The tests cover the order of
 * the input checks and where focus goes after a failed check, the exact values stored, the window
 * staying open for continuous entry, engine errors, saving typed items into the item list, the
 * modal item editor, and the Enter and cancel paths. Dialogs are queued on the test home before
 * each click and checked with done() afterwards.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "ledger/addrecordwindow.h"
#include "ledger/ledgerstore.h"
#include "ledger/usersession.h"

#include "controlchecks.h"
#include "guitestmain.h"
#include "testfiles.h"
#include "testhome.h"
#include "userledger.h"

using namespace Qt::StringLiterals;

using Icon = Dialogs::Icon;
// Needed for LedgerEntry and RecordKind to serve as QTest data columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(LedgerEntry)
Q_DECLARE_METATYPE(RecordKind)

namespace {

const QStringList expenseItems = {u"早饭"_s, u"午饭"_s};
const QStringList incomeItems = {u"工资"_s, u"奖金"_s};
const QString success = u"添加记录成功！"_s;

// An empty ledger made once per run; creating one per test would cost most of the time.
QTemporaryDir templateFolder;
// Set by initTestCase; every fixture that opens a ledger copies this file, so it must not be
// opened or changed directly.
QString ledgerTemplate;

} // namespace

// A logged-in user's files in a fresh program directory, and the window opened for a kind.
class AddFixture
{
public:
    // Without openLedger, no database is open under LedgerStore::alias, which is what the
    // engine-error test relies on. findChild returns nullptr for a name the window does not use,
    // so a renamed widget shows up as a crash in the first test that touches it.
    explicit AddFixture(RecordKind kind = RecordKind::Expense, bool openLedger = false)
    {
        const UserFiles &files = session.files();
        QVERIFY(writeBytes(files.expenseItems, gb18030Lines(expenseItems, false)));
        QVERIFY(writeBytes(files.incomeItems, gb18030Lines(incomeItems, false)));
        if (openLedger) {
            QVERIFY(QFile::copy(ledgerTemplate, files.ledger));
            QVERIFY(home.database.open(files.ledger, LedgerStore::alias,
                                       LedgerStore::password(u"小明"_s)));
        }
        window = new AddRecordWindow(home.context, session, kind);
        window->show();
        chooser = window->findChild<QComboBox *>(u"组合框_项目"_s);
        amount = window->findChild<QLineEdit *>(u"编辑框_金额"_s);
        remark = window->findChild<QPlainTextEdit *>(u"编辑框_备注"_s);
        date = window->findChild<QDateEdit *>(u"日期框"_s);
        keepOpen = window->findChild<QCheckBox *>(u"选择框1"_s);
    }
    // QPointer::data() is null once a closed window has been deleted, and deleting null does
    // nothing.
    ~AddFixture() { delete window.data(); }

    // Takes a char16_t pointer so that tests can pass u"…" literals directly.
    void click(const char16_t *name) const
    {
        window->findChild<QPushButton *>(QString::fromUtf16(name))->click();
    }
    void fill(const QString &item, const QString &amountText, const QString &remarkText) const
    {
        chooser->setEditText(item);
        amount->setText(amountText);
        remark->setPlainText(remarkText);
    }
    QStringList entries() const
    {
        QStringList entries;
        for (int i = 0; i < chooser->count(); ++i)
            entries << chooser->itemText(i);
        return entries;
    }
    QList<LedgerEntry> records() { return ledgerEntries(home.database); }
    // An editable combo box gives focus to its inner line edit, so a widget also counts as focused
    // when the focus is on one of its children.
    bool hasFocus(QWidget *widget) const
    {
        QWidget *focus = window->focusWidget();
        return focus && (focus == widget || widget->isAncestorOf(focus));
    }

    TestHome home;
    // Built after home because it uses home.path(), and members are built in declaration order.
    const UserSession session{home.path(), u"小明"_s};
    QPointer<AddRecordWindow> window;
    QComboBox *chooser = nullptr;
    QLineEdit *amount = nullptr;
    QPlainTextEdit *remark = nullptr;
    QDateEdit *date = nullptr;
    QCheckBox *keepOpen = nullptr;
};

class AddRecordTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before any test function, so ledgerTemplate is ready for every fixture that opens
    // a ledger.
    void initTestCase()
    {
        ledgerTemplate = templateFolder.filePath(u"小明.men"_s);
        TableDatabase database;
        QVERIFY(LedgerStore::createFile(database, ledgerTemplate, u"小明"_s));
    }

    void setUpFollowsTheKind_data()
    {
        QTest::addColumn<RecordKind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("expense") << RecordKind::Expense << u"添加 支出记录"_s << expenseItems;
        QTest::newRow("income") << RecordKind::Income << u"添加 收入记录"_s << incomeItems;
    }
    void setUpFollowsTheKind()
    {
        QFETCH(RecordKind, kind);
        QFETCH(QString, caption);
        QFETCH(QStringList, items);
        AddFixture f(kind);
        QCOMPARE(f.window->windowTitle(), caption);
        QCOMPARE(f.entries(), items);
        QCOMPARE(f.chooser->currentText(), QString());
        QVERIFY(f.chooser->isEditable());
        // The default date comes from the test home's clock, not from the system time.
        QCOMPARE(f.date->date(), f.home.clock.time.date());
        QVERIFY(f.keepOpen->isChecked());
    }

    // The item is checked before the amount: with neither filled in, the item message wins. A
    // sign, a point or both without digits count as no amount.
    void checksRunInOrder_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("amountText");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("nothing typed")
            << QString() << QString() << u"请选择项目！！"_s << u"组合框_项目"_s;
        QTest::newRow("amount but no item")
            << QString() << u"5"_s << u"请选择项目！！"_s << u"组合框_项目"_s;
        QTest::newRow("item but no amount")
            << u"早饭"_s << QString() << u"请输入金额！！"_s << u"编辑框_金额"_s;
        for (const QString &unfinished : {u"-"_s, u"."_s, u"-."_s})
            QTest::addRow("unfinished amount %s", qPrintable(unfinished))
                << u"早饭"_s << unfinished << u"请输入金额！！"_s << u"编辑框_金额"_s;
    }
    void checksRunInOrder()
    {
        QFETCH(QString, item);
        QFETCH(QString, amountText);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        AddFixture f(RecordKind::Expense, true);
        f.fill(item, amountText, QString());
        // Focus is put on the date first, so the check proves that the failing check moves focus
        // to the box named in the row.
        f.date->setFocus();
        f.home.dialogs.expect(message, Icon::Error);
        f.click(u"按钮1");
        QVERIFY(f.home.dialogs.done());
        QVERIFY(f.hasFocus(f.window->findChild<QWidget *>(focus)));
        QVERIFY(f.records().isEmpty());
        QCOMPARE(f.remark->toPlainText(), QString()); // "无" comes only after both checks
        QVERIFY(f.window->isVisible());
    }

    // Each row gives the stored record, including the weekday text built from the date. Blank
    // remarks are kept as typed, not trimmed. Only an empty remark becomes 无. A negative income
    // amount keeps its sign, and .5 is stored as 0.5.
    void storesWhatWasEntered_data()
    {
        QTest::addColumn<RecordKind>("kind");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("amountText");
        QTest::addColumn<QString>("remarkText");
        QTest::addColumn<LedgerEntry>("stored");
        QTest::newRow("empty remark becomes 无")
            << RecordKind::Expense << QDate(2012, 3, 9) << u"早饭"_s << u"3.5"_s << QString()
            << LedgerEntry{u"2012-03-09 星期五"_s, u"支出"_s, u"早饭"_s, 3.5, u"无"_s};
        QTest::newRow("remark of blanks kept")
            << RecordKind::Expense << QDate(2013, 1, 1) << u"午饭"_s << u"12"_s << u"  "_s
            << LedgerEntry{u"2013-01-01 星期二"_s, u"支出"_s, u"午饭"_s, 12, u"  "_s};
        QTest::newRow("negative income keeps its sign")
            << RecordKind::Income << QDate(2012, 12, 31) << u"工资"_s << u"-1200.25"_s << u"退回"_s
            << LedgerEntry{u"2012-12-31 星期一"_s, u"收入"_s, u"工资"_s, -1200.25, u"退回"_s};
        QTest::newRow("typed item not in the list")
            << RecordKind::Income << QDate(2012, 3, 9) << u"彩票"_s << u".5"_s
            << u"第一行\n第二行"_s
            << LedgerEntry{u"2012-03-09 星期五"_s, u"收入"_s, u"彩票"_s, 0.5, u"第一行\n第二行"_s};
    }
    void storesWhatWasEntered()
    {
        QFETCH(RecordKind, kind);
        QFETCH(QDate, day);
        QFETCH(QString, item);
        QFETCH(QString, amountText);
        QFETCH(QString, remarkText);
        QFETCH(LedgerEntry, stored);
        AddFixture f(kind, true);
        const QByteArray expenseFile = readBytes(f.session.files().expenseItems);
        const QByteArray incomeFile = readBytes(f.session.files().incomeItems);
        // With keep-open unchecked, a successful save closes the window; QTRY_VERIFY then
        // processes events until the QPointer reads null.
        f.keepOpen->setChecked(false);
        f.date->setDate(day);
        f.fill(item, amountText, remarkText);
        f.home.dialogs.expect(success, Icon::None);
        f.click(u"按钮1");
        QVERIFY(f.home.dialogs.done());

        const QList<LedgerEntry> records = f.records();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].day, stored.day);
        QCOMPARE(records[0].category, stored.category);
        QCOMPARE(records[0].item, stored.item);
        QCOMPARE(records[0].amount, stored.amount);
        QCOMPARE(records[0].remark, stored.remark);
        QTRY_VERIFY(f.window.isNull());
        // Storing a record never writes either item file, even when the item was typed and is not
        // in the list.
        QCOMPARE(readBytes(f.session.files().expenseItems), expenseFile);
        QCOMPARE(readBytes(f.session.files().incomeItems), incomeFile);
    }

    // After each save with keep-open checked, all three inputs are cleared and focus returns to
    // the item box. The chosen date stays, and the typed 夜宵 is not added to the list. Records keep
    // the order they were entered.
    void continuousEntryKeepsDateAndList()
    {
        AddFixture f(RecordKind::Expense, true);
        f.date->setDate(QDate(2012, 5, 1));
        for (const auto &[item, amountText] :
             {std::pair{u"早饭"_s, u"3"_s}, std::pair{u"夜宵"_s, u"8.8"_s}}) {
            f.fill(item, amountText, QString());
            f.home.dialogs.expect(success, Icon::None);
            f.click(u"按钮1");
            QVERIFY(f.home.dialogs.done());
            QVERIFY(f.window && f.window->isVisible());
            QCOMPARE(f.chooser->currentText(), QString());
            QCOMPARE(f.amount->text(), QString());
            QCOMPARE(f.remark->toPlainText(), QString());
            QVERIFY(f.hasFocus(f.chooser));
            QCOMPARE(f.date->date(), QDate(2012, 5, 1));
            QCOMPARE(f.entries(), expenseItems);
        }
        const QList<LedgerEntry> records = f.records();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0].item, u"早饭"_s);
        QCOMPARE(records[1].item, u"夜宵"_s);
        QCOMPARE(records[1].amount, 8.8);
        QCOMPARE(records[0].day, u"2012-05-01 星期二"_s);
        QCOMPARE(records[1].day, records[0].day);
    }

    void ledgerFailureShowsTheEngineError()
    {
        AddFixture f;
        // No ledger was opened, so switching to the ledger's alias fails and leaves the engine's
        // error text, which is what the window must show.
        QVERIFY(!f.home.database.makeCurrent(LedgerStore::alias));
        const QString error = f.home.database.lastError();
        QVERIFY(!error.isEmpty());
        f.fill(u"早饭"_s, u"3"_s, QString());
        f.home.dialogs.expect(error, Icon::Error);
        f.click(u"按钮1");
        QVERIFY(f.home.dialogs.done());
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.chooser->currentText(), u"早饭"_s);
        QCOMPARE(f.amount->text(), u"3"_s);
        // The remark already reads 无, so the empty remark is replaced before the write is
        // attempted. The failed write leaves every input in place for another try.
        QCOMPARE(f.remark->toPlainText(), u"无"_s);
    }

    void saveTypedItemTwice_data()
    {
        QTest::addColumn<RecordKind>("kind");
        QTest::newRow("expense") << RecordKind::Expense;
        QTest::newRow("income") << RecordKind::Income;
    }
    // Saving the typed item puts it at the top of the list with no duplicate check, so two clicks
    // give it twice. The file for the window's kind is rewritten with the new list, and the other
    // kind's file is left untouched. Saving an empty text changes nothing and shows no dialog.
    void saveTypedItemTwice()
    {
        QFETCH(RecordKind, kind);
        AddFixture f(kind);
        const bool expense = kind == RecordKind::Expense;
        const QString target =
            expense ? f.session.files().expenseItems : f.session.files().incomeItems;
        const QString other =
            expense ? f.session.files().incomeItems : f.session.files().expenseItems;
        const QByteArray otherBefore = readBytes(other);
        const QStringList items = expense ? expenseItems : incomeItems;

        f.chooser->setEditText(u"夜宵"_s);
        f.click(u"按钮_保存项目");
        f.click(u"按钮_保存项目");
        const QStringList expected = QStringList{u"夜宵"_s, u"夜宵"_s} + items;
        QCOMPARE(f.entries(), expected);
        QCOMPARE(f.chooser->currentText(), u"夜宵"_s);
        QCOMPARE(readBytes(target), gb18030Lines(expected));
        QCOMPARE(readBytes(other), otherBefore);

        f.chooser->setEditText(QString());
        f.click(u"按钮_保存项目");
        QCOMPARE(f.entries(), expected);
        QVERIFY(f.home.dialogs.shown().isEmpty());
    }

    // The list's items must not complete or re-case what the user types.
    void typedItemIsStoredAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("start of a listed item") << u"早"_s;
        QTest::newRow("other case of a listed item") << u"food"_s;
    }
    void typedItemIsStoredAsTyped()
    {
        QFETCH(QString, typed);
        // Food is added so that food differs from a listed item only in case, and 早 is the start
        // of a listed item.
        AddFixture f(RecordKind::Expense, true);
        f.chooser->addItem(u"Food"_s);
        f.keepOpen->setChecked(false);
        // Focus and input method events only take effect on a window the system has shown.
        QVERIFY(QTest::qWaitForWindowExposed(f.window));
        f.chooser->setFocus();
        QInputMethodEvent commit; // how typed Chinese (and any text) reaches the box
        commit.setCommitString(typed);
        QApplication::sendEvent(f.chooser->lineEdit(), &commit);
        f.amount->setFocus(); // leaving the box is when a completer would re-case the text
        f.amount->setText(u"1"_s);
        f.home.dialogs.expect(success, Icon::None);
        f.click(u"按钮1");
        QVERIFY(f.home.dialogs.done());
        const QList<LedgerEntry> records = f.records();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].item, typed);
    }

    void editorOpensForTheKindAndRefills_data()
    {
        QTest::addColumn<RecordKind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::newRow("expense") << RecordKind::Expense << u"支出项目 编辑"_s;
        QTest::newRow("income") << RecordKind::Income << u"收入项目 编辑"_s;
    }
    // The editor is modal and runs its own event loop inside the click, so its checks are queued
    // with a zero-delay timer to run in that loop; checked proves they ran. Selecting row 0 before
    // the toolbar's first action, answered with 新项 through the scripted input dialog, puts the new
    // item at the top. 按钮1 closes the editor, and the add window's list is then refilled from the
    // saved items.
    void editorOpensForTheKindAndRefills()
    {
        QFETCH(RecordKind, kind);
        QFETCH(QString, caption);
        AddFixture f(kind);
        bool checked = false;
        QTimer::singleShot(0, f.window, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
            QWidget *editor = QApplication::activeModalWidget();
            checked = true;
            QCOMPARE(editor->windowTitle(), caption);
            QCOMPARE(editor->parentWidget(), f.window.data());
            // Add an item at the top and save: the add window's chooser shows the new list.
            editor->findChild<QTableView *>(u"超级列表框1"_s)->selectRow(0);
            f.home.dialogs.expectInput({true, u"新项"_s});
            auto *toolbar = editor->findChild<QToolBar *>(u"工具条1"_s);
            toolbar->actions().at(0)->trigger();
            editor->findChild<QPushButton *>(u"按钮1"_s)->click();
        });
        f.chooser->setEditText(u"打字中"_s);
        f.click(u"按钮_编辑项目");
        QVERIFY(checked);
        const QStringList items = kind == RecordKind::Expense ? expenseItems : incomeItems;
        QCOMPARE(f.entries(), QStringList{u"新项"_s} + items);
        QVERIFY(f.window->isVisible());
    }

    // Enter in a box of the window does what 确认 does; it never puts the typed item into the
    // item list by itself.
    void enterConfirms()
    {
        AddFixture f(RecordKind::Expense, true);
        const QByteArray before = readBytes(f.session.files().expenseItems);
        f.chooser->setFocus();
        // Typed characters rather than setEditText, so the keys go through the line edit where
        // Return is handled.
        typeCharacters(f.chooser->lineEdit(), u"午饭"_s);
        f.amount->setText(u"3"_s);
        f.home.dialogs.expect(success, Icon::None);
        // Return in the item box and in the amount box each store one record, and the window stays
        // open because keep-open is still checked.
        QTest::keyClick(f.chooser->lineEdit(), Qt::Key_Return);
        f.fill(u"午饭"_s, u"4"_s, {});
        f.home.dialogs.expect(success, Icon::None);
        QTest::keyClick(f.amount, Qt::Key_Return);
        QVERIFY(f.home.dialogs.done());
        QCOMPARE(f.records().size(), 2);
        QCOMPARE(f.entries(), expenseItems);
        QCOMPARE(readBytes(f.session.files().expenseItems), before);
        // On a button, Enter presses that button.
        auto *cancel = f.window->findChild<QPushButton *>(u"按钮2"_s);
        cancel->setFocus();
        QTest::keyClick(cancel, Qt::Key_Return);
        QTRY_VERIFY(f.window.isNull());
        QCOMPARE(f.records().size(), 2);
    }

    // 按钮2 closes the window without storing anything, even with a valid item and amount filled in.
    void cancelWritesNothing()
    {
        AddFixture f(RecordKind::Expense, true);
        f.fill(u"早饭"_s, u"3"_s, QString());
        f.click(u"按钮2");
        QTRY_VERIFY(f.window.isNull());
        QVERIFY(f.records().isEmpty());
    }
};

ORDANU_GUI_TEST_MAIN(AddRecordTest)

#include "test_addrecord.moc"
