#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "platform/config.h"
#include "platform/files.h"
#include "shell/application.h"
#include "shell/startup.h"
#include "users/loginwindow.h"
#include "users/userstore.h"

#include "guitestmain.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

namespace {

// Start-up as the program runs it: the files first, then the login window.
LoginWindow *startUp(TestHome &home)
{
    Startup(home.context).prepareFiles();
    return new LoginWindow(home.context);
}

QComboBox *userList(QWidget *window)
{
    return window->findChild<QComboBox *>(u"组合框_用户名"_s);
}

} // namespace

class StartupLoginTest : public QObject
{
    Q_OBJECT
private slots:
    void firstStartInAnEmptyFolder()
    {
        TestHome home;
        home.dialogs.expect(u"没有用户，请添加用户！！"_s, Dialogs::Icon::Warning);
        QPointer<LoginWindow> window = startUp(home);
        QVERIFY(home.dialogs.done());

        QVERIFY(Files::fileExists(home.path(u"Database/system.sdt"_s)));
        QCOMPARE(Config::read(home.context, Config::currentUserKey, -1), 0);
        QCOMPARE(userList(window)->count(), 0);
        QCOMPARE(userList(window)->currentIndex(), -1);
        QVERIFY(home.database.isFileOpen(home.context.userStorePath()));
        delete window;
    }

    // The user who logged in last is offered again; when the users before them are deleted,
    // the stored index points at the next user or past the end of the list.
    void lastUserAcrossLogouts()
    {
        TestHome home;
        Startup(home.context).prepareFiles();
        UserStore store(home.context);
        QVERIFY(store.open());
        for (const QString &name : {u"a"_s, u"b"_s, u"c"_s})
            QVERIFY(store.add(name, name + u"!"_s));
        home.database.closeAll();

        QPointer<LoginWindow> window = startUp(home);
        window->show();
        QSignalSpy loggedIn(window.data(), &LoginWindow::loggedIn);
        userList(window)->setCurrentIndex(1);
        window->findChild<QLineEdit *>(u"编辑框_密码"_s)->setText(u"b!"_s);
        window->findChild<QPushButton *>(u"按钮_登陆"_s)->click();
        QCOMPARE(loggedIn.count(), 1);
        QTRY_VERIFY(window.isNull());

        // Logout closed everything; the next login window offers b again.
        window = startUp(home);
        QCOMPARE(userList(window)->currentIndex(), 1);
        QCOMPARE(userList(window)->currentText(), u"b"_s);
        QCOMPARE(window->focusWidget(), window->findChild<QLineEdit *>(u"编辑框_密码"_s));
        delete window;

        QVERIFY(store.open() && store.find(u"a"_s) && store.deleteCurrent());
        window = startUp(home);
        QCOMPARE(userList(window)->currentText(), u"c"_s);
        delete window;

        QVERIFY(store.open() && store.find(u"b"_s) && store.deleteCurrent());
        window = startUp(home);
        QCOMPARE(userList(window)->count(), 1);
        QCOMPARE(userList(window)->currentIndex(), -1);
        delete window;
        QVERIFY(home.dialogs.shown().isEmpty());
    }

    // The user learns at once why the program cannot start, instead of meeting the engine's
    // text in the login window; the program then ends.
    void userStoreThatCannotBeMade()
    {
        TestHome home;
        QVERIFY(QDir(home.path()).mkpath(u"Database/system.sdt"_s));
        home.dialogs.expect(u"无法创建用户文件 %1Database/system.sdt。请检查该文件夹是否可以写入、"
                            "磁盘是否已满。程序将退出。"_s.arg(home.path()),
                            Dialogs::Icon::Error);
        Application application(home.context);
        QSignalSpy ended(&application, &Application::endRequested);
        application.showLogin();
        QVERIFY(home.dialogs.done());
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().toInt(), 1);
        QVERIFY(!application.loginWindow());
        QVERIFY(home.skin.calls.isEmpty());
    }
};

ORDANU_GUI_TEST_MAIN(StartupLoginTest)

#include "test_startup_login.moc"
