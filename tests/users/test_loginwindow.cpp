/*
 * Tests the login window against a fresh TestHome per test: the user store is filled through
 * prepareUsers, the expected dialogs are scripted first, and the window is driven through controls
 * found by their object names. They cover an empty, missing, unwritable and unreadable store, and
 * which user the stored config index selects. They also cover wrong passwords, the recording of a
 * login in the config, the refusal of unusable stored names, and the single-login rule tried
 * against a real second process. After a login or a cancel, the tests wait for window.get() to
 * become null.
 */
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>

#include "ledger/userfiles.h"
#include "platform/config.h"
#include "platform/inifile.h"
#include "platform/tabledatabase.h"
#include "platform/version.h"
#include "users/loginwindow.h"
#include "users/useraccounts.h"
#include "users/username.h"

#include "guitestmain.h"
#include "otherprogram.h"
#include "userfixture.h"

using namespace Qt::StringLiterals;
using Icon = Dialogs::Icon;

namespace {

// Index 1 is Bob with "Secret"; the tests that store or pick index 1 rely on that order.
const QList<std::pair<QString, QString>> threeUsers = {
    {u"甲"_s, u"111"_s}, {u"Bob"_s, u"Secret"_s}, {u"丙"_s, u"333"_s}};

QComboBox *userList(const Held<LoginWindow> &window)
{
    // control() ends the test run when a control with this object name is missing.
    return control<QComboBox>(window, u"组合框_用户名"_s);
}

QLineEdit *passwordBox(const Held<LoginWindow> &window)
{
    return control<QLineEdit>(window, u"编辑框_密码"_s);
}

void click(const Held<LoginWindow> &window, const QString &button)
{
    control<QPushButton>(window, button)->click();
}

// Which of the files a user with this name would own exist now.
QList<bool> userFilesThere(const TestHome &home, const QString &name)
{
    // The flags are compared before and after a refused login to show that no file was created for
    // the name.
    const UserFiles files = UserFiles::of(home.context.databaseDir(), name);
    QList<bool> there;
    for (const QString &path : {files.ledger, files.expenseItems, files.incomeItems})
        there.append(QFileInfo::exists(path));
    return there;
}

QString storedCurrentUser(const TestHome &home)
{
    // Gives an empty text when the key or the file is absent.
    return IniFile::read(home.context.configPath(), u"配置"_s, Config::currentUserKey, {});
}

// Picks the user at this index, types the password and presses 登陆.
void logIn(const Held<LoginWindow> &window, int index, const QString &password)
{
    userList(window)->setCurrentIndex(index);
    passwordBox(window)->setText(password);
    click(window, u"按钮_登陆"_s);
}

} // namespace

class LoginWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyStoreAtCreation()
    {
        TestHome home;
        prepareUsers(home, {});
        // The warning comes while the window is being built, so it is scripted before
        // construction.
        home.dialogs.expect(u"没有用户，请添加用户！！"_s, Icon::Warning);
        Held window(new LoginWindow(home.context));
        QVERIFY(home.dialogs.done());

        QCOMPARE(window->windowTitle(), u"Ordanu %1 登陆"_s.arg(programVersion));
        QCOMPARE(userList(window)->count(), 0);
        QCOMPARE(userList(window)->currentIndex(), -1);
        QVERIFY(window->focusWidget() != passwordBox(window));

        home.dialogs.expect(u"找不到该用户名！！"_s, Icon::Error);
        // With nothing selected, 登陆 reports an unknown name instead of checking a password.
        click(window, u"按钮_登陆"_s);
        QVERIFY(home.dialogs.done());
    }

    void missingStoreFileIsWrittenWithoutMessage()
    {
        TestHome home;
        prepareUsers(home, {});
        // Files are closed first so that the store file can be removed.
        home.database.closeAll();
        QVERIFY(Files::remove(home.context.userStorePath()));

        Held window(new LoginWindow(home.context));
        QVERIFY(home.dialogs.shown().isEmpty());
        QCOMPARE(userList(window)->count(), 0);
        QVERIFY(Files::fileExists(home.context.userStorePath()));
        QCOMPARE(storedNames(home), QStringList());
    }

    void missingStoreFileThatCannotBeWritten()
    {
        TestHome home;
        prepareUsers(home, {});
        home.database.closeAll();
        QVERIFY(Files::remove(home.context.userStorePath()));
        // A folder standing at the store's path makes creating the store fail; the probe supplies
        // the exact error text the window must show.
        QVERIFY(QDir().mkpath(home.context.userStorePath()));
        TableDatabase probe;
        QVERIFY(!UserStore::createEmpty(probe, home.context.userStorePath()));
        home.dialogs.expect(probe.lastError(), Icon::Error);

        Held window(new LoginWindow(home.context));
        QVERIFY(home.dialogs.done());
        QCOMPARE(userList(window)->count(), 0);
    }

    void storeThatCannotBeOpened()
    {
        TestHome home;
        prepareUsers(home, threeUsers);
        // No message is scripted, so any message about the unreadable store fails the test through
        // ScriptedDialogs.
        spoilUserStore(home);
        Held window(new LoginWindow(home.context));
        QVERIFY(home.dialogs.done());
        QCOMPARE(userList(window)->count(), 0);

        home.dialogs.expect(u"找不到该用户名！！"_s, Icon::Error);
        click(window, u"按钮_登陆"_s);
        QVERIFY(home.dialogs.done());
    }

    void selectionFromLastLogin_data()
    {
        QTest::addColumn<QString>("stored"); // empty: key absent
        QTest::addColumn<int>("selected");
        // "1.9" selects index 1 because the fraction is truncated; "3" with three users and "-1"
        // both select nothing.
        QTest::newRow("absent") << QString() << 0;
        QTest::newRow("first") << u"0"_s << 0;
        QTest::newRow("last") << u"2"_s << 2;
        QTest::newRow("fraction truncated") << u"1.9"_s << 1;
        QTest::newRow("past the end") << u"3"_s << -1;
        QTest::newRow("negative") << u"-1"_s << -1;
    }
    void selectionFromLastLogin()
    {
        QFETCH(QString, stored);
        QFETCH(int, selected);
        TestHome home;
        prepareUsers(home, threeUsers);
        // A null text marks the row whose key stays absent; no empty value is ever written.
        if (!stored.isNull())
            QVERIFY(IniFile::write(home.context.configPath(), u"配置"_s, Config::currentUserKey,
                                   stored));

        Held window(new LoginWindow(home.context));
        QCOMPARE(userList(window)->count(), 3);
        QCOMPARE(userList(window)->itemText(1), u"Bob"_s);
        QCOMPARE(userList(window)->currentIndex(), selected);
        // Focus goes to the password box whenever users are listed, even when none is selected.
        QCOMPARE(window->focusWidget(), passwordBox(window));
        QVERIFY(home.dialogs.shown().isEmpty());

        if (selected < 0) {
            passwordBox(window)->setText(u"111"_s);
            home.dialogs.expect(u"找不到该用户名！！"_s, Icon::Error);
            click(window, u"按钮_登陆"_s);
            QVERIFY(home.dialogs.done());
            // The not-found path keeps the typed password, while a wrong password clears it.
            QCOMPARE(passwordBox(window)->text(), u"111"_s);
        }
    }

    void wrongPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("other case") << u"secret"_s;
        QTest::newRow("trailing blank") << u"Secret "_s;
        QTest::newRow("leading blank") << u" Secret"_s;
        QTest::newRow("prefix") << u"Secre"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("another user's") << u"111"_s;
    }
    void wrongPassword()
    {
        QFETCH(QString, typed);
        TestHome home;
        prepareUsers(home, threeUsers);
        // Index 1 selects Bob; each row differs from "Secret" by case, a blank, length, or by
        // being another user's password.
        QVERIFY(
            IniFile::write(home.context.configPath(), u"配置"_s, Config::currentUserKey, u"1"_s));
        Held window(new LoginWindow(home.context));
        QSignalSpy loggedIn(window.get(), &LoginWindow::loggedIn);
        window->show();
        // Focus is moved away first, so the check below shows that the window itself returns focus
        // to the password box.
        userList(window)->setFocus();

        passwordBox(window)->setText(typed);
        home.dialogs.expect(u"密码错误！！"_s, Icon::Error);
        click(window, u"按钮_登陆"_s);
        QVERIFY(home.dialogs.done());

        QCOMPARE(passwordBox(window)->text(), QString());
        QCOMPARE(window->focusWidget(), passwordBox(window));
        QCOMPARE(loggedIn.count(), 0);
        QVERIFY(!window.closed());
        // After a wrong password the store stays open for the next try, whereas a successful login
        // closes it.
        QVERIFY(home.database.isFileOpen(home.context.userStorePath()));
        QCOMPARE(loggedInUser(loggedIn), QString());
    }

    void loginRecordsTheUser()
    {
        TestHome home;
        prepareUsers(home, threeUsers);
        // Two logins in a row, each by another user, each through a fresh window.
        for (const auto &[index, password] : {std::pair(1, u"Secret"_s), std::pair(2, u"333"_s)}) {
            Held window(new LoginWindow(home.context));
            QSignalSpy loggedIn(window.get(), &LoginWindow::loggedIn);
            window->show();
            userList(window)->setCurrentIndex(index);
            passwordBox(window)->setText(password);
            click(window, u"按钮_登陆"_s);

            QVERIFY(home.dialogs.shown().isEmpty());
            QCOMPARE(loggedIn.count(), 1);
            QCOMPARE(loggedInUser(loggedIn), threeUsers[index].first);
            // The config keeps the selected index as text, not the name; selectionFromLastLogin
            // reads it back.
            QCOMPARE(storedCurrentUser(home), QString::number(index));
            QCOMPARE(home.database.currentAlias(), QString());
            QVERIFY(!home.database.isFileOpen(home.context.userStorePath()));
            // QTRY_VERIFY processes events while it waits for the window to go away.
            QTRY_VERIFY(!window.get());
        }
    }

    // The login goes on; the user reads why the choice will not be offered next time.
    void loginWhenTheChoiceCannotBeRemembered()
    {
        TestHome home;
        prepareUsers(home, threeUsers);
        // A folder at the config path makes writing it fail; the probe's error text is the message
        // the window must show while the login still goes on.
        QVERIFY(QDir().mkpath(home.context.configPath()));
        const Outcome probe = Files::writeAll(home.context.configPath(), "x");
        QVERIFY(!probe);
        home.dialogs.expect(probe.error(), Icon::Error);

        Held window(new LoginWindow(home.context));
        QSignalSpy loggedIn(window.get(), &LoginWindow::loggedIn);
        window->show();
        userList(window)->setCurrentIndex(1);
        passwordBox(window)->setText(u"Secret"_s);
        click(window, u"按钮_登陆"_s);
        QVERIFY(home.dialogs.done());
        QCOMPARE(loggedInUser(loggedIn), u"Bob"_s);
        QTRY_VERIFY(!window.get());
    }

    void enterLogsIn()
    {
        TestHome home;
        prepareUsers(home, threeUsers);
        Held window(new LoginWindow(home.context));
        QSignalSpy loggedIn(window.get(), &LoginWindow::loggedIn);
        window->show();
        // Real key events need a shown, exposed window. With no stored index, 甲 at index 0 is
        // selected, so typing "111" and pressing Return logs in without a click.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTest::keyClicks(passwordBox(window), u"111"_s);
        QTest::keyClick(passwordBox(window), Qt::Key_Return);
        QCOMPARE(loggedIn.count(), 1);
        QCOMPARE(loggedInUser(loggedIn), u"甲"_s);
    }

    // A name put into the store by hand passes the same check as a new one before it names
    // any file: the user reads why, and nothing is created anywhere.
    void unusableStoredNameIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("up and out") << u"../../x"_s;
        QTest::newRow("into a folder") << u"a/b"_s;
        QTest::newRow("dots only") << u".."_s;
    }
    void unusableStoredNameIsRefused()
    {
        QFETCH(QString, name);
        TestHome home;
        // storedNames confirms the store holds the name exactly as given.
        prepareUsers(home, {{name, u"pw"_s}});
        QCOMPARE(storedNames(home), QStringList{name});
        const QList<bool> before = userFilesThere(home, name);
        Held window(new LoginWindow(home.context));
        QSignalSpy loggedIn(window.get(), &LoginWindow::loggedIn);
        window->show();
        userList(window)->setCurrentIndex(0);
        passwordBox(window)->setText(u"pw"_s);

        // The non-empty check keeps the scripted expectation from matching a message that says
        // nothing.
        QVERIFY(!userNameProblem(name).isEmpty());
        home.dialogs.expect(userNameProblem(name), Icon::Error);
        click(window, u"按钮_登陆"_s);
        QVERIFY(home.dialogs.done());
        QCOMPARE(loggedIn.count(), 0);
        QVERIFY(!window.closed());
        QCOMPARE(userFilesThere(home, name), before);
        // system.sdt stays the only entry of the database folder, and no config is written, so
        // nothing was created for the refused name.
        QCOMPARE(QDir(home.context.databaseDir())
                     .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{u"system.sdt"_s});
        QVERIFY(!Files::fileExists(home.context.configPath()));
    }

    // The store closed behind the window's back (after the list was filled) opens again.
    void loginOpensTheStoreItself()
    {
        TestHome home;
        prepareUsers(home, threeUsers);
        Held window(new LoginWindow(home.context));
        QSignalSpy loggedIn(window.get(), &LoginWindow::loggedIn);
        // Closed after the list was filled, so the login itself must reopen the store.
        home.database.closeAll();
        logIn(window, 1, u"Secret"_s);
        QVERIFY(home.dialogs.shown().isEmpty());
        QCOMPARE(loggedInUser(loggedIn), u"Bob"_s);
    }

    // A second program logged in as Bob: Bob is told and nothing else happens, another user
    // logs in; once that program is gone, crashed even, Bob logs in here.
    void oneUserLogsInOnlyOnce()
    {
        TestHome home;
        prepareUsers(home, threeUsers);
        home.database.closeAll();
        // The child has its own TableDatabase but the same program directory. Its session is
        // allocated on the heap and never freed, so whatever the login holds stays held while the
        // child waits.
        OtherProgram other([&home] {
            TableDatabase database;
            AppContext context{database,   home.textFiles, home.dialogs,
                               home.clock, home.skin,      home.context.programDirectory};
            // Kept for as long as the program runs, as the main window keeps its session.
            const auto *login =
                new Result<UserSession>(UserAccounts(context).logIn(u"Bob"_s, u"Secret"_s));
            return bool(*login);
        });
        QVERIFY(other.started());

        Held window(new LoginWindow(home.context));
        QSignalSpy loggedIn(window.get(), &LoginWindow::loggedIn);
        window->show();
        // A snapshot to show that the refused login adds or removes nothing in the database
        // folder.
        const QStringList databaseFolder = filesIn(home.context.databaseDir());
        home.dialogs.expect(u"该用户已经在另一个窗口中登录。"_s, Icon::Error);
        logIn(window, 1, u"Secret"_s);
        QVERIFY(home.dialogs.done());
        QCOMPARE(loggedIn.count(), 0);
        QVERIFY(!window.closed());
        // The password is kept so the user can simply try again.
        QCOMPARE(passwordBox(window)->text(), u"Secret"_s);
        QVERIFY(home.database.isFileOpen(home.context.userStorePath()));
        QVERIFY(!Files::fileExists(home.context.configPath()));
        QCOMPARE(filesIn(home.context.databaseDir()), databaseFolder);

        // Killed without any of its own clean-up, so the successful retry shows that the block
        // ends with the process itself.
        other.crash();
        logIn(window, 1, u"Secret"_s);
        // No new message is scripted, so the retry must pass silently.
        QVERIFY(home.dialogs.done());
        QCOMPARE(loggedInUser(loggedIn), u"Bob"_s);
    }

    void passwordBoxMasksAndLimits()
    {
        TestHome home;
        prepareUsers(home, threeUsers);
        Held window(new LoginWindow(home.context));
        QLineEdit *box = passwordBox(window);
        box->setText(u"abc"_s);
        // Each character shows as one '*'; a text longer than 16 characters is cut to its first
        // 16.
        QCOMPARE(box->displayText(), u"***"_s);
        box->setText(u"12345678901234567890"_s);
        QCOMPARE(box->text(), u"1234567890123456"_s);
    }

    void selectingAnotherNameClearsThePassword()
    {
        TestHome home;
        prepareUsers(home, threeUsers);
        Held window(new LoginWindow(home.context));
        window->show();
        passwordBox(window)->setText(u"typed"_s);
        // A change made in code clears the password as well.
        userList(window)->setCurrentIndex(2);
        QCOMPARE(passwordBox(window)->text(), QString());

        // Through the user's own pick in the drop-down as well.
        passwordBox(window)->setText(u"typed"_s);
        userList(window)->setFocus();
        // Key_Up moves from index 2 to 1 through the combo box's own key handling.
        QTest::keyClick(userList(window), Qt::Key_Up);
        QCOMPARE(userList(window)->currentIndex(), 1);
        QCOMPARE(passwordBox(window)->text(), QString());
    }

    void cancelAsksTheProgramToEnd()
    {
        TestHome home;
        prepareUsers(home, threeUsers);
        Held window(new LoginWindow(home.context));
        QSignalSpy quit(window.get(), &LoginWindow::quitRequested);
        QSignalSpy loggedIn(window.get(), &LoginWindow::loggedIn);
        window->show();
        click(window, u"按钮_取消"_s);
        // Cancel asks the program to end exactly once, logs nobody in and shows no message.
        QCOMPARE(quit.count(), 1);
        QCOMPARE(loggedIn.count(), 0);
        QTRY_VERIFY(!window.get());
        QVERIFY(home.dialogs.shown().isEmpty());
    }
};

ORDANU_GUI_TEST_MAIN(LoginWindowTest)

#include "test_loginwindow.moc"
