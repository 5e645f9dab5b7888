/*
 * Tests the program's main window and the way the application hands over to it and back. Each test
 * builds its own TestHome, whose fake dialogs, skin, clock and database record what the code under
 * test asks for, so no test shares files or state with another. Most tests call logIn to prepare
 * the files and open the user's session, then build a MainWindow on it; the flow tests instead
 * drive Application through its login window. Any dialog must be queued with home.dialogs.expect
 * before the action that raises it, and home.dialogs.done() then confirms every queued dialog
 * appeared.
 */
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>

#include "ledger/ledgerstore.h"
#include "ledger/usersession.h"
#include "platform/config.h"
#include "platform/files.h"
#include "platform/version.h"
#include "shell/aboutwindow.h"
#include "shell/application.h"
#include "shell/clocktext.h"
#include "shell/mainwindow.h"
#include "shell/projectpage.h"
#include "shell/splashwindow.h"
#include "shell/startup.h"
#include "users/loginwindow.h"
#include "users/userstore.h"

#include "guitestmain.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

namespace {

// Matched exactly against the dialog text, so any change to the program's exit question must be
// made here as well.
const QString exitQuestion = u"是否退出程序！！"_s;
const QString logoutQuestion = u"是否注销当前用户，换其他用户登陆？"_s;
// The one password addUsers stores for every user and logInThroughWindow types in; the two must
// stay equal or the login fails.
const QString password = u"pw"_s;

// The program directory as a successful login of the user leaves it, and the user's session
// opened as the program opens it before the main window comes up. The main window needs no
// record of the user in the store.
UserSession logIn(TestHome &home, const QString &user = u"甲"_s)
{
    Startup(home.context).prepareFiles();
    UserSession session(home.context.databaseDir(), user);
    // The helper returns a value, so QVERIFY cannot be used here (it expands to a bare return);
    // qFatal stops the run instead.
    if (const Outcome written = session.writeMissingItemLists(); !written)
        qFatal("cannot write the item lists: %s", qPrintable(written.error()));
    if (!session.openLedger(home.database))
        qFatal("cannot open the ledger: %s", qPrintable(home.database.lastError()));
    return session;
}

// The main window of the session, on screen. It deletes itself when closed.
MainWindow *showMainWindow(TestHome &home, const UserSession &session)
{
    // Created with new and never owned by the caller; tests keep it in a QPointer, which reads as
    // null once the window has deleted itself, so a later delete on it does nothing.
    auto *window = new MainWindow(home.context, session);
    window->show();
    return window;
}

// A failing QVERIFY here returns only from this helper; the test is marked failed but its caller
// goes on.
void addUsers(TestHome &home, const QStringList &users)
{
    UserStore store(home.context);
    QVERIFY(store.open());
    for (const QString &name : users)
        QVERIFY(store.add(name, password));
    // Leaves no database file open, so the login that follows opens the ledger itself.
    home.database.closeAll();
}

// Part 0 holds the clock, part 1 the current user, part 2 the text that shows the backup message;
// returns null if no label has that name.
QLabel *statusPart(MainWindow *window, int part)
{
    return window->findChild<QLabel *>(u"状态条1_%1"_s.arg(part));
}

// Runs the command of the action with this name, as its menu item and toolbar button do.
void trigger(MainWindow *window, const QString &action)
{
    auto *command = window->findChild<QAction *>(action);
    // The action's name is the failure message, so a renamed or missing action names itself in the
    // log.
    QVERIFY2(command, qPrintable(action));
    command->trigger();
}

// Logs in through the login window on screen and lets the splash hand over at once.
void logInThroughWindow(Application &application, int userIndex)
{
    LoginWindow *login = application.loginWindow();
    QVERIFY(login);
    // The index is the user's position in the combo box: 0 for the first user added, 1 for the
    // second.
    login->findChild<QComboBox *>(u"组合框_用户名"_s)->setCurrentIndex(userIndex);
    login->findChild<QLineEdit *>(u"编辑框_密码"_s)->setText(password);
    login->findChild<QPushButton *>(u"按钮_登陆"_s)->click();
    QVERIFY(application.splashWindow());
    // Callers check for the main window or the error dialog right after this returns, so
    // everything the splash leads to has already happened by then.
    application.splashWindow()->close();
}

// The texts a label showed, each time it was painted.
struct PaintedTexts : QObject
{
    explicit PaintedTexts(QLabel *label) : label(label) { label->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Records the text at each paint, so a text set and then replaced within one call is seen
        // only if a paint came in between.
        if (event->type() == QEvent::Paint)
            painted.append(label->text());
        // Returning false lets the label paint as usual.
        return false;
    }
    QLabel *label;
    QStringList painted;
};

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void creationShowsTheUser()
    {
        TestHome home;
        const UserSession session = logIn(home);
        // Drops the skin calls logIn caused, so only those the constructor makes are counted
        // below.
        home.skin.calls.clear();
        QPointer<MainWindow> window = new MainWindow(home.context, session);

        QCOMPARE(window->windowTitle(), u"Ordanu "_s + programVersion);
        QCOMPARE(statusPart(window, 1)->text(), u"当前用户:甲"_s);
        QVERIFY(statusPart(window, 0)->text().isEmpty()); // the clock shows after one tick
        QVERIFY(!statusPart(window, 2)->text().isEmpty());
        QCOMPARE(statusPart(window, 0)->width(), 200);
        QCOMPARE(statusPart(window, 1)->width(), 200);
        QVERIFY(!window->findChild<QLabel *>(u"图片框1"_s)->pixmap().isNull());
        for (const auto &[name, caption] :
             {std::pair{u"超级链接框2"_s, u"新版本下载"_s}, {u"超级链接框1"_s, u"定制"_s}})
            QCOMPARE(window->findChild<QLabel *>(name)->text(), ProjectPage::link(caption));

        // Constructing the window makes exactly one skin call; any extra call fails the count.
        QCOMPARE(home.skin.calls.size(), 1);
        QCOMPARE(home.skin.calls[0].function, u"SkinH_SetTitleMenuBar"_s);
        QCOMPARE(home.skin.calls[0].arguments, (QVariantList{1, 22, 0, 0}));
        // Deleted rather than closed: closing would raise the exit question, which no test here
        // expects.
        delete window;
    }

    void unreadableLedgerEndsTheProgram()
    {
        TestHome home;
        Startup(home.context).prepareFiles();
        addUsers(home, {u"甲"_s});
        const QString ledger = home.context.databaseDir() + u"甲.men"_s;
        // 4096 bytes of 'x' in place of the user's ledger file.
        QVERIFY(Files::writeAll(ledger, QByteArray(4096, 'x')));
        TableDatabase probe;
        // Opening with the ledger store's own alias and password produces the exact error text the
        // program is expected to show.
        QVERIFY(!probe.open(ledger, LedgerStore::alias, LedgerStore::password(u"甲"_s)));
        QVERIFY(!probe.lastError().isEmpty());

        // Through the program's flow: login, splash, then the error and no main window.
        Application application(home.context);
        QSignalSpy endRequested(&application, &Application::endRequested);
        application.showLogin();
        // Queued before the login, because the error dialog comes up during logInThroughWindow.
        home.dialogs.expect(probe.lastError(), Dialogs::Icon::Error);
        logInThroughWindow(application, 0);
        QVERIFY(home.dialogs.done());
        QVERIFY(!application.mainWindow());
        QCOMPARE(endRequested.size(), 1);
        // The end request carries 1 here; a normal exit carries 0 (see
        // logoutAndLoginAsAnotherUser).
        QCOMPARE(endRequested[0][0].toInt(), 1);
        // The unreadable file is left byte for byte as it was.
        QCOMPARE(Files::readAll(ledger), QByteArray(4096, 'x'));
    }

    // A folder where an item list should be: the user reads why the list is missing, and
    // the books can be kept all the same.
    void itemListThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("blocked"); // in the Database folder
        QTest::newRow("expense list") << u"甲_支出项目.txt"_s;
        QTest::newRow("income list") << u"甲_收入项目.txt"_s;
    }

    void itemListThatCannotBeWritten()
    {
        QFETCH(QString, blocked);
        TestHome home;
        Startup(home.context).prepareFiles();
        addUsers(home, {u"甲"_s});
        const QString path = home.context.databaseDir() + blocked;
        // A directory at the list's path makes writing the list as a file fail.
        QVERIFY(QDir().mkpath(path));
        // Writing to the same path gives the very error text the program should report.
        const Outcome probe = Files::writeAll(path, "x");
        QVERIFY(!probe);

        Application application(home.context);
        QSignalSpy endRequested(&application, &Application::endRequested);
        application.showLogin();
        home.dialogs.expect(probe.error(), Dialogs::Icon::Error);
        logInThroughWindow(application, 0);
        QVERIFY(home.dialogs.done());
        QVERIFY(application.mainWindow());
        QVERIFY(endRequested.isEmpty());
        // The ledger is open under the ledger store's alias although a list is missing.
        QCOMPARE(home.database.currentAlias(), LedgerStore::alias);
    }

    void background_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<QSize>("shown");     // empty: an empty picture box

        // A 30 by 20 red picture held in memory, written out only for rows that have a file.
        QByteArray png;
        {
            QImage image(30, 20, QImage::Format_RGB32);
            image.fill(Qt::red);
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG"); // another format under the .jpg name
        }
        // Choice 0 shows the built-in 678 by 396 picture even though a custom file is present.
        QTest::newRow("built-in") << 0 << png << QSize(678, 396);
        QTest::newRow("custom picture") << 1 << png << QSize(30, 20);
        QTest::newRow("custom, any non-zero value") << -3 << png << QSize(30, 20);
        // A custom choice whose file is missing or unreadable leaves the box empty rather than
        // falling back to the built-in picture.
        QTest::newRow("custom file missing") << 1 << QByteArray() << QSize();
        QTest::newRow("custom file unreadable") << 1 << QByteArray("not a picture") << QSize();
    }

    void background()
    {
        QFETCH(int, choice);
        QFETCH(QByteArray, file);
        QFETCH(QSize, shown);
        TestHome home;
        const UserSession session = logIn(home);
        // Written before the window is built, as the window reads the choice while it is being
        // built.
        QVERIFY(Config::write(home.context, Config::backgroundKey, choice));
        if (!file.isEmpty())
            QVERIFY(Files::writeAll(home.context.databaseDir() + u"background.jpg"_s, file));

        QPointer<MainWindow> window = new MainWindow(home.context, session);
        const QPixmap picture = window->findChild<QLabel *>(u"图片框1"_s)->pixmap();
        // A default QSize is invalid, so those rows expect a null pixmap.
        QCOMPARE(picture.isNull(), !shown.isValid());
        if (shown.isValid())
            QCOMPARE(picture.size(), shown);
        delete window;
    }

    void backgroundFollowsTheClientArea()
    {
        TestHome home;
        const UserSession session = logIn(home);
        QPointer<MainWindow> window = showMainWindow(home, session);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QWidget *client = window->centralWidget();
        const QLabel *picture = window->findChild<QLabel *>(u"图片框1"_s);

        for (const QSize size : {QSize(679, 479), QSize(900, 700), QSize(520, 320)}) {
            window->resize(size);
            // A shown window may be resized later by the window system, so this waits for the size
            // to arrive.
            QTRY_COMPARE(window->size(), size);
            // The picture sits 50 pixels below the top of the client area and fills the rest: a
            // client area of 900 by 650 gives (0, 50, 900, 600). It is computed from the client
            // area because frame sizes differ between platforms.
            QCOMPARE(picture->geometry(), QRect(0, 50, client->width(), client->height() - 50));
        }
        delete window;
    }

    void clockText_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("example") << QDateTime(QDate(2008, 3, 5), QTime(14, 7, 9))
                                 << u"2008-03-05 星期三 14:07:09"_s;
        QTest::newRow("midnight, Sunday")
            << QDateTime(QDate(2012, 1, 1), QTime(0, 0, 0)) << u"2012-01-01 星期日 00:00:00"_s;
        QTest::newRow("Saturday, two-digit fields")
            << QDateTime(QDate(2009, 10, 10), QTime(23, 59, 59)) << u"2009-10-10 星期六 23:59:59"_s;
        QTest::newRow("leap day") << QDateTime(QDate(2024, 2, 29), QTime(9, 5, 1))
                                  << u"2024-02-29 星期四 09:05:01"_s;
        // The year is printed without zero padding to four digits, unlike the other fields.
        QTest::newRow("year without leading zeros")
            << QDateTime(QDate(999, 12, 31), QTime(1, 2, 3)) << u"999-12-31 星期二 01:02:03"_s;
    }

    void clockText()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        QCOMPARE(::clockText(time), text);
    }

    void clockRunsInStatusBar()
    {
        TestHome home;
        const UserSession session = logIn(home);
        // The window reads the time from home.clock, so the test sets it instead of waiting for
        // real seconds.
        home.clock.time = QDateTime(QDate(2008, 3, 5), QTime(14, 7, 9));
        QPointer<MainWindow> window = new MainWindow(home.context, session);
        const auto *timer = window->findChild<QTimer *>(u"时钟1"_s);
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        // The label is empty until the timer's first tick, hence the wait.
        QTRY_COMPARE(statusPart(window, 0)->text(), u"2008-03-05 星期三 14:07:09"_s);
        // 14:07:09 plus 61 seconds is 14:08:10: the label shows the clock's time, not a count of
        // ticks.
        home.clock.time = home.clock.time.addSecs(61);
        QTRY_COMPARE(statusPart(window, 0)->text(), u"2008-03-05 星期三 14:08:10"_s);
        delete window;
    }

    void entriesOfToolbarAndMenu()
    {
        TestHome home;
        const UserSession session = logIn(home);
        QPointer<MainWindow> window = showMainWindow(home, session);
        // Action, toolbar caption, tool tip, menu item with its access key, shortcut; empty for a
        // separator.
        const QStringList table[] = {
            {u"actionAddExpense"_s, u"支出"_s, u"添加支出"_s, u"支出登记(&E)"_s, u"Ctrl+N"_s},
            {u"actionAddIncome"_s, u"收入"_s, u"添加收入"_s, u"收入登记(&I)"_s, u"Ctrl+Shift+N"_s},
            {},
            {u"actionEditExpenseItems"_s, u"支项"_s, u"支出项目维护"_s, u"支出项目编辑(&X)"_s, {}},
            {u"actionEditIncomeItems"_s, u"收项"_s, u"收入项目维护"_s, u"收入项目编辑(&N)"_s, {}},
            {},
            {u"actionQuery"_s, u"查询"_s, u"查询收支"_s, u"收支查询(&F)"_s, u"Ctrl+F"_s},
            {u"actionStatistics"_s, u"统计"_s, u"统计收支"_s, u"收支统计(&S)"_s, {}},
            {},
            {u"actionRestore"_s, u"恢复"_s, u"恢复数据"_s, u"恢复备份(&R)"_s, {}},
            {u"actionBackup"_s, u"备份"_s, u"备份数据"_s, u"备份数据(&B)"_s, {}},
            {},
            {u"actionSettings"_s, u"设置"_s, u"软件设置"_s, u"设置(&P)"_s, {}},
            {},
            {u"actionLogOut"_s, u"注销"_s, u"注销登陆"_s, u"注销(&L)"_s, {}},
            {},
            {u"actionAbout"_s, u"关于"_s, u"关于软件"_s, u"关于(&A)"_s, u"F1"_s},
            {u"actionExit"_s, u"退出"_s, u"退出软件"_s, u"退出(&Q)"_s, u"Ctrl+Q"_s},
        };
        // The toolbar's order is the reference the menu is compared against.
        const auto *toolbar = window->findChild<QToolBar *>(u"工具条1"_s);
        const QList<QAction *> actions = toolbar->actions();
        // The menu offers the very same actions in the same order, separators alike, and the
        // import after the backup: the toolbar has no room for it.
        const auto names = [](const QList<QAction *> &list) {
            QStringList names;
            for (const QAction *action : list)
                names.append(action->objectName());
            return names;
        };
        const auto *menu = window->findChild<QMenu *>(u"菜单"_s);
        QCOMPARE(menu->title(), u"菜单(&M)"_s);
        // … and 撤销 and 重做, for which the toolbar has no room, in a group after the first, and
        // 导入 after 备份数据.
        QStringList menuNames = names(actions);
        // Inserting at 3 in this order gives, after the first separator, actionUndo, actionRedo
        // and then a new separator (empty name), ahead of actionEditExpenseItems.
        for (const QString &name : {QString(), u"actionRedo"_s, u"actionUndo"_s})
            menuNames.insert(3, name);
        // The import entry comes right after the backup entry.
        menuNames.insert(menuNames.indexOf(u"actionBackup"_s) + 1, u"actionImport"_s);
        QCOMPARE(names(menu->actions()), menuNames);
        auto *import = window->findChild<QAction *>(u"actionImport"_s);
        QVERIFY(import);
        QCOMPARE(import->text(), u"导入(&T)"_s);
        QVERIFY(!toolbar->widgetForAction(import));
        const std::pair<QString, QString> undoRedo[] = {{u"actionUndo"_s, u"撤销(&U)"_s},
                                                        {u"actionRedo"_s, u"重做(&Y)"_s}};
        for (const auto &[name, text] : undoRedo)
            QCOMPARE(window->findChild<QAction *>(name)->text(), text);
        QCOMPARE(window->findChild<QAction *>(u"actionUndo"_s)->shortcuts(),
                 QList<QKeySequence>{QKeySequence(u"Ctrl+Z"_s)});
        QCOMPARE(window->findChild<QAction *>(u"actionRedo"_s)->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(u"Ctrl+Y"_s), QKeySequence(u"Ctrl+Shift+Z"_s)}));
        // No two commands share an access key or a shortcut.
        QStringList keys;
        for (const QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            // The access key is the character after the first '&': "支出登记(&E)" gives "E)", and its
            // first character is "E".
            keys.append(action->text().section(u'&', 1, 1).left(1));
            for (const QKeySequence &shortcut : action->shortcuts()) {
                if (!shortcut.isEmpty())
                    keys.append(shortcut.toString());
            }
        }
        // The set matches the list in size only if no access key or shortcut appears twice.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        // 18 toolbar entries, separators included.
        QCOMPARE(actions.size(), qsizetype(std::size(table)));
        for (qsizetype index = 0; index < actions.size(); ++index) {
            QAction *action = actions[index];
            const QStringList &row = table[index];
            QCOMPARE(action->isSeparator(), row.isEmpty());
            if (row.isEmpty())
                continue;
            QCOMPARE(action->objectName(), row[0]);
            const auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(action));
            QVERIFY(button && button->isVisible());
            QCOMPARE(button->text(), row[1]);
            QCOMPARE(button->toolTip(), row[2]);
            QVERIFY(!button->icon().isNull());
            QCOMPARE(action->text(), row[3]);
            // An empty string gives an empty key sequence, so rows without a shortcut require the
            // action to have none.
            QCOMPARE(action->shortcut(), QKeySequence(row[4]));
            // Icons show on the toolbar buttons but not in the menu.
            QVERIFY(!action->isIconVisibleInMenu());
        }
        delete window;
    }

    void commandsOpenTheirWindowsModally_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("title");
        QTest::newRow("add expense")
            << u"actionAddExpense"_s << u"AddRecordWindow"_s << u"添加 支出记录"_s;
        QTest::newRow("add income")
            << u"actionAddIncome"_s << u"AddRecordWindow"_s << u"添加 收入记录"_s;
        QTest::newRow("expense items")
            << u"actionEditExpenseItems"_s << u"ItemEditorWindow"_s << u"支出项目 编辑"_s;
        QTest::newRow("income items")
            << u"actionEditIncomeItems"_s << u"ItemEditorWindow"_s << u"收入项目 编辑"_s;
        QTest::newRow("query") << u"actionQuery"_s << u"QueryWindow"_s << u"收支查询"_s;
        QTest::newRow("statistics")
            << u"actionStatistics"_s << u"StatisticsWindow"_s << u"收支统计"_s;
        QTest::newRow("import") << u"actionImport"_s << u"ImportWindow"_s << u"导入CSV"_s;
        QTest::newRow("settings") << u"actionSettings"_s << u"SettingsWindow"_s << u"设置"_s;
        QTest::newRow("about") << u"actionAbout"_s << u"AboutWindow"_s << u"关于.."_s;
    }

    void commandsOpenTheirWindowsModally()
    {
        QFETCH(QString, action);
        QFETCH(QString, className);
        QFETCH(QString, title);
        TestHome home;
        const UserSession session = logIn(home);
        QPointer<MainWindow> window = showMainWindow(home, session);

        QString openedClass;
        QString openedTitle;
        QWidget *openedParent = nullptr;
        QPointer<QWidget> opened;
        // Queued before the trigger: the modal window runs its own event loop inside trigger, this
        // lambda runs in that loop and closes the window, and only then can trigger return.
        // Without it the test would block.
        QTimer::singleShot(0, window, [&] {
            // Inside the lambda a failing check returns only from the lambda; the comparisons
            // after trigger then fail on the empty values.
            QTRY_VERIFY(QApplication::activeModalWidget());
            opened = QApplication::activeModalWidget();
            openedClass = QString::fromLatin1(opened->metaObject()->className());
            openedTitle = opened->windowTitle();
            openedParent = opened->parentWidget();
            opened->close();
        });
        trigger(window, action);
        QCOMPARE(openedClass, className);
        QCOMPARE(openedTitle, title);
        // The modal window's parent is the main window itself.
        QCOMPARE(openedParent, window.data());
        QTRY_VERIFY(!opened); // destroyed when closed
        delete window;
    }

    // The menu and toolbar reach the backup commands.
    void backupCommandsAskForTheirFile_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::newRow("backup") << u"actionBackup"_s << u"请选择备份数据的保存路径！"_s;
        QTest::newRow("restore") << u"actionRestore"_s << u"请选择需要恢复数据的路径！"_s;
    }

    void backupCommandsAskForTheirFile()
    {
        QFETCH(QString, action);
        QFETCH(QString, title);
        TestHome home;
        const UserSession session = logIn(home);
        QVERIFY(LedgerStore(home.database)
                    .append({u"2012-03-09 星期五"_s, LedgerStore::expense, u"早饭"_s, 4.5, {}}));
        QPointer<MainWindow> window = showMainWindow(home, session);
        // The file request is answered with nothing, so the command stops after asking.
        home.dialogs.expectFile({});
        trigger(window, action);
        // value(0) yields an empty request if none was made, so the comparison fails instead of
        // reading past the end.
        QCOMPARE(home.dialogs.fileRequests().value(0).title, title);
        delete window;
    }

    void exitAsksOnce_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("ok");
        // Three ways to leave, each answered with Cancel and with OK: six rows.
        for (const QString &from : {u"title bar"_s, u"exit command"_s, u"Ctrl+Q"_s}) {
            QTest::addRow("%s, Cancel", qPrintable(from)) << from << false;
            QTest::addRow("%s, OK", qPrintable(from)) << from << true;
        }
    }

    void exitAsksOnce()
    {
        QFETCH(QString, from);
        QFETCH(bool, ok);
        TestHome home;
        const UserSession session = logIn(home);
        QPointer<MainWindow> window = showMainWindow(home, session);
        QSignalSpy exitRequested(window.data(), &MainWindow::exitRequested);

        // Exactly one question: a second one would be unexpected and fail the test.
        home.dialogs.expect(exitQuestion, Dialogs::Icon::Question,
                            ok ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
        if (from == u"title bar"_s) {
            window->close();
        } else if (from == u"Ctrl+Q"_s) {
            // The shortcut reaches the window only once it is the active window.
            QVERIFY(QTest::qWaitForWindowActive(window));
            QTest::keySequence(window, QKeySequence(from));
        } else {
            trigger(window, u"actionExit"_s);
        }
        QVERIFY(home.dialogs.done());
        QCOMPARE(home.dialogs.shown().last().buttons, Dialogs::Buttons::OkCancel);

        if (ok) {
            QVERIFY(!window->isVisible());
            // Closing from the title bar hides the window without exitRequested; only the command
            // and its shortcut send it.
            QCOMPARE(exitRequested.size(), from == u"title bar"_s ? 0 : 1);
            QTRY_VERIFY(!window);
        } else {
            QVERIFY(window->isVisible());
            QCOMPARE(exitRequested.size(), 0);
            // After Cancel the ledger stays open under the ledger store's alias.
            QCOMPARE(home.database.currentAlias(), LedgerStore::alias);
            QVERIFY(home.database.isFileOpen(session.files().ledger));
            delete window;
        }
    }

    void logout_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("Cancel keeps everything") << false;
        QTest::newRow("OK closes the databases without the exit question") << true;
    }

    void logout()
    {
        QFETCH(bool, ok);
        TestHome home;
        const UserSession session = logIn(home);
        QPointer<MainWindow> window = showMainWindow(home, session);
        QSignalSpy logoutRequested(window.data(), &MainWindow::logoutRequested);

        // Exactly one question: an exit question after it would fail the test.
        home.dialogs.expect(logoutQuestion, Dialogs::Icon::Question,
                            ok ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
        trigger(window, u"actionLogOut"_s);
        QVERIFY(home.dialogs.done());
        QCOMPARE(home.dialogs.shown().last().title, u"注销用户"_s);
        QCOMPARE(home.dialogs.shown().last().buttons, Dialogs::Buttons::OkCancel);
        QCOMPARE(logoutRequested.size(), ok ? 1 : 0);
        // OK closes the ledger and clears the current alias; Cancel leaves both as they were.
        QCOMPARE(home.database.isFileOpen(session.files().ledger), !ok);
        QCOMPARE(home.database.currentAlias(), ok ? QString() : LedgerStore::alias);
        QCOMPARE(window->isVisible(), !ok);
        if (ok)
            QTRY_VERIFY(!window);
        // Exactly one dialog in all: no exit question follows an accepted logout.
        QCOMPARE(home.dialogs.shown().size(), 1);
        delete window;
    }

    // 撤销 and 重做 are offered exactly while there is something to take back or make again, and
    // say what they did.
    void undoAndRedoCommands()
    {
        TestHome home;
        const UserSession session = logIn(home);
        QPointer<MainWindow> window = showMainWindow(home, session);
        auto *undo = window->findChild<QAction *>(u"actionUndo"_s);
        auto *redo = window->findChild<QAction *>(u"actionRedo"_s);
        QVERIFY(!undo->isEnabled() && !redo->isEnabled());

        // Adding through the session's history enables undo while the window is open, without any
        // call to the window.
        QVERIFY(session.history().add(
            home.database, {u"2012-03-09 星期五"_s, LedgerStore::expense, u"早饭"_s, 4.5, {}}));
        // The amount 4.5 is shown with two decimals, as 4.50.
        const QString step = u"添加记录 2012-03-09 星期五 支出 早饭 4.50"_s;
        QVERIFY(undo->isEnabled() && !redo->isEnabled());
        QCOMPARE(undo->toolTip(), u"撤销："_s + step);
        home.dialogs.expect(u"已撤销："_s + step, Dialogs::Icon::Information);
        // Shortcuts reach the window only while it is active.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keySequence(window, QKeySequence(u"Ctrl+Z"_s));
        QVERIFY(home.dialogs.done());
        // Undoing the addition leaves the ledger empty.
        QCOMPARE(LedgerStore(home.database).recordCount(), 0);
        QVERIFY(!undo->isEnabled() && redo->isEnabled());

        home.dialogs.expect(u"已重做："_s + step, Dialogs::Icon::Information);
        // Ctrl+Shift+Z is the second of redo's two shortcuts; it adds the record back.
        QTest::keySequence(window, QKeySequence(u"Ctrl+Shift+Z"_s));
        QVERIFY(home.dialogs.done());
        QCOMPARE(LedgerStore(home.database).recordCount(), 1);
        QVERIFY(undo->isEnabled() && !redo->isEnabled());
        delete window;
    }

    // Leaving keeps a backup of the ledger among the automatic backups; one that fails is told
    // once and the user leaves all the same.
    void leavingBacksUp_data()
    {
        QTest::addColumn<QString>("by");
        QTest::addColumn<bool>("fails");
        // Three ways of leaving, each with a backup that succeeds and one that fails: six rows.
        for (const QString &by : {u"logout"_s, u"exit command"_s, u"title bar"_s}) {
            QTest::addRow("%s", qPrintable(by)) << by << false;
            QTest::addRow("%s, failing", qPrintable(by)) << by << true;
        }
    }
    void leavingBacksUp()
    {
        QFETCH(QString, by);
        QFETCH(bool, fails);
        TestHome home;
        const UserSession session = logIn(home);
        QVERIFY(LedgerStore(home.database)
                    .append({u"2012-03-09 星期五"_s, LedgerStore::expense, u"早饭"_s, 4.5, {}}));
        const QByteArray ledger = Files::readAll(session.files().ledger);
        const QString folder = home.context.databaseDir() + u"备份"_s;
        if (fails)
            QVERIFY(Files::writeAll(folder, "x"));
        QPointer<MainWindow> window = showMainWindow(home, session);

        home.dialogs.expect(by == u"logout"_s ? logoutQuestion : exitQuestion,
                            Dialogs::Icon::Question);
        if (fails) {
            // Trying the same folder here gives the exact error text the warning should carry.
            const Outcome refused = Files::createPrivateDirectory(folder);
            // Queued after the question, since the warning comes only once leaving has been
            // confirmed.
            home.dialogs.expect(u"自动备份没有完成：\n"_s + refused.error(),
                                Dialogs::Icon::Warning);
        }
        // While the backup runs, the status bar says why the window waits.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Installed before leaving, so paints during the backup are caught.
        PaintedTexts status(window->findChild<QLabel *>(u"状态条1_2"_s));
        // The status text before leaving; it must be the last text painted, once the backup is
        // over.
        const QString credit = status.label->text();
        if (by == u"title bar"_s)
            window->close();
        else
            trigger(window, by == u"logout"_s ? u"actionLogOut"_s : u"actionExit"_s);
        QVERIFY(home.dialogs.done());
        // Paints of its own may come between while the check lets events run.
        QVERIFY(status.painted.contains(u"正在自动备份数据，请稍候……"_s));
        QCOMPARE(status.painted.constLast(), credit);
        QTRY_VERIFY(!window);
        if (!fails)
            QCOMPARE(Files::readAll(folder + u"/甲/甲_2012-03-09_1000.mbk"_s), ledger);
    }

    void logoutAndLoginAsAnotherUser()
    {
        TestHome home;
        Startup(home.context).prepareFiles();
        addUsers(home, {u"甲"_s, u"乙"_s});
        Application application(home.context);
        application.showLogin();
        logInThroughWindow(application, 0);
        QPointer<MainWindow> first = application.mainWindow();
        QVERIFY(first && first->isVisible());
        // The first user's ledger is open before logout.
        QVERIFY(home.database.isFileOpen(home.path(u"Database/甲.men"_s)));

        home.dialogs.expect(logoutQuestion, Dialogs::Icon::Question, Dialogs::Answer::Ok);
        trigger(first, u"actionLogOut"_s);
        QTRY_VERIFY(!first);
        QVERIFY(application.loginWindow() && application.loginWindow()->isVisible());
        // The login runs its start-up steps again, skin included.
        QCOMPARE(home.skin.calls.last().function, u"SkinH_AttachRes"_s);

        logInThroughWindow(application, 1);
        MainWindow *second = application.mainWindow();
        QVERIFY(second && second->isVisible());
        // Logging in as the second user writes that user's item lists.
        QVERIFY(Files::fileExists(home.path(u"Database/乙_支出项目.txt"_s)));
        QVERIFY(Files::fileExists(home.path(u"Database/乙_收入项目.txt"_s)));
        QVERIFY(home.database.isFileOpen(home.path(u"Database/乙.men"_s)));
        // The first user's ledger is no longer open after the switch.
        QVERIFY(!home.database.isFileOpen(home.path(u"Database/甲.men"_s)));
        QCOMPARE(home.database.currentAlias(), LedgerStore::alias);
        QCOMPARE(statusPart(second, 1)->text(), u"当前用户:乙"_s);
        // The configuration records the chosen user's position in the login list.
        QCOMPARE(Config::read(home.context, Config::currentUserKey, 0), 1);

        QSignalSpy endRequested(&application, &Application::endRequested);
        home.dialogs.expect(exitQuestion, Dialogs::Icon::Question, Dialogs::Answer::Ok);
        trigger(second, u"actionExit"_s);
        QCOMPARE(endRequested.size(), 1);
        // A normal exit ends with 0, unlike the 1 sent when the ledger cannot be read.
        QCOMPARE(endRequested[0][0].toInt(), 0);
    }
};

ORDANU_GUI_TEST_MAIN(MainWindowTest)

#include "test_mainwindow.moc"
