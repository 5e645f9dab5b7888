/*
 * Tests UserManagementWindow, and its use from LoginWindow, by filling widgets found by object
 * name and clicking their buttons. Message boxes go through home.dialogs: expect lists the
 * message, icon and answer to give beforehand, and done reports afterwards whether all of them
 * were shown. After each action the store is read back (storedNames, storeContents, passwordIs)
 * and the Database folder is listed, so the tests see what was written and not just what was said.
 * Tabs are indexed 0 for adding, 1 for changing a password and 2 for deleting, matching tabEdits
 * and tabLists. After a success the tests wait until window.get() is null.
 */
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>

#include <functional>

#include "ledger/ledgerstore.h"
#include "platform/databaseuse.h"
#include "platform/tabledatabase.h"
#include "users/loginwindow.h"
#include "users/usermanagementwindow.h"
#include "users/username.h"

#include "guitestmain.h"
#include "userfixture.h"

using namespace Qt::StringLiterals;
using Icon = Dialogs::Icon;
using Answer = Dialogs::Answer;

namespace {

const QList<std::pair<QString, QString>> twoUsers = {{u"alice"_s, u"pw-a"_s},
                                                     {u"Bob"_s, u"Secret"_s}};

// The edit boxes of each tab in the order they are filled, and the tab's user list.
const QList<QStringList> tabEdits = {
    {u"编辑框_新_用户"_s, u"编辑框_新_密1"_s, u"编辑框_新_密2"_s},
    {u"编辑框_修_旧密码"_s, u"编辑框_修_新密码1"_s, u"编辑框_修_新密码2"_s},
    {u"编辑框_删_密"_s}};
// The add tab has no user list, so its entry is empty and fill skips picking a user there.
const QStringList tabLists = {QString(), u"组合框_修_用户"_s, u"组合框_删_用户"_s};

using ManagementWindow = Held<UserManagementWindow>;

// Converts a brace list of string views into a QStringList, so that data rows can write u""
// literals without _s.
QStringList texts(std::initializer_list<QStringView> views)
{
    QStringList list;
    for (QStringView view : views)
        list.append(view.toString());
    return list;
}

// Looks up the button by object name through control and clicks it.
void click(QWidget *window, const QString &button)
{
    control<QPushButton>(window, button)->click();
}

UserManagementWindow *openWindow(TestHome &home)
{
    // Opened on its own here, without the login window; only throughLoginWindow opens it modally.
    auto *window = new UserManagementWindow(home.context);
    window->show();
    return window;
}

// Clicks the login window's 按钮_用户 and runs `action` on the user management window while
// it is open modally over the login window.
void throughLoginWindow(LoginWindow *login,
                        const std::function<void(UserManagementWindow *)> &action)
{
    bool ran = false;
    // The click below does not return until the modal window is done, so the checks and the action
    // are queued to run from inside that window's event loop, waiting until it is the active modal
    // widget.
    QTimer::singleShot(0, login, [&] {
        QTRY_VERIFY(qobject_cast<UserManagementWindow *>(QApplication::activeModalWidget()));
        auto *window = qobject_cast<UserManagementWindow *>(QApplication::activeModalWidget());
        QCOMPARE(window->parentWidget(), login);
        QVERIFY(window->isModal());
        ran = true;
        action(window);
    });
    click(login, u"按钮_用户"_s);
    QVERIFY(ran);
}

QComboBox *list(QWidget *window, int tab)
{
    return control<QComboBox>(window, tabLists[tab]);
}

// Brings the tab to the front, picks the user and types the texts into its boxes.
void fill(QWidget *window, int tab, int user, const QStringList &typed)
{
    // user -1 leaves the list without a selection, which the "no user" rows need.
    control<QTabWidget>(window, u"选择夹1"_s)->setCurrentIndex(tab);
    if (!tabLists[tab].isEmpty())
        list(window, tab)->setCurrentIndex(user);
    // typed may be shorter than the tab's list of boxes; only the first typed.size() boxes are
    // set.
    for (int i = 0; i < typed.size(); ++i)
        control<QLineEdit>(window, tabEdits[tab][i])->setText(typed[i]);
}

QStringList typedIn(QWidget *window, int tab)
{
    QStringList typed;
    // Reads back every box of the tab in fill order, so that rows can see which boxes a refusal
    // cleared.
    for (const QString &name : tabEdits[tab])
        typed.append(control<QLineEdit>(window, name)->text());
    return typed;
}

void confirm(QWidget *window)
{
    click(window, u"按钮_确定"_s);
}

// Every record as stored (name and password hash): unchanged only if nothing was written.
QStringList storeContents(TestHome &home)
{
    QStringList records;
    // An empty list comes back when the store cannot be opened.
    if (!UserStore(home.context).open())
        return records;
    const DatabaseUse store(home.database, UserStore::alias);
    // Records are numbered from 1 up to recordCount and are read under UserStore::alias.
    for (int i = 1; i <= home.database.recordCount(); ++i) {
        home.database.goTo(i);
        records.append(home.database.read(UserStore::nameField).toString() + u'|' +
                       home.database.read(UserStore::passwordField).toString());
    }
    return records;
}

bool passwordIs(TestHome &home, const QString &name, const QString &password)
{
    UserStore store(home.context);
    // True only if the store opens, the name is found and the password matches the found record.
    return store.open() && store.find(name) && store.passwordMatches(password);
}

} // namespace

class UserManagementTest : public QObject
{
    Q_OBJECT

private slots:
    // Both user lists hold the stored names in store order with nothing selected, and no message
    // is shown.
    void fillsBothListsWithoutSelection()
    {
        TestHome home;
        prepareUsers(home, twoUsers);
        ManagementWindow window(openWindow(home));
        QCOMPARE(window->windowTitle(), u"用户管理"_s);
        for (int tab : {1, 2}) {
            QCOMPARE(list(window, tab)->count(), 2);
            QCOMPARE(list(window, tab)->itemText(1), u"Bob"_s);
            QCOMPARE(list(window, tab)->currentIndex(), -1);
        }
        QVERIFY(home.dialogs.shown().isEmpty());
    }

    void validation_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("user");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("bobRemovedMeanwhile");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus"); // empty: focus stays where it was
        QTest::addColumn<QStringList>("after");

        const QString noName = u"请输入新增加的用户名！"_s;
        const QString noPassword = u"请输入密码！！"_s;
        const QString mismatch = u"两次密码输入不一致！请重新输入！！"_s;
        const QString oldWrong = u"原始密码验证失败！！"_s;
        const QString name = u"编辑框_新_用户"_s;
        const QString first = u"编辑框_新_密1"_s;
        using Texts = std::initializer_list<QStringView>;
        // bobRemoved defaults to false; only the "user gone" rows set it.
        auto row = [](const QString &title, int tab, int user, Texts typed, const QString &message,
                      const QString &focus, Texts after, bool bobRemoved = false) {
            QTest::newRow(qPrintable(title))
                << tab << user << texts(typed) << bobRemoved << message << focus << texts(after);
        };

        // The name is checked first: even with passwords typed, an empty name is reported and
        // nothing is cleared.
        row(u"add: nothing typed"_s, 0, 0, {u"", u"", u""}, noName, name, {u"", u"", u""});
        row(u"add: name before passwords"_s, 0, 0, {u"", u"p", u"q"}, noName, name,
            {u"", u"p", u"q"});
        // The full set of refused names is the name check's own test; here the window's part:
        // the message, the name checked before the passwords, nothing stored.
        for (const QString &unsafe : {u"../a"_s, u"a\\b"_s, u".."_s, u"a\tb"_s}) {
            // Guards that each name really is refused; the expected message is the name check's
            // own text.
            QVERIFY(!userNameProblem(unsafe).isEmpty());
            row(u"add: refused name "_s + unsafe, 0, 0, {unsafe, u"", u""}, userNameProblem(unsafe),
                name, {unsafe, u"", u""});
        }
        row(u"add: empty password"_s, 0, 0, {u"new", u"", u"q"}, noPassword, first,
            {u"new", u"", u"q"});
        // A mismatch clears both password boxes but keeps the name, and focus moves to the first
        // password box.
        row(u"add: repeat differs"_s, 0, 0, {u"new", u"ab", u"abc"}, mismatch, first,
            {u"new", u"", u""});
        row(u"add: repeat differs in case"_s, 0, 0, {u"new", u"ab", u"AB"}, mismatch, first,
            {u"new", u"", u""});
        // "alice" already exists, but the mismatch is reported first.
        row(u"add: mismatch before existing name"_s, 0, 0, {u"alice", u"a", u"b"}, mismatch, first,
            {u"alice", u"", u""});
        // An existing name clears all three boxes and puts focus on the name box.
        row(u"add: existing name"_s, 0, 0, {u"Bob", u"x", u"x"},
            u"存在相同的用户名！！请重新输入！！"_s, name, {u"", u"", u""});

        const QString old = u"编辑框_修_旧密码"_s;
        const QString new1 = u"编辑框_修_新密码1"_s;
        // With no user picked, focus goes to the user list and the typed texts stay.
        row(u"change: no user"_s, 1, -1, {u"Secret", u"n", u"n"}, u"请选择需要修改的用户！"_s,
            u"组合框_修_用户"_s, {u"Secret", u"n", u"n"});
        // Bob is still listed because he is removed only after the window filled its lists; the
        // message leaves focus where it was.
        row(u"change: user gone"_s, 1, 1, {u"Secret", u"n", u"n"}, u"找不到该用户名！！"_s,
            QString(), {u"Secret", u"n", u"n"}, true);
        row(u"change: old in other case"_s, 1, 1, {u"secret", u"n", u"n"}, oldWrong, old,
            {u"", u"n", u"n"});
        row(u"change: other user's password"_s, 1, 1, {u"pw-a", u"n", u"n"}, oldWrong, old,
            {u"", u"n", u"n"});
        // The old password is checked before the new one: "Secret " with an empty new password
        // gets the old-password message.
        row(u"change: old before empty new"_s, 1, 1, {u"Secret ", u"", u""}, oldWrong, old,
            {u"", u"", u""});
        row(u"change: empty new"_s, 1, 1, {u"Secret", u"", u"n"}, u"请输入新密码！！"_s, new1,
            {u"Secret", u"", u"n"});
        row(u"change: repeat differs"_s, 1, 1, {u"Secret", u"n", u"m"}, mismatch, new1,
            {u"Secret", u"", u""});

        const QString deletePassword = u"编辑框_删_密"_s;
        row(u"delete: no user"_s, 2, -1, {u"Secret"}, u"请选择需要删除的用户！"_s,
            u"组合框_删_用户"_s, {u"Secret"});
        row(u"delete: user gone"_s, 2, 1, {u"Secret"}, u"找不到该用户！！"_s, QString(),
            {u"Secret"}, true);
        // A wrong or empty password on the delete tab gets the same message as a wrong old
        // password, and the box is cleared.
        row(u"delete: wrong password"_s, 2, 1, {u"Secret1"}, oldWrong, deletePassword, {u""});
        row(u"delete: empty password"_s, 2, 1, {u""}, oldWrong, deletePassword, {u""});
    }
    void validation()
    {
        QFETCH(int, tab);
        QFETCH(int, user);
        QFETCH(QStringList, texts);
        QFETCH(bool, bobRemovedMeanwhile);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QStringList, after);
        QVERIFY(!message.isEmpty());

        TestHome home;
        prepareUsers(home, twoUsers);
        ManagementWindow window(openWindow(home));
        // Bob is deleted after the window filled its lists, so the list still shows him while the
        // store no longer has him.
        if (bobRemovedMeanwhile) {
            UserStore store(home.context);
            QVERIFY(store.find(u"Bob"_s) && store.deleteCurrent());
        }
        // The snapshot is taken after that deletion, so only the effect of the confirm click is
        // compared.
        const QStringList storedBefore = storeContents(home);
        fill(window, tab, user, texts);
        // Focus is parked on the cancel button so that a refusal which moves no focus can be told
        // apart from one that does.
        QWidget *focusBefore = control(window, u"按钮_取消"_s);
        focusBefore->setFocus();

        // Expected before the click, because the message box appears during it.
        home.dialogs.expect(message, Icon::Error);
        confirm(window);
        QVERIFY(home.dialogs.done());

        QCOMPARE(typedIn(window, tab), after);
        QCOMPARE(window->focusWidget(), focus.isEmpty() ? focusBefore : control(window, focus));
        QVERIFY(!window.closed());
        QCOMPARE(storeContents(home), storedBefore);
        // Nothing was written beside the store, not even below a refused name.
        QCOMPARE(filesIn(home.context.databaseDir()), QStringList{u"system.sdt"_s});
        QCOMPARE(filesIn(home.path()), QStringList{u"Database"_s});
    }

    void addUser_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << u"carol"_s << u"pw c"_s;
        // "Alice" is accepted although "alice" exists, so names are compared case-sensitively, and
        // the same password may be reused.
        QTest::newRow("differs from alice in case only") << u"Alice"_s << u"pw-a"_s;
        // The longest name and password the rows use, sixteen characters each.
        QTest::newRow("chinese, full length")
            << u"张三李四王五赵六孙七周八吴九郑十"_s << u"1234567890123456"_s;
        QTest::newRow("one character each") << u"z"_s << u"1"_s;
    }
    void addUser()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        TestHome home;
        prepareUsers(home, twoUsers);
        ManagementWindow window(openWindow(home));
        QSignalSpy usersChanged(window.get(), &UserManagementWindow::usersChanged);
        fill(window, 0, 0, {name, password, password});

        home.dialogs.expect(u"用户名和密码创建成功！"_s, Icon::Information);
        confirm(window);
        QVERIFY(home.dialogs.done());
        // After the success message the window goes away, and the test waits until the held
        // pointer is null.
        QTRY_VERIFY(!window.get());

        QCOMPARE(storedNames(home), (QStringList{u"alice"_s, u"Bob"_s, name}));
        QVERIFY(passwordIs(home, name, password));
        QVERIFY(passwordIs(home, u"alice"_s, u"pw-a"_s));

        // An empty ledger under the user's own password.
        const QString ledger = home.context.databaseDir() + name + u".men"_s;
        QVERIFY(home.database.open(ledger, u"check"_s, LedgerStore::password(name)));
        QCOMPARE(home.database.recordCount(), 0);
        // The category field at position 2 shows the ledger has the ledger layout.
        QCOMPARE(home.database.fieldName(2), LedgerStore::categoryField);
        home.database.close(u"check"_s);
        // Any other password fails to open it.
        QVERIFY(!home.database.open(ledger, u"check"_s, u"quilt4862"_s));
        QCOMPARE(usersChanged.count(), 1);
    }

    // The user is stored before the ledger is written: a ledger that cannot be written is told,
    // and the opener's list follows the store all the same.
    void addWithALedgerThatCannotBeWritten()
    {
        TestHome home;
        prepareUsers(home, twoUsers);
        const QString ledger = home.context.databaseDir() + u"carol.men"_s;
        // A directory at the ledger path makes creating it fail; the probe fails the same way, and
        // its lastError is the exact message the window must show.
        QVERIFY(QDir().mkdir(ledger));
        TableDatabase probe;
        QVERIFY(!probe.create(ledger, LedgerStore::fields(), u"x"_s));
        ManagementWindow window(openWindow(home));
        QSignalSpy usersChanged(window.get(), &UserManagementWindow::usersChanged);
        fill(window, 0, 0, {u"carol"_s, u"p"_s, u"p"_s});

        home.dialogs.expect(probe.lastError(), Icon::Error);
        confirm(window);
        QVERIFY(home.dialogs.done());
        QTRY_VERIFY(!window.get());
        // usersChanged is still emitted once, because carol was stored.
        QCOMPARE(usersChanged.count(), 1);
        QCOMPARE(storedNames(home), (QStringList{u"alice"_s, u"Bob"_s, u"carol"_s}));
    }

    void changePassword()
    {
        TestHome home;
        prepareUsers(home, twoUsers);
        ManagementWindow window(openWindow(home));
        QSignalSpy usersChanged(window.get(), &UserManagementWindow::usersChanged);
        fill(window, 1, 1, {u"Secret"_s, u"新 密码"_s, u"新 密码"_s});

        home.dialogs.expect(u"密码修改成功！"_s, Icon::Information);
        confirm(window);
        QVERIFY(home.dialogs.done());
        QTRY_VERIFY(!window.get());

        QVERIFY(passwordIs(home, u"Bob"_s, u"新 密码"_s));
        QVERIFY(!passwordIs(home, u"Bob"_s, u"Secret"_s));
        QVERIFY(passwordIs(home, u"alice"_s, u"pw-a"_s));
        // Names did not change, so the login list keeps its choice.
        QCOMPARE(usersChanged.count(), 0);
    }

    void deleteUser_data()
    {
        QTest::addColumn<bool>("withFiles");
        QTest::newRow("with ledger and item lists") << true;
        // A ledger already gone (removed by hand) leaves nothing to fail on.
        QTest::newRow("ledger already gone") << false;
    }
    void deleteUser()
    {
        QFETCH(bool, withFiles);
        TestHome home;
        // "Bob" and "bob" both exist, so only files named exactly "Bob" may go.
        prepareUsers(home, {{u"alice"_s, u"pw-a"_s}, {u"Bob"_s, u"Secret"_s}, {u"bob"_s, u"s"_s}});
        createUserFiles(home, u"alice"_s);
        createUserFiles(home, u"bob"_s);
        if (withFiles)
            createUserFiles(home, u"Bob"_s);
        else
            QVERIFY(Files::writeAll(home.context.databaseDir() + u"Bob_支出项目.txt"_s, "c"));
        ManagementWindow window(openWindow(home));
        QSignalSpy usersChanged(window.get(), &UserManagementWindow::usersChanged);
        fill(window, 2, 1, {u"Secret"_s});

        // The question is answered with Ok, and the success notice follows with a warning icon.
        home.dialogs.expect(u"删除用户将丢失所有数据！！确认删除吗？"_s, Icon::Question,
                            Answer::Ok);
        home.dialogs.expect(u"该用户已被成功删除！"_s, Icon::Warning);
        confirm(window);
        QVERIFY(home.dialogs.done());
        // The first dialog shown is the question, and it offers OK and Cancel.
        QCOMPARE(home.dialogs.shown().first().buttons, Dialogs::Buttons::OkCancel);
        QTRY_VERIFY(!window.get());

        QCOMPARE(storedNames(home), (QStringList{u"alice"_s, u"bob"_s}));
        QCOMPARE(filesIn(home.context.databaseDir()),
                 (QStringList{u"alice.men"_s, u"alice_支出项目.txt"_s, u"alice_收入项目.txt"_s,
                              u"bob.men"_s, u"bob_支出项目.txt"_s, u"bob_收入项目.txt"_s,
                              u"system.sdt"_s}));
        QCOMPARE(usersChanged.count(), 1);
    }

    // The login window refills its list when told; with the last user gone it says so.
    void deletingTheLastUserEmptiesTheLoginList()
    {
        TestHome home;
        prepareUsers(home, {{u"alice"_s, u"pw-a"_s}});
        createUserFiles(home, u"alice"_s);
        Held login(new LoginWindow(home.context));
        login->show();
        QComboBox *loginList = control<QComboBox>(login, u"组合框_用户名"_s);
        QCOMPARE(loginList->count(), 1);

        // Deletes alice in the management window opened modally from the login window.
        throughLoginWindow(login, [&](UserManagementWindow *window) {
            fill(window, 2, 0, {u"pw-a"_s});
            home.dialogs.expect(u"删除用户将丢失所有数据！！确认删除吗？"_s, Icon::Question,
                                Answer::Ok);
            home.dialogs.expect(u"该用户已被成功删除！"_s, Icon::Warning);
            // The third message comes from the login window, which refills its list and finds no
            // user.
            home.dialogs.expect(u"没有用户，请添加用户！！"_s, Icon::Warning);
            confirm(window);
        });
        QVERIFY(home.dialogs.done());
        QCOMPARE(storedNames(home), QStringList());
        QCOMPARE(filesIn(home.context.databaseDir()), QStringList{u"system.sdt"_s});
        QCOMPARE(loginList->count(), 0);
    }

    void cancellingTheDeleteQuestionKeepsEverything()
    {
        TestHome home;
        prepareUsers(home, twoUsers);
        createUserFiles(home, u"Bob"_s);
        const QStringList filesBefore = filesIn(home.context.databaseDir());
        ManagementWindow window(openWindow(home));
        fill(window, 2, 1, {u"Secret"_s});

        home.dialogs.expect(u"删除用户将丢失所有数据！！确认删除吗？"_s, Icon::Question,
                            Answer::Cancel);
        confirm(window);
        QVERIFY(home.dialogs.done());

        QVERIFY(!window.closed());
        QCOMPARE(list(window, 2)->currentIndex(), 1);
        QCOMPARE(typedIn(window, 2), QStringList{u"Secret"_s});
        QCOMPARE(storedNames(home), (QStringList{u"alice"_s, u"Bob"_s}));
        QCOMPARE(filesIn(home.context.databaseDir()), filesBefore);
    }

    void cancelButtonClosesWithoutAction()
    {
        TestHome home;
        prepareUsers(home, twoUsers);
        ManagementWindow window(openWindow(home));
        fill(window, 0, 0, {u"carol"_s, u"p"_s, u"p"_s});
        // Cancel closes the window without a message and stores nothing.
        click(window, u"按钮_取消"_s);
        QTRY_VERIFY(!window.get());
        QCOMPARE(storedNames(home), (QStringList{u"alice"_s, u"Bob"_s}));
        QVERIFY(home.dialogs.shown().isEmpty());
    }

    void storeThatCannotBeOpened()
    {
        TestHome home;
        prepareUsers(home, twoUsers);
        spoilUserStore(home);
        ManagementWindow window(openWindow(home));
        QVERIFY(home.dialogs.done());
        // With the store spoiled, both user lists stay empty.
        QCOMPARE(list(window, 1)->count(), 0);
        QCOMPARE(list(window, 2)->count(), 0);
    }

    void storeFileGoneWhileOpen()
    {
        TestHome home;
        prepareUsers(home, twoUsers);
        QVERIFY(Files::remove(home.context.userStorePath()));
        // The missing store file gets the same error twice while the window opens, and both are
        // expected.
        home.dialogs.expect(u"用户配置文件没有找到！！"_s, Icon::Error);
        home.dialogs.expect(u"用户配置文件没有找到！！"_s, Icon::Error);
        ManagementWindow window(openWindow(home));
        QVERIFY(home.dialogs.done());
        QCOMPARE(list(window, 1)->count(), 0);
    }

    // From an empty store to a logged-in new user, through the login window's own button.
    void firstUserThroughTheLoginWindow()
    {
        TestHome home;
        // An empty store makes the login window warn about having no users as soon as it opens.
        prepareUsers(home, {});
        home.dialogs.expect(u"没有用户，请添加用户！！"_s, Icon::Warning);
        Held login(new LoginWindow(home.context));
        login->show();

        QPointer<QDialog> opened;
        throughLoginWindow(login, [&](UserManagementWindow *window) {
            opened = window;
            fill(window, 0, 0, {u"新用户"_s, u"pw"_s, u"pw"_s});
            home.dialogs.expect(u"用户名和密码创建成功！"_s, Icon::Information);
            confirm(window);
        });
        QVERIFY(home.dialogs.done());
        // The management window is gone after the successful add.
        QVERIFY(opened.isNull());

        QComboBox *loginList = control<QComboBox>(login, u"组合框_用户名"_s);
        QCOMPARE(loginList->count(), 1);
        // The new user is listed but not selected.
        QCOMPARE(loginList->currentIndex(), -1);
        loginList->setCurrentIndex(0);
        control<QLineEdit>(login, u"编辑框_密码"_s)->setText(u"pw"_s);
        QSignalSpy loggedIn(login.get(), &LoginWindow::loggedIn);
        // Logging in with the new name and password emits loggedIn once, carrying that name.
        click(login, u"按钮_登陆"_s);
        QCOMPARE(loggedIn.count(), 1);
        QCOMPARE(loggedInUser(loggedIn), u"新用户"_s);
    }
};

ORDANU_GUI_TEST_MAIN(UserManagementTest)

#include "test_usermanagement.moc"
