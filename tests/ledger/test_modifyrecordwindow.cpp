/*
 * Drives ModifyRecordWindow on a prepared ledger of three sample records and checks what it shows,
 * stores and emits. ModifyFixture fixes the clock and writes the user's ledger and item lists
 * through prepareUserLedger. It queues any expected load error with the scripted dialogs before
 * the window is built, then shows the window and spies on recordChanged and recordDeleted. Each
 * test edits controls found by object name, scripts the answer to the next message with
 * home.dialogs.expect, clicks a button, and compares the ledger read back from the database with
 * the expected entries. After a successful change or delete the window is destroyed, which turns
 * the fixture's QPointer to null.
 */
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "ledger/itemlists.h"
#include "ledger/modifyrecordwindow.h"

#include "guitestmain.h"
#include "testhome.h"
#include "userledger.h"

using namespace Qt::StringLiterals;

using Icon = Dialogs::Icon;
using Answer = Dialogs::Answer;

namespace {

// Lists written for the two categories; the item chooser is expected to show the list of the
// category the window was opened for.
const QStringList expenseItems = {u"早饭"_s, u"午饭"_s};
const QStringList incomeItems = {u"工资"_s};

// Records 1 to 3 in this order; record 2 is the only income, so tests open expense records 1 and 3
// and income record 2.
const QList<LedgerEntry> sampleLedger = {
    {u"2021-05-03 星期一"_s, u"支出"_s, u"早饭"_s, 4, u"豆浆"_s},
    {u"2021-05-04 星期二"_s, u"收入"_s, u"工资"_s, 5200, u"五月"_s},
    {u"2021-05-05 星期三"_s, u"支出"_s, u"午饭"_s, 12.5, u"和同事一起"_s},
};

// Question texts are compared exactly, including the full-width marks and the CRLF inside the
// delete question.
const QString changeQuestion = u"是否修改当前记录？？"_s;
const QString deleteQuestion =
    u"删除后，在注销或退出之前可以用“撤销”恢复。\r\n是否删除该记录？？"_s;

// A user's ledger and the modify window opened for one of its records.
class ModifyFixture
{
public:
    ModifyFixture(const QString &category, int recordNumber, const QString &loadError = {})
    {
        // A fixed clock makes the date box of a window that failed to load show a known day,
        // 2021-05-17.
        home.clock.time = QDateTime(QDate(2021, 5, 17), QTime(23, 59));
        if (!prepareUserLedger(home, session, sampleLedger, expenseItems, incomeItems))
            qFatal("the user's files cannot be prepared");
        // The expectation is queued before construction because the window reports a load failure
        // while it is being built.
        if (!loadError.isEmpty())
            home.dialogs.expect(loadError, Icon::Error);
        // The window is built on the heap and watched by a QPointer, so its own deletion can be
        // detected.
        window = new ModifyRecordWindow(home.context, session, category, recordNumber);
        window->show();
        // The spies are attached after construction, so they count only signals caused by the
        // test's clicks.
        changed = std::make_unique<QSignalSpy>(window.data(), &ModifyRecordWindow::recordChanged);
        deleted = std::make_unique<QSignalSpy>(window.data(), &ModifyRecordWindow::recordDeleted);
    }
    // If the window already deleted itself the QPointer is null, and deleting null does nothing,
    // so nothing is freed twice.
    ~ModifyFixture() { delete window.data(); }

    // Controls are found by object name; a name that matches nothing gives a null pointer.
    template <class Widget = QWidget> Widget *control(const QString &name) const
    {
        return window->findChild<Widget *>(name);
    }
    void click(const QString &button) const { control<QPushButton>(button)->click(); }
    QStringList inputs() const
    {
        // The four inputs in order: the date as ISO text, the item text, the amount text and the
        // remark.
        return {control<QDateEdit>(u"日期框"_s)->date().toString(Qt::ISODate),
                control<QComboBox>(u"组合框_项目"_s)->currentText(),
                control<QLineEdit>(u"编辑框_金额"_s)->text(),
                control<QPlainTextEdit>(u"编辑框_备注"_s)->toPlainText()};
    }
    QStringList items() const
    {
        QStringList items;
        const auto *chooser = control<QComboBox>(u"组合框_项目"_s);
        for (int i = 0; i < chooser->count(); ++i)
            items.append(chooser->itemText(i));
        return items;
    }
    // Reads every ledger entry back from the database as comparable texts.
    QStringList stored() { return entryTexts(ledgerEntries(home.database)); }

    TestHome home;
    // Declared after home because its path comes from home, and members are built in declaration
    // order.
    const UserSession session{home.path(), u"小明"_s};
    QPointer<ModifyRecordWindow> window;
    std::unique_ptr<QSignalSpy> changed;
    std::unique_ptr<QSignalSpy> deleted;
};

} // namespace

class ModifyRecordWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void loadsTheRecord_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("inputs");
        // The 12.5 stored in record 3 is shown with two decimals as 12.50, and 5200 as 5200.00.
        QTest::newRow("expense, 12.5 as 12.50")
            << u"支出"_s << 3 << u"修改 支出记录"_s << expenseItems
            << QStringList{u"2021-05-05"_s, u"午饭"_s, u"12.50"_s, u"和同事一起"_s};
        QTest::newRow("income") << u"收入"_s << 2 << u"修改 收入记录"_s << incomeItems
                                << QStringList{u"2021-05-04"_s, u"工资"_s, u"5200.00"_s, u"五月"_s};
    }
    void loadsTheRecord()
    {
        QFETCH(QString, category);
        QFETCH(int, number);
        QFETCH(QString, caption);
        QFETCH(QStringList, items);
        QFETCH(QStringList, inputs);
        ModifyFixture f(category, number);
        QCOMPARE(f.window->windowTitle(), caption);
        QCOMPARE(f.items(), items);
        QCOMPARE(f.inputs(), inputs);
        QVERIFY(f.control(u"按钮_修改"_s)->isEnabled());
        QVERIFY(f.control(u"按钮_删除"_s)->isEnabled());
    }

    // A record that cannot be loaded leaves empty inputs, and nothing to change or delete.
    void unloadableRecordCannotBeWritten()
    {
        // Record 4 of three is out of range; the error names both the number and the total.
        ModifyFixture f(u"支出"_s, 4, u"记录号 4 超出范围（共 3 条记录）"_s);
        QVERIFY(f.home.dialogs.done());
        // The date box falls back to the fixed clock's day and the other inputs stay empty.
        QCOMPARE(f.inputs(), (QStringList{u"2021-05-17"_s, QString(), QString(), QString()}));
        QVERIFY(!f.control(u"按钮_修改"_s)->isEnabled());
        QVERIFY(!f.control(u"按钮_删除"_s)->isEnabled());
        QVERIFY(f.control(u"按钮_取消"_s)->isEnabled());
    }

    // The record is rewritten in place: its number, place and category stay, an unchanged
    // 12.50 is stored as 12.5, an empty remark as "无".
    void changeRewritesTheRecord_data()
    {
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("storedRemark");
        QTest::newRow("only the remark") << u"一个人"_s << u"一个人"_s;
        QTest::newRow("empty remark") << QString() << u"无"_s;
    }
    void changeRewritesTheRecord()
    {
        QFETCH(QString, remark);
        QFETCH(QString, storedRemark);
        ModifyFixture f(u"支出"_s, 3);
        f.control<QPlainTextEdit>(u"编辑框_备注"_s)->setPlainText(remark);
        f.home.dialogs.expect(changeQuestion, Icon::Question);
        f.click(u"按钮_修改"_s);
        QVERIFY(f.home.dialogs.done());
        // The change question offers OK and Cancel and has no title.
        QCOMPARE(f.home.dialogs.shown().first().buttons, Dialogs::Buttons::OkCancel);
        QCOMPARE(f.home.dialogs.shown().first().title, QString());

        QList<LedgerEntry> expected = sampleLedger;
        // Only the third record's remark differs: the 12.50 shown in the box is stored as 12.5,
        // and the date, item and category stay as they were.
        expected[2].remark = storedRemark;
        QCOMPARE(f.stored(), entryTexts(expected));
        QCOMPARE(f.changed->count(), 1);
        // The signal's first argument is the rewritten entry, carried in a QVariant.
        QCOMPARE(entryTexts({f.changed->first().first().value<LedgerEntry>()}),
                 entryTexts({expected[2]}));
        // QTRY_VERIFY keeps running the event loop until the window is gone, which allows for
        // deferred deletion.
        QTRY_VERIFY(f.window.isNull());
    }

    void changeChecksItsInputs_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // An empty item is reported before the empty amount, and whichever control failed gets the
        // focus.
        QTest::newRow("no item") << QString() << QString() << u"请选择修改的项目！"_s
                                 << u"组合框_项目"_s;
        QTest::newRow("no amount")
            << u"午饭"_s << QString() << u"请输入正确的金额！"_s << u"编辑框_金额"_s;
        // The box accepts -. while typing, but it is not a finished amount, so it is refused like
        // an empty one.
        QTest::newRow("unfinished amount")
            << u"午饭"_s << u"-."_s << u"请输入正确的金额！"_s << u"编辑框_金额"_s;
    }
    void changeChecksItsInputs()
    {
        QFETCH(QString, item);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        ModifyFixture f(u"支出"_s, 3);
        f.control<QComboBox>(u"组合框_项目"_s)->setEditText(item);
        f.control<QLineEdit>(u"编辑框_金额"_s)->setText(amount);
        f.home.dialogs.expect(message, Icon::Error);
        f.click(u"按钮_修改"_s);
        QVERIFY(f.home.dialogs.done());
        QCOMPARE(f.window->focusWidget(), f.control(focus));
        QCOMPARE(f.stored(), entryTexts(sampleLedger));
        QVERIFY(f.window->isVisible());
    }

    // Anything but OK to either question writes nothing and keeps the window open.
    void cancelledQuestionsChangeNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("question");
        QTest::newRow("change") << u"按钮_修改"_s << changeQuestion;
        QTest::newRow("delete") << u"按钮_删除"_s << deleteQuestion;
    }
    void cancelledQuestionsChangeNothing()
    {
        QFETCH(QString, button);
        QFETCH(QString, question);
        ModifyFixture f(u"支出"_s, 1);
        f.control<QPlainTextEdit>(u"编辑框_备注"_s)->setPlainText(u"改了"_s);
        // Cancel stands for any answer that is not OK.
        f.home.dialogs.expect(question, Icon::Question, Answer::Cancel);
        f.click(button);
        QVERIFY(f.home.dialogs.done());
        QCOMPARE(f.stored(), entryTexts(sampleLedger));
        QCOMPARE(f.changed->count() + f.deleted->count(), 0);
        QVERIFY(f.window->isVisible());
    }

    void deleteRemovesTheRecord()
    {
        ModifyFixture f(u"收入"_s, 2);
        f.home.dialogs.expect(deleteQuestion, Icon::Question);
        f.click(u"按钮_删除"_s);
        QVERIFY(f.home.dialogs.done());
        // Record 2 is gone, and the last record moves up to number 2.
        QCOMPARE(f.stored(), entryTexts({sampleLedger[0], sampleLedger[2]}));
        QCOMPARE(f.deleted->count(), 1);
        QTRY_VERIFY(f.window.isNull());
    }

    // 保存 puts the typed item at the top and into the category's list file.
    void saveAddsTheTypedItem()
    {
        ModifyFixture f(u"收入"_s, 2);
        f.control<QComboBox>(u"组合框_项目"_s)->setEditText(u"奖金"_s);
        f.click(u"按钮_保存项目"_s);
        // The typed item goes to the top of both the chooser and the income list file.
        QCOMPARE(f.items(), (QStringList{u"奖金"_s, u"工资"_s}));
        QCOMPARE(readItems(f.home.textFiles, f.session.itemsPath(RecordKind::Income)).value(),
                 (QStringList{u"奖金"_s, u"工资"_s}));
    }

    // Enter in a box must neither add the typed item to the list (保存 does that, at the top)
    // nor press 删除 or 保存; it stands for 修改.
    void enterPressesOnlyModify()
    {
        ModifyFixture f(u"支出"_s, 1);
        // Focus and key events need the window to be exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(f.window));

        QSignalSpy modify(f.control<QPushButton>(u"按钮_修改"_s), &QPushButton::clicked);
        QSignalSpy others[] = {
            {f.control<QPushButton>(u"按钮_删除"_s), &QPushButton::clicked},
            {f.control<QPushButton>(u"按钮_保存项目"_s), &QPushButton::clicked},
            {f.control<QPushButton>(u"按钮_编辑项目"_s), &QPushButton::clicked},
            {f.control<QPushButton>(u"按钮_取消"_s), &QPushButton::clicked},
        };

        auto *items = f.control<QComboBox>(u"组合框_项目"_s);
        items->setFocus();
        // Typing into the editable chooser and pressing Return would normally insert the text; the
        // test checks that it does not.
        QTest::keyClicks(items, u"Lunch"_s);
        f.home.dialogs.expect(changeQuestion, Icon::Question, Answer::Cancel);
        QTest::keyClick(items, Qt::Key_Return);
        // The chooser still holds only the original list, so Return added nothing.
        QCOMPARE(f.items(), expenseItems);

        auto *amount = f.control<QLineEdit>(u"编辑框_金额"_s);
        amount->setFocus();
        f.home.dialogs.expect(changeQuestion, Icon::Question, Answer::Cancel);
        QTest::keyClick(amount, Qt::Key_Return);

        QVERIFY(f.home.dialogs.done());
        // Two Returns, two clicks of 修改, each answered with Cancel so the window stays open for
        // the next one.
        QCOMPARE(modify.count(), 2);
        for (const QSignalSpy &spy : others)
            QCOMPARE(spy.count(), 0);
    }

    void cancelCloses()
    {
        ModifyFixture f(u"支出"_s, 1);
        f.click(u"按钮_取消"_s);
        QTRY_VERIFY(f.window.isNull());
        // Cancel closes without asking anything.
        QVERIFY(f.home.dialogs.shown().isEmpty());
        QCOMPARE(f.stored(), entryTexts(sampleLedger));
    }
};

ORDANU_GUI_TEST_MAIN(ModifyRecordWindowTest)

#include "test_modifyrecordwindow.moc"
