// A household's evenings with the program, through real windows from the first start: create a
// user, log in, record entries, log out, log in as someone else, exit; and later list the
// records, export them, look at the month, back the books up and restore them.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTableView>
#include <QToolBar>

#include "export/automaticbackup.h"
#include "ledger/daytext.h"
#include "ledger/ledgerstore.h"
#include "platform/files.h"
#include "platform/gb18030.h"
#include "shell/application.h"
#include "shell/mainwindow.h"
#include "shell/splashwindow.h"
#include "reports/querywindow.h"
#include "reports/statisticswindow.h"
#include "users/loginwindow.h"

#include "controlchecks.h"
#include "guitestmain.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

namespace {

// Runs `steps` inside the next modal window once it is open.
void whenModalOpens(std::function<void(QWidget *)> steps)
{
    // The zero-delay timer fires from the event loop the modal window runs, so callers must
    // schedule the steps before the click that opens it.
    QTimer::singleShot(0, [steps = std::move(steps)] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        steps(QApplication::activeModalWidget());
    });
}

void addUser(TestHome &home, LoginWindow *login, const QString &name, const QString &password)
{
    // The lambda captures by reference, so the window it fills must be modal and finish before
    // this function returns.
    whenModalOpens([&](QWidget *window) {
        control<QLineEdit>(window, u"编辑框_新_用户"_s)->setText(name);
        control<QLineEdit>(window, u"编辑框_新_密1"_s)->setText(password);
        control<QLineEdit>(window, u"编辑框_新_密2"_s)->setText(password);
        // The success message is expected before the click that shows it.
        home.dialogs.expect(u"用户名和密码创建成功！"_s, Dialogs::Icon::Information);
        control<QPushButton>(window, u"按钮_确定"_s)->click();
    });
    control<QPushButton>(login, u"按钮_用户"_s)->click();
}

// Clicks the main window's toolbar button of this command, as a person would.
void clickCommand(MainWindow *main, const QString &action)
{
    // widgetForAction gives null when the action is not on this toolbar, which the check below
    // catches.
    QWidget *button =
        control<QToolBar>(main, u"工具条1"_s)->widgetForAction(control<QAction>(main, action));
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

MainWindow *logIn(Application &application, const QString &name, const QString &password)
{
    LoginWindow *login = application.loginWindow();
    auto *users = control<QComboBox>(login, u"组合框_用户名"_s);
    // findText gives -1 for a name not in the list, which leaves no user selected.
    users->setCurrentIndex(users->findText(name));
    control<QLineEdit>(login, u"编辑框_密码"_s)->setText(password);
    control<QPushButton>(login, u"按钮_登陆"_s)->click();
    // Gives null when no splash appeared or the login window stayed open, which is what a failed
    // login looks like.
    if (!application.splashWindow() || !QTest::qWaitFor([&] { return !application.loginWindow(); }))
        return nullptr;
    // Closing the splash early hands over the same way as its timer.
    application.splashWindow()->close();
    return application.mainWindow();
}

} // namespace

class FirstEveningTest : public QObject
{
    Q_OBJECT
private slots:
    void wholeProgram()
    {
        TestHome home;
        Application application(home.context);
        QSignalSpy ended(&application, &Application::endRequested);

        // Registered before showLogin, because the login window warns as soon as it finds no
        // users.
        home.dialogs.expect(u"没有用户，请添加用户！！"_s, Dialogs::Icon::Warning);
        application.showLogin();
        QVERIFY(application.loginWindow());
        addUser(home, application.loginWindow(), u"小明"_s, u"ming"_s);
        addUser(home, application.loginWindow(), u"小红"_s, u"hong"_s);

        MainWindow *main = logIn(application, u"小明"_s, u"ming"_s);
        QVERIFY(main);

        // Two expenses in a row, then an income, through the toolbar.
        whenModalOpens([&](QWidget *window) {
            QCOMPARE(window->windowTitle(), u"添加 支出记录"_s);
            for (const auto &[item, amount] :
                 {std::pair{u"早饭"_s, u"6.5"_s}, std::pair{u"午饭"_s, u"18"_s}}) {
                control<QComboBox>(window, u"组合框_项目"_s)->setEditText(item);
                control<QLineEdit>(window, u"编辑框_金额"_s)->setText(amount);
                home.dialogs.expect(u"添加记录成功！"_s, Dialogs::Icon::None);
                control<QPushButton>(window, u"按钮1"_s)->click();
            }
            window->close();
        });
        clickCommand(main, u"actionAddExpense"_s);
        whenModalOpens([&](QWidget *window) {
            control<QCheckBox>(window, u"选择框1"_s)->setChecked(false);
            control<QComboBox>(window, u"组合框_项目"_s)->setEditText(u"工资"_s);
            control<QLineEdit>(window, u"编辑框_金额"_s)->setText(u"5000"_s);
            home.dialogs.expect(u"添加记录成功！"_s, Dialogs::Icon::None);
            control<QPushButton>(window, u"按钮1"_s)->click();
        });
        clickCommand(main, u"actionAddIncome"_s);

        // The third record is the income; no remark was typed, so the stored remark is 无.
        LedgerStore ledger(home.database);
        QCOMPARE(home.database.currentAlias(), LedgerStore::alias);
        QCOMPARE(home.database.recordCount(), 3);
        QVERIFY(ledger.goTo(3));
        const LedgerEntry income = ledger.readCurrent();
        QCOMPARE(income.category, LedgerStore::income);
        QCOMPARE(income.item, u"工资"_s);
        QCOMPARE(income.amount, 5000.0);
        QCOMPARE(income.remark, u"无"_s);

        // Log out and in as the other user: an empty ledger of her own.
        home.dialogs.expect(u"是否注销当前用户，换其他用户登陆？"_s, Dialogs::Icon::Question);
        clickCommand(main, u"actionLogOut"_s);
        QTRY_VERIFY(application.loginWindow());
        QTRY_VERIFY(!application.mainWindow());
        home.dialogs.expect(u"密码错误！！"_s, Dialogs::Icon::Error);
        // A wrong password must give an error and no main window.
        QVERIFY(!logIn(application, u"小红"_s, u"ming"_s));
        main = logIn(application, u"小红"_s, u"hong"_s);
        QVERIFY(main);
        // Each user's ledger is a file of its own, so the second user starts with none of the
        // first user's records.
        QVERIFY(home.database.isFileOpen(home.path(u"Database/小红.men"_s)));
        QCOMPARE(home.database.recordCount(), 0);

        home.dialogs.expect(u"是否退出程序！！"_s, Dialogs::Icon::Question);
        clickCommand(main, u"actionExit"_s);
        QCOMPARE(ended.size(), 1);
        // The program asks to end once, with the value 0.
        QCOMPARE(ended.first().first().toInt(), 0);
        // done() is true only if every expected dialog was shown.
        QVERIFY(home.dialogs.done());
    }

    // A month of books: listed and exported from the query window, summed in the statistics
    // window, backed up, and restored after a record that is regretted.
    void monthOfBooks()
    {
        TestHome home;
        // A fixed clock makes the record dates and the safety copy's name predictable.
        home.clock.time = QDateTime(QDate(2026, 3, 15), QTime(21, 0));
        Application application(home.context);
        home.dialogs.expect(u"没有用户，请添加用户！！"_s, Dialogs::Icon::Warning);
        application.showLogin();
        addUser(home, application.loginWindow(), u"小明"_s, u"ming"_s);
        MainWindow *main = logIn(application, u"小明"_s, u"ming"_s);
        QVERIFY(main);
        {
            LedgerStore ledger(home.database);
            const auto day = [](int d) {
                return DayText::fromDate(QDate(2026, 3, d).startOfDay());
            };
            // The balance is 5000 − 18.5 − 300 = 4681.50, which both windows must show.
            QVERIFY(ledger.append({day(2), LedgerStore::income, u"工资"_s, 5000, u"三月"_s}));
            QVERIFY(ledger.append(
                {day(9), LedgerStore::expense, u"午饭"_s, 18.5, u"同事, \"老王\""_s}));
            QVERIFY(ledger.append({day(14), LedgerStore::expense, u"衣服"_s, 300, {}}));
        }

        const QString backup = home.path(u"小明_BAK.mbk"_s);
        // The file dialog is answered with this path, so the backup goes where the test can find
        // it.
        home.dialogs.expectFile({true, backup});
        home.dialogs.expect(u"备份成功！！"_s, Dialogs::Icon::Information);
        clickCommand(main, u"actionBackup"_s);

        const QString csv = home.path(u"小明_查找数据.csv"_s);
        whenModalOpens([&](QWidget *window) {
            QVERIFY(qobject_cast<QueryWindow *>(window));
            control<QPushButton>(window, u"按钮_查询"_s)->click();
            QCOMPARE(control<QTableView>(window, u"超级列表框1"_s)->model()->rowCount(), 3);
            QCOMPARE(control<QLabel>(window, u"标签_总结余"_s)->text(), u"总结余：4681.50"_s);
            home.dialogs.expectFile({true, csv});
            home.dialogs.expect(u"导出成功！！"_s, Dialogs::Icon::Information);
            control<QPushButton>(window, u"按钮_导出CSV1"_s)->click();
            window->close();
        });
        clickCommand(main, u"actionQuery"_s);
        const QStringList lines = Gb18030::decode(Files::readAll(csv)).split(u"\r\n"_s);
        // The remark holds a comma and quotes, so it is quoted and its inner quotes doubled; the
        // last field is the record number, 2.
        QCOMPARE(lines.value(2), u"2026-03-09 星期一,支出,午饭,18.50,\"同事, \"\"老王\"\"\",2"_s);

        whenModalOpens([&](QWidget *window) {
            QVERIFY(qobject_cast<StatisticsWindow *>(window));
            control<QPushButton>(window, u"按钮_统计"_s)->click();
            const QAbstractItemModel *table =
                control<QTableView>(window, u"超级列表框_统计"_s)->model();
            // The last statistics row is the month, with the month's balance in column 3.
            QCOMPARE(table->index(table->rowCount() - 1, 0).data().toString(), u"2026-03"_s);
            QCOMPARE(table->index(table->rowCount() - 1, 3).data().toString(), u"4681.50"_s);
            window->close();
        });
        clickCommand(main, u"actionStatistics"_s);

        // A record added after the backup, so a successful restore must bring the count back to 3.
        QVERIFY(LedgerStore(home.database)
                    .append({DayText::fromDate(home.clock.time),
                             LedgerStore::expense,
                             u"彩票"_s,
                             100,
                             {}}));
        home.dialogs.expectFile({true, backup});
        home.dialogs.expect(u"恢复后将覆盖所有数据！！请确认恢复该备份？？"_s,
                            Dialogs::Icon::Question);
        // The ledger as it was before the restore is kept among the automatic backups.
        const QString safetyCopy = AutomaticBackup::folder(home.context, u"小明"_s) + u"小明_"_s +
                                   home.clock.time.toString(u"yyyy-MM-dd_HHmm"_s) +
                                   u"_恢复前.mbk"_s;
        home.dialogs.expect(
            u"数据恢复成功！！\n恢复前的数据已备份为 %1，需要时可以用“恢复备份”找回。"_s.arg(
                QDir::toNativeSeparators(safetyCopy)),
            Dialogs::Icon::Information);
        clickCommand(main, u"actionRestore"_s);
        QVERIFY(Files::fileExists(safetyCopy));
        QCOMPARE(home.database.currentAlias(), LedgerStore::alias);
        QCOMPARE(home.database.recordCount(), 3);

        home.dialogs.expect(u"是否退出程序！！"_s, Dialogs::Icon::Question);
        clickCommand(main, u"actionExit"_s);
        QVERIFY(home.dialogs.done());
    }

    // Between the login window closing and the main window opening, the splash is the only
    // window; the running program must not take that for its end.
    void splashKeepsTheProgramRunning()
    {
        TestHome home;
        Application application(home.context);
        home.dialogs.expect(u"没有用户，请添加用户！！"_s, Dialogs::Icon::Warning);
        application.showLogin();
        addUser(home, application.loginWindow(), u"小明"_s, u"ming"_s);

        // The login runs inside a real exec loop, so an end of the program while the splash is
        // alone would end the loop before the second timer could record anything.
        bool mainWindowShown = false;
        QTimer::singleShot(0, [&] {
            QVERIFY(logIn(application, u"小明"_s, u"ming"_s));
            // Queued after logIn has closed the splash, so it sees the state once the handover to
            // the main window is done.
            QTimer::singleShot(0, [&] {
                mainWindowShown = application.mainWindow() && application.mainWindow()->isVisible();
                QCoreApplication::exit(0);
            });
        });
        QCoreApplication::exec();
        QVERIFY(mainWindowShown);
        QVERIFY(home.dialogs.done());
    }
};

ORDANU_GUI_TEST_MAIN(FirstEveningTest)
#include "test_firstevening.moc"
