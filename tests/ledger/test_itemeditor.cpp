/*
 * Drives ItemEditorWindow through its toolbar actions and buttons as a user would, then checks the
 * rows it shows, the dialogs it raises and the list file it writes. EditorFixture writes an
 * expense list and a fixed two-entry income list for one user into a fresh TestHome, then opens an
 * editor of the chosen kind on them. Tests select rows and fire actions by object name. Dialogs
 * are scripted in advance on home.dialogs with expect or expectInput, and done() then confirms
 * they were shown. Adding alone leaves the file's bytes as they were; cancelling, closing and a
 * failed save keep them too.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "ledger/itemeditorwindow.h"
#include "ledger/usersession.h"
#include "platform/reportlistmodel.h"

#include "guitestmain.h"
#include "testfiles.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

using Kind = RecordKind;
using Icon = Dialogs::Icon;
using Answer = Dialogs::Answer;
// Registers RecordKind with the meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(Kind)

namespace {

// Serves both as the default expense file content and as the expected rows whenever a command must
// leave the list unchanged.
const QStringList threeItems = {u"早饭"_s, u"午饭"_s, u"晚饭"_s};

} // namespace

// An editor over a user's two list files in a fresh program directory.
class EditorFixture
{
public:
    // Both files are written before the window is created, because the setup test reads the rows
    // straight after construction. The income file always holds the same two entries, so an income
    // editor shows those whatever expense list is passed.
    explicit EditorFixture(const QStringList &expense = threeItems, Kind kind = Kind::Expense)
    {
        QVERIFY(writeBytes(session.files().expenseItems, gb18030Lines(expense, false)));
        QVERIFY(
            writeBytes(session.files().incomeItems, gb18030Lines({u"工资"_s, u"奖金"_s}, false)));
        editor = new ItemEditorWindow(home.context, session, kind);
        editor->show();
    }
    // Save and cancel make the window destroy itself, which turns the QPointer null; deleting a
    // null pointer does nothing, so the fixture can still be destroyed at the end of those tests.
    ~EditorFixture() { delete editor.data(); }

    // The view is found by its object name, so renaming that widget breaks every test that selects
    // or inspects rows.
    QTableView *view() const { return editor->findChild<QTableView *>(u"超级列表框1"_s); }
    // Reads column 0 from the editor's own model rather than from the view, so it reflects the
    // edited list even when rows are scrolled out of sight.
    QStringList rows() const
    {
        QStringList rows;
        for (int row = 0; row < editor->list().rowCount(); ++row)
            rows << editor->list().text(row, 0);
        return rows;
    }
    // A negative row clears the selection, which is how data rows written with -1 test the
    // no-selection paths.
    void select(int row) const
    {
        if (row < 0)
            view()->clearSelection();
        else
            view()->selectRow(row);
    }
    // Runs the toolbar command of the action with this name.
    void trigger(const QString &action) const
    {
        // Searches the whole window for an action of this object name; QVERIFY2 prints the name
        // when it is missing.
        auto *command = editor->findChild<QAction *>(action);
        QVERIFY2(command, qPrintable(action));
        command->trigger();
    }
    int selected() const
    {
        const QModelIndexList rows = view()->selectionModel()->selectedRows();
        // Returns the first selected row, or -1 when nothing is selected.
        return rows.isEmpty() ? -1 : rows.constFirst().row();
    }

    TestHome home;
    // Members are built in declaration order, so home must come before session, which takes
    // home.path().
    const UserSession session{home.path(), u"小明"_s};
    // Becomes null once the window deletes itself, which the save and cancel tests wait for.
    QPointer<ItemEditorWindow> editor;
};

class ItemEditorTest : public QObject
{
    Q_OBJECT
private slots:
    void setUpFollowsTheKind_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QPoint>("toolbarAt");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("items");
        // Only the toolbar position differs by kind: (8, 8) for expense and (0, 0) for income. The
        // income rows come from the income file, not from the list passed to the fixture.
        QTest::newRow("expense") << Kind::Expense << u"支出项目 编辑"_s << QPoint(8, 8)
                                 << u"支出项目"_s << threeItems;
        QTest::newRow("income") << Kind::Income << u"收入项目 编辑"_s << QPoint(0, 0)
                                << u"收入项目"_s << QStringList{u"工资"_s, u"奖金"_s};
    }
    void setUpFollowsTheKind()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, caption);
        QFETCH(QPoint, toolbarAt);
        QFETCH(QString, column);
        QFETCH(QStringList, items);
        EditorFixture f(threeItems, kind);
        QCOMPARE(f.editor->windowTitle(), caption);
        QCOMPARE(f.rows(), items);
        QCOMPARE(f.selected(), -1);
        QCOMPARE(f.editor->list().columnCount(), 1);
        QCOMPARE(f.view()->model()->headerData(0, Qt::Horizontal).toString(), column);
        // The single column is 350 pixels wide for both kinds.
        QCOMPARE(f.view()->columnWidth(0), 350);

        auto *toolbar = f.editor->findChild<QToolBar *>(u"工具条1"_s);
        QVERIFY(toolbar);
        QCOMPARE(toolbar->pos(), toolbarAt);
        // The commands in their order; "-" is a separator.
        const QStringList names =
            u"actionAdd actionRename actionDelete - actionTop actionUp actionDown actionBottom - "
            u"actionSort - actionClear - actionSave actionCancel"_s.split(u' ');
        const QList<QAction *> actions = toolbar->actions();
        // Comparing counts first catches extra or missing actions before the loop indexes both
        // lists in step.
        QCOMPARE(actions.size(), names.size());
        for (int i = 0; i < actions.size(); ++i) {
            const bool separator = names[i] == u"-";
            QCOMPARE(actions[i]->isSeparator(), separator);
            if (!separator) {
                QCOMPARE(actions[i]->objectName(), names[i]);
                // The buttons are shown (none pushed into an overflow menu) and have no tip.
                auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(actions[i]));
                QVERIFY(button && button->isVisible());
                QCOMPARE(button->toolTip(), QString());
            }
        }
    }

    void addInsertsAtTheSelection_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("duplicate");
        // The new item takes the selected row's index and pushes that item down; for example,
        // selecting row 1 and typing 买菜 gives 早饭, 买菜, 午饭, 晚饭. With no selection the item is
        // appended at the end.
        QTest::newRow("at the selected row")
            << 1 << true << u"买菜"_s << QStringList{u"早饭"_s, u"买菜"_s, u"午饭"_s, u"晚饭"_s}
            << false;
        QTest::newRow("at the top")
            << 0 << true << u"买菜"_s << QStringList{u"买菜"_s, u"早饭"_s, u"午饭"_s, u"晚饭"_s}
            << false;
        QTest::newRow("no selection appends")
            << -1 << true << u"买菜"_s << QStringList{u"早饭"_s, u"午饭"_s, u"晚饭"_s, u"买菜"_s}
            << false;
        // Typed text is trimmed at both ends before it is stored and before the duplicate check.
        QTest::newRow("end blanks dropped")
            << -1 << true << u"  买菜 "_s << QStringList{u"早饭"_s, u"午饭"_s, u"晚饭"_s, u"买菜"_s}
            << false;
        QTest::newRow("cancelled") << 1 << false << u"买菜"_s << threeItems << false;
        // Empty text, text of only blanks and a cancelled prompt each add nothing and raise no
        // message.
        QTest::newRow("empty") << 1 << true << QString() << threeItems << false;
        QTest::newRow("only blanks") << 1 << true << u"   "_s << threeItems << false;
        QTest::newRow("existing name") << 1 << true << u"晚饭"_s << threeItems << true;
        // A name that matches an existing row once trimmed raises a warning and leaves the list as
        // it was.
        QTest::newRow("existing name with blanks") << 1 << true << u" 晚饭"_s << threeItems << true;
    }
    void addInsertsAtTheSelection()
    {
        QFETCH(int, selected);
        QFETCH(bool, confirmed);
        QFETCH(QString, typed);
        QFETCH(QStringList, rows);
        QFETCH(bool, duplicate);
        EditorFixture f;
        f.select(selected);
        f.home.dialogs.expectInput({confirmed, typed});
        // The warning is scripted only for the duplicate rows; every row scripts the input prompt.
        if (duplicate)
            f.home.dialogs.expect(u"存在相同的项目！"_s, Icon::Warning);
        f.trigger(u"actionAdd"_s);
        QVERIFY(f.home.dialogs.done());
        QCOMPARE(f.rows(), rows);
        // Adding changes only the window's list: the expense file still holds the three starting
        // items.
        QCOMPARE(readBytes(f.session.files().expenseItems), gb18030Lines(threeItems, false));
    }

    // In a list longer than the view, the new item at the end is scrolled into sight and chosen.
    void addedItemIsShownAndSelected()
    {
        // Forty items make the list longer than the view, so the appended item starts out of
        // sight.
        QStringList many;
        for (int item = 1; item <= 40; ++item)
            many << u"项目%1"_s.arg(item);
        EditorFixture f(many);
        // Waits until the window is on screen so that the view has real geometry for visualRect.
        QVERIFY(QTest::qWaitForWindowExposed(f.editor));
        f.home.dialogs.expectInput({true, u"买菜"_s});
        f.trigger(u"actionAdd"_s);
        QVERIFY(f.home.dialogs.done());
        // The appended item sits at index 40, after rows 0 to 39, and becomes the selection.
        QCOMPARE(f.selected(), 40);
        // Lets pending layout and scroll work run before the item's position is measured.
        QApplication::processEvents();
        const QRect shown = f.view()->visualRect(f.editor->list().index(40, 0));
        QVERIFY(!shown.isEmpty());
        // visualRect is in viewport coordinates, so being inside the viewport's rect means the row
        // was scrolled into view.
        QVERIFY(f.view()->viewport()->rect().contains(shown));
    }

    void renameChecksTheNewName_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("rows");
        // Renaming a row to its own name, with or without blanks around it, is accepted silently;
        // only another row's name counts as a duplicate.
        QTest::newRow("renamed") << 1 << true << u"夜宵"_s << QString()
                                 << QStringList{u"早饭"_s, u"夜宵"_s, u"晚饭"_s};
        QTest::newRow("name of another row")
            << 1 << true << u"晚饭"_s << u"存在相同的项目！"_s << threeItems;
        QTest::newRow("own name") << 1 << true << u"午饭"_s << QString() << threeItems;
        QTest::newRow("own name with blanks") << 1 << true << u"午饭 "_s << QString() << threeItems;
        QTest::newRow("cancelled") << 1 << false << u"夜宵"_s << QString() << threeItems;
        QTest::newRow("empty") << 1 << true << QString() << QString() << threeItems;
        // Without a selection the editor reports an error before any input prompt.
        QTest::newRow("no selection")
            << -1 << true << u"夜宵"_s << u"请选中需要修改的项目！"_s << threeItems;
    }
    void renameChecksTheNewName()
    {
        QFETCH(int, selected);
        QFETCH(bool, confirmed);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QStringList, rows);
        EditorFixture f;
        f.select(selected);
        // The input prompt is scripted only when a row is selected, since otherwise the error
        // comes first and no prompt appears.
        if (selected >= 0)
            f.home.dialogs.expectInput({confirmed, typed});
        if (!message.isEmpty())
            f.home.dialogs.expect(message, selected < 0 ? Icon::Error : Icon::Warning);
        f.trigger(u"actionRename"_s);
        QVERIFY(f.home.dialogs.done());
        QCOMPARE(f.rows(), rows);
    }

    void deleteAndClearAskFirst_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("title");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("rows");
        const QString del = u"actionDelete"_s;
        const QString clear = u"actionClear"_s;
        // The delete question names the selected item, here 午饭 at row 1.
        QTest::newRow("delete, cancel")
            << del << 1 << u"删除当前项目:午饭"_s << u"删除项目"_s << Answer::Cancel << threeItems;
        QTest::newRow("delete, ok") << del << 1 << u"删除当前项目:午饭"_s << u"删除项目"_s
                                    << Answer::Ok << QStringList{u"早饭"_s, u"晚饭"_s};
        // Clearing asks the same question with or without a selection, shown by rows selecting -1
        // and 2.
        QTest::newRow("clear, cancel") << clear << -1 << u"是否清空项目列表？？"_s << u"清空"_s
                                       << Answer::Cancel << threeItems;
        QTest::newRow("clear, ok")
            << clear << 2 << u"是否清空项目列表？？"_s << u"清空"_s << Answer::Ok << QStringList{};
    }
    void deleteAndClearAskFirst()
    {
        QFETCH(QString, action);
        QFETCH(int, selected);
        QFETCH(QString, question);
        QFETCH(QString, title);
        QFETCH(Answer, answer);
        QFETCH(QStringList, rows);
        EditorFixture f;
        f.select(selected);
        f.home.dialogs.expect(question, Icon::Question, answer);
        f.trigger(action);
        QVERIFY(f.home.dialogs.done());
        // Checks the last dialog shown, which is the scripted question.
        QCOMPARE(f.home.dialogs.shown().constLast().buttons, Dialogs::Buttons::OkCancel);
        QCOMPARE(f.home.dialogs.shown().constLast().title, title);
        QCOMPARE(f.rows(), rows);
    }

    void deleteNeedsASelection()
    {
        EditorFixture f;
        // The fixture starts with no row selected, so delete stops at this error and removes
        // nothing.
        f.home.dialogs.expect(u"请选中需要删除的项目！"_s, Icon::Error);
        f.trigger(u"actionDelete"_s);
        QVERIFY(f.home.dialogs.done());
        QCOMPARE(f.rows(), threeItems);
    }

    void movesStopAtTheEnds_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("selectedAfter");
        const QStringList four = {u"a"_s, u"b"_s, u"c"_s, u"d"_s};
        const QStringList two = {u"a"_s, u"b"_s};
        // Top moves the selected item to row 0 and keeps the others in order: c from row 2 gives
        // c, a, b, d. The selection follows the moved item.
        QTest::newRow("top from the middle")
            << four << u"actionTop"_s << 2 << QStringList{u"c"_s, u"a"_s, u"b"_s, u"d"_s} << 0;
        QTest::newRow("top on the first") << four << u"actionTop"_s << 0 << four << 0;
        // Up and Down swap the selected item with its neighbour; the selection moves with it.
        QTest::newRow("up swaps two rows")
            << two << u"actionUp"_s << 1 << QStringList{u"b"_s, u"a"_s} << 0;
        // At an end a move leaves both the rows and the selection as they were.
        QTest::newRow("up on the first") << two << u"actionUp"_s << 0 << two << 0;
        QTest::newRow("down swaps")
            << four << u"actionDown"_s << 1 << QStringList{u"a"_s, u"c"_s, u"b"_s, u"d"_s} << 2;
        QTest::newRow("down on the last") << four << u"actionDown"_s << 3 << four << 3;
        QTest::newRow("bottom from the middle")
            << four << u"actionBottom"_s << 1 << QStringList{u"a"_s, u"c"_s, u"d"_s, u"b"_s} << 3;
        QTest::newRow("bottom on the last") << four << u"actionBottom"_s << 3 << four << 3;
        // Without a selection, or in an empty list, a move changes nothing and nothing becomes
        // selected.
        QTest::newRow("no selection") << four << u"actionUp"_s << -1 << four << -1;
        QTest::newRow("one row") << QStringList{u"a"_s} << u"actionDown"_s << 0
                                 << QStringList{u"a"_s} << 0;
        QTest::newRow("empty list") << QStringList{} << u"actionTop"_s << -1 << QStringList{} << -1;
    }
    void movesStopAtTheEnds()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, action);
        QFETCH(int, selected);
        QFETCH(QStringList, rows);
        QFETCH(int, selectedAfter);
        EditorFixture f(items);
        f.select(selected);
        f.trigger(action);
        QCOMPARE(f.rows(), rows);
        QCOMPARE(f.selected(), selectedAfter);
    }

    void sortFollowsGbkOrder_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("rows");
        // ASCII letters compare without case, and of items that compare equal the one later in the
        // input comes first: b, A, a sorts to a, A, b.
        QTest::newRow("ASCII case ignored, later equal first")
            << QStringList{u"b"_s, u"A"_s, u"a"_s} << QStringList{u"a"_s, u"A"_s, u"b"_s};
        // Chinese items follow their GBK codes, and the ASCII item sorts before them.
        QTest::newRow("GBK order") << QStringList{u"早饭"_s, u"午饭"_s, u"晚饭"_s, u"Tea"_s}
                                   << QStringList{u"Tea"_s, u"晚饭"_s, u"午饭"_s, u"早饭"_s};
        QTest::newRow("empty list") << QStringList{} << QStringList{};
    }
    void sortFollowsGbkOrder()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, rows);
        EditorFixture f(items);
        f.select(0);
        f.trigger(u"actionSort"_s);
        QCOMPARE(f.rows(), rows);
        // Sorting raises no dialog, even on an empty list.
        QVERIFY(f.home.dialogs.shown().isEmpty());
    }

    void saveAnnouncesTheSavedList_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("viaToolbar");
        // The push button 按钮1 and the toolbar's save action must behave the same.
        QTest::newRow("expense, 按钮1") << Kind::Expense << false;
        QTest::newRow("expense, toolbar") << Kind::Expense << true;
        QTest::newRow("income, 按钮1") << Kind::Income << false;
        QTest::newRow("income, toolbar") << Kind::Income << true;
    }
    void saveAnnouncesTheSavedList()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, viaToolbar);
        EditorFixture f(threeItems, kind);
        const QString path =
            kind == Kind::Expense ? f.session.files().expenseItems : f.session.files().incomeItems;
        // The opener refills its chooser from the file when told: by then it must be written.
        QByteArray fileWhenAnnounced;
        // Each test row checks that itemsSaved is emitted exactly once.
        QSignalSpy saved(f.editor.data(), &ItemEditorWindow::itemsSaved);
        // The lambda reads the file at the moment the signal fires, which proves the bytes are
        // written before the signal goes out. It runs in the editor's context and fills a local
        // that outlives the connection.
        QObject::connect(f.editor, &ItemEditorWindow::itemsSaved, f.editor,
                         [&] { fileWhenAnnounced = readBytes(path); });
        // With row 0 selected the new item goes to the top, so the saved list differs from the one
        // the fixture wrote.
        f.select(0);
        f.home.dialogs.expectInput({true, u"新项"_s});
        f.trigger(u"actionAdd"_s);
        const QStringList rows = f.rows();

        if (viaToolbar)
            f.trigger(u"actionSave"_s);
        else
            f.editor->findChild<QPushButton *>(u"按钮1"_s)->click();

        QCOMPARE(saved.count(), 1);
        // The file must already hold the edited rows when the signal fires and still hold them
        // afterwards.
        QCOMPARE(fileWhenAnnounced, gb18030Lines(rows));
        QCOMPARE(readBytes(path), gb18030Lines(rows));
        // After saving, the window deletes itself, possibly through a deferred delete, so the
        // check retries until the pointer is null.
        QTRY_VERIFY(f.editor.isNull());
    }

    void cancelKeepsTheFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("按钮2") << u"button"_s;
        QTest::newRow("toolbar 取消") << u"toolbar"_s;
        QTest::newRow("title bar") << u"close"_s;
    }
    void cancelKeepsTheFile()
    {
        QFETCH(QString, how);
        EditorFixture f;
        const QByteArray before = readBytes(f.session.files().expenseItems);
        QSignalSpy saved(f.editor.data(), &ItemEditorWindow::itemsSaved);
        // Clearing first gives the window an unsaved change that would empty the file if any of
        // the three exits wrote it.
        f.home.dialogs.expect(u"是否清空项目列表？？"_s, Icon::Question, Answer::Ok);
        f.trigger(u"actionClear"_s);

        if (how == u"button") {
            f.editor->findChild<QPushButton *>(u"按钮2"_s)->click();
        } else if (how == u"toolbar") {
            auto *toolbar = f.editor->findChild<QToolBar *>(u"工具条1"_s);
            auto *cancel = f.editor->findChild<QAction *>(u"actionCancel"_s);
            // Clicks the action's toolbar button with the mouse rather than triggering the action
            // directly.
            QTest::mouseClick(toolbar->widgetForAction(cancel), Qt::LeftButton);
        } else {
            f.editor->close();
        }
        // Every one of the three exits destroys the window without writing and without emitting
        // itemsSaved.
        QTRY_VERIFY(f.editor.isNull());
        QCOMPARE(readBytes(f.session.files().expenseItems), before);
        QCOMPARE(saved.count(), 0);
    }

    void enterInTheListDoesNotSave()
    {
        EditorFixture f;
        const QByteArray before = readBytes(f.session.files().expenseItems);
        f.home.dialogs.expect(u"是否清空项目列表？？"_s, Icon::Question, Answer::Ok);
        f.trigger(u"actionClear"_s);
        f.view()->setFocus();
        QTest::keyClick(f.view(), Qt::Key_Return);
        // Runs any pending deferred deletes now, so that a window closed by Return would already
        // show up as a null pointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Return in the list neither closes the window nor writes the cleared list to the file.
        QVERIFY(f.editor && f.editor->isVisible());
        QCOMPARE(readBytes(f.session.files().expenseItems), before);
    }

    void failedSaveKeepsTheEditsOpen()
    {
        EditorFixture f;
        // The list file turns into a folder: nothing can be written in its place.
        const QString path = f.session.files().expenseItems;
        // Replacing the file with a folder of the same name makes the save fail.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        QSignalSpy saved(f.editor.data(), &ItemEditorWindow::itemsSaved);
        f.select(-1);
        f.home.dialogs.expectInput({true, u"新项"_s});
        f.trigger(u"actionAdd"_s);

        // The failed save reports this error and keeps the window open.
        f.home.dialogs.expect(u"项目列表读取失败！"_s, Icon::Error);
        f.trigger(u"actionSave"_s);
        QVERIFY(f.home.dialogs.done());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.editor && f.editor->isVisible());
        // The edits survive the failure: with no selection, the added item is still last.
        QCOMPARE(f.rows(), threeItems + QStringList{u"新项"_s});
        QCOMPARE(saved.count(), 0);
    }
};

ORDANU_GUI_TEST_MAIN(ItemEditorTest)

#include "test_itemeditor.moc"
