#include "guitestmain.h"
#include "ledger/itemeditorwindow.h"
#include "reportlistmodel.h"
#include "testhome.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QStringEncoder>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

using Kind = ItemEditorWindow::Kind;
using Icon = Dialogs::Icon;
using Answer = Dialogs::Answer;
Q_DECLARE_METATYPE(Kind)

namespace {

void writeList(const QString &path, const QStringList &items)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QStringEncoder encoder("GB18030");
    file.write(encoder.encode(items.join(u"\r\n"_s)));
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray fileOf(const QStringList &items)
{
    QStringEncoder encoder("GB18030");
    QByteArray bytes;
    for (const QString &item : items)
        bytes += encoder.encode(item + u"\r\n"_s);
    return bytes;
}

const QStringList threeItems = {u"早饭"_s, u"午饭"_s, u"晚饭"_s};

} // namespace

// An editor over a user's two list files in a fresh program directory.
class EditorFixture
{
public:
    explicit EditorFixture(const QStringList &expense = threeItems, Kind kind = Kind::Expense)
    {
        home.context.state.expenseItemsPath = home.path(u"小明_支出项目.txt"_s);
        home.context.state.incomeItemsPath = home.path(u"小明_收入项目.txt"_s);
        writeList(home.context.state.expenseItemsPath, expense);
        writeList(home.context.state.incomeItemsPath, {u"工资"_s, u"奖金"_s});
        editor = new ItemEditorWindow(home.context, kind);
        editor->show();
    }
    ~EditorFixture() { delete editor.data(); }

    QTableView *view() const { return editor->findChild<QTableView *>(u"超级列表框1"_s); }
    QStringList rows() const
    {
        QStringList rows;
        for (int row = 0; row < editor->list().rowCount(); ++row)
            rows << editor->list().text(row, 0);
        return rows;
    }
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
        auto *command = editor->findChild<QAction *>(action);
        QVERIFY2(command, qPrintable(action));
        command->trigger();
    }
    int selected() const
    {
        const QModelIndexList rows = view()->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.constFirst().row();
    }

    TestHome home;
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
        QCOMPARE(f.view()->columnWidth(0), 350);

        auto *toolbar = f.editor->findChild<QToolBar *>(u"工具条1"_s);
        QVERIFY(toolbar);
        QCOMPARE(toolbar->pos(), toolbarAt);
        // The commands in their order; "-" is a separator.
        const QStringList names =
            u"actionAdd actionRename actionDelete - actionTop actionUp actionDown actionBottom - "
            u"actionSort - actionClear - actionSave actionCancel"_s.split(u' ');
        const QList<QAction *> actions = toolbar->actions();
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
        QTest::newRow("at the selected row")
            << 1 << true << u"买菜"_s << QStringList{u"早饭"_s, u"买菜"_s, u"午饭"_s, u"晚饭"_s}
            << false;
        QTest::newRow("at the top")
            << 0 << true << u"买菜"_s << QStringList{u"买菜"_s, u"早饭"_s, u"午饭"_s, u"晚饭"_s}
            << false;
        QTest::newRow("no selection appends")
            << -1 << true << u"买菜"_s << QStringList{u"早饭"_s, u"午饭"_s, u"晚饭"_s, u"买菜"_s}
            << false;
        QTest::newRow("end blanks dropped")
            << -1 << true << u"  买菜 "_s << QStringList{u"早饭"_s, u"午饭"_s, u"晚饭"_s, u"买菜"_s}
            << false;
        QTest::newRow("cancelled") << 1 << false << u"买菜"_s << threeItems << false;
        QTest::newRow("empty") << 1 << true << QString() << threeItems << false;
        QTest::newRow("only blanks") << 1 << true << u"   "_s << threeItems << false;
        QTest::newRow("existing name") << 1 << true << u"晚饭"_s << threeItems << true;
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
        if (duplicate)
            f.home.dialogs.expect(u"存在相同的项目！"_s, Icon::Warning);
        f.trigger(u"actionAdd"_s);
        QVERIFY(f.home.dialogs.done());
        QCOMPARE(f.rows(), rows);
        QCOMPARE(readBytes(f.home.context.state.expenseItemsPath),
                 QByteArray(QStringEncoder("GB18030").encode(threeItems.join(u"\r\n"_s))));
    }

    void renameChecksTheNewName_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("renamed") << 1 << true << u"夜宵"_s << QString()
                                 << QStringList{u"早饭"_s, u"夜宵"_s, u"晚饭"_s};
        QTest::newRow("name of another row")
            << 1 << true << u"晚饭"_s << u"存在相同的项目！"_s << threeItems;
        QTest::newRow("own name") << 1 << true << u"午饭"_s << QString() << threeItems;
        QTest::newRow("own name with blanks") << 1 << true << u"午饭 "_s << QString() << threeItems;
        QTest::newRow("cancelled") << 1 << false << u"夜宵"_s << QString() << threeItems;
        QTest::newRow("empty") << 1 << true << QString() << QString() << threeItems;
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
        QTest::newRow("delete, cancel")
            << del << 1 << u"删除当前项目:午饭"_s << u"删除项目"_s << Answer::Cancel << threeItems;
        QTest::newRow("delete, ok") << del << 1 << u"删除当前项目:午饭"_s << u"删除项目"_s
                                    << Answer::Ok << QStringList{u"早饭"_s, u"晚饭"_s};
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
        QCOMPARE(f.home.dialogs.shown().constLast().buttons, Dialogs::Buttons::OkCancel);
        QCOMPARE(f.home.dialogs.shown().constLast().title, title);
        QCOMPARE(f.rows(), rows);
    }

    void deleteNeedsASelection()
    {
        EditorFixture f;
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
        QTest::newRow("top from the middle")
            << four << u"actionTop"_s << 2 << QStringList{u"c"_s, u"a"_s, u"b"_s, u"d"_s} << 0;
        QTest::newRow("top on the first") << four << u"actionTop"_s << 0 << four << 0;
        QTest::newRow("up swaps two rows")
            << two << u"actionUp"_s << 1 << QStringList{u"b"_s, u"a"_s} << 0;
        QTest::newRow("up on the first") << two << u"actionUp"_s << 0 << two << 0;
        QTest::newRow("down swaps")
            << four << u"actionDown"_s << 1 << QStringList{u"a"_s, u"c"_s, u"b"_s, u"d"_s} << 2;
        QTest::newRow("down on the last") << four << u"actionDown"_s << 3 << four << 3;
        QTest::newRow("bottom from the middle")
            << four << u"actionBottom"_s << 1 << QStringList{u"a"_s, u"c"_s, u"d"_s, u"b"_s} << 3;
        QTest::newRow("bottom on the last") << four << u"actionBottom"_s << 3 << four << 3;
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
        QTest::newRow("ASCII case ignored, later equal first")
            << QStringList{u"b"_s, u"A"_s, u"a"_s} << QStringList{u"a"_s, u"A"_s, u"b"_s};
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
        QVERIFY(f.home.dialogs.shown().isEmpty());
    }

    void saveRefillsTheOpenersChooser_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("viaToolbar");
        QTest::addColumn<bool>("refilled");
        QTest::newRow("expense, query window") << Kind::Expense << u"支出统计"_s << false << true;
        QTest::newRow("expense, add window, toolbar")
            << Kind::Expense << u"添加支出"_s << true << true;
        QTest::newRow("expense, modify window") << Kind::Expense << u"修改支出"_s << false << true;
        QTest::newRow("income, query window") << Kind::Income << u"收入统计"_s << true << true;
        QTest::newRow("income, add window") << Kind::Income << u"添加收入"_s << false << true;
        QTest::newRow("income, modify window") << Kind::Income << u"修改收入"_s << false << true;
        QTest::newRow("expense with an income tag")
            << Kind::Expense << u"收入统计"_s << false << false;
        QTest::newRow("main window, no tag") << Kind::Income << QString() << true << false;
    }
    void saveRefillsTheOpenersChooser()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, tag);
        QFETCH(bool, viaToolbar);
        QFETCH(bool, refilled);
        EditorFixture f(threeItems, kind);
        QString &fixtureTag = kind == Kind::Expense ? f.home.context.tags.expenseEditor
                                                    : f.home.context.tags.incomeEditor;
        fixtureTag = tag;

        QComboBox chooser;
        chooser.addItems({u"所有项目"_s, u"旧"_s});
        f.editor->setChooserToRefill(&chooser);
        f.select(0);
        f.home.dialogs.expectInput({true, u"新项"_s});
        f.trigger(u"actionAdd"_s);
        const QStringList saved = f.rows();

        if (viaToolbar)
            f.trigger(u"actionSave"_s);
        else
            f.editor->findChild<QPushButton *>(u"按钮1"_s)->click();

        const QString path = kind == Kind::Expense ? f.home.context.state.expenseItemsPath
                                                   : f.home.context.state.incomeItemsPath;
        QCOMPARE(readBytes(path), fileOf(saved));
        QStringList inChooser;
        for (int i = 0; i < chooser.count(); ++i)
            inChooser << chooser.itemText(i);
        const QStringList untouched = {u"所有项目"_s, u"旧"_s};
        QCOMPARE(inChooser, refilled ? saved : untouched);
        QTRY_VERIFY(f.editor.isNull());
        QCOMPARE(fixtureTag, QString());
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
        f.home.context.tags.expenseEditor = u"添加支出"_s;
        const QByteArray before = readBytes(f.home.context.state.expenseItemsPath);
        QComboBox chooser;
        chooser.addItem(u"旧"_s);
        f.editor->setChooserToRefill(&chooser);
        f.home.dialogs.expect(u"是否清空项目列表？？"_s, Icon::Question, Answer::Ok);
        f.trigger(u"actionClear"_s);

        if (how == u"button") {
            f.editor->findChild<QPushButton *>(u"按钮2"_s)->click();
        } else if (how == u"toolbar") {
            auto *toolbar = f.editor->findChild<QToolBar *>(u"工具条1"_s);
            auto *cancel = f.editor->findChild<QAction *>(u"actionCancel"_s);
            QTest::mouseClick(toolbar->widgetForAction(cancel), Qt::LeftButton);
        } else {
            f.editor->close();
        }
        QTRY_VERIFY(f.editor.isNull());
        QCOMPARE(readBytes(f.home.context.state.expenseItemsPath), before);
        QCOMPARE(chooser.count(), 1);
        QCOMPARE(f.home.context.tags.expenseEditor, QString());
    }

    void enterInTheListDoesNotSave()
    {
        EditorFixture f;
        const QByteArray before = readBytes(f.home.context.state.expenseItemsPath);
        f.home.dialogs.expect(u"是否清空项目列表？？"_s, Icon::Question, Answer::Ok);
        f.trigger(u"actionClear"_s);
        f.view()->setFocus();
        QTest::keyClick(f.view(), Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.editor && f.editor->isVisible());
        QCOMPARE(readBytes(f.home.context.state.expenseItemsPath), before);
    }

    void failedSaveKeepsTheEditsOpen()
    {
        EditorFixture f;
        f.home.context.tags.expenseEditor = u"添加支出"_s;
        // The list file's folder turns into a regular file: the write cannot even start.
        const QString blocked = f.home.path(u"blocked"_s);
        writeList(blocked, {u"x"_s});
        f.home.context.state.expenseItemsPath = blocked + u"/小明_支出项目.txt"_s;
        QComboBox chooser;
        chooser.addItem(u"旧"_s);
        f.editor->setChooserToRefill(&chooser);
        f.select(-1);
        f.home.dialogs.expectInput({true, u"新项"_s});
        f.trigger(u"actionAdd"_s);

        f.home.dialogs.expect(u"项目列表读取失败！"_s, Icon::Error);
        f.trigger(u"actionSave"_s);
        QVERIFY(f.home.dialogs.done());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.editor && f.editor->isVisible());
        QCOMPARE(f.rows(), threeItems + QStringList{u"新项"_s});
        QCOMPARE(chooser.count(), 1);
        QCOMPARE(f.home.context.tags.expenseEditor, u"添加支出"_s);
    }
};

ORDANU_GUI_TEST_MAIN(ItemEditorTest)

#include "test_itemeditor.moc"
