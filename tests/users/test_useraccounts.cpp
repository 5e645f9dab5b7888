/*
 * Tests UserAccounts on a real user store and real files in a throwaway TestHome that prepareUsers
 * seeds with users. Each slot builds its own home, so nothing carries over from one test to the
 * next. The tests call check, exists, add, changePassword, logIn and remove, and compare the
 * Problem code, error text and usersChanged flag of each Outcome. They then read back the stored
 * names and the Database folder's files to see what was really written. The _data slots feed one
 * test body with rows of typed input.
 */
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <optional>

#include "ledger/ledgerstore.h"
#include "ledger/userfiles.h"
#include "platform/files.h"
#include "platform/tabledatabase.h"
#include "users/useraccounts.h"

#include "userfixture.h"

using namespace Qt::StringLiterals;
using Problem = UserAccounts::Problem;
// Registering Problem as a metatype lets addColumn<Problem> and QFETCH carry the enum through data
// rows.
Q_DECLARE_METATYPE(UserAccounts::Problem)

namespace {

// "Bob" is capitalised so that rows can show that the lower-case "bob" is a different, unknown
// name.
const QList<std::pair<QString, QString>> twoUsers = {{u"alice"_s, u"pw-a"_s},
                                                     {u"Bob"_s, u"Secret"_s}};

} // namespace

// The user management's work without its window, on a real store and real files.
class UserAccountsTest : public QObject
{
    Q_OBJECT

private slots:
    void check_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<Problem>("result");
        // The rows show that a password must match exactly, in case and blanks, that another
        // user's password is refused, and that a name in another case counts as unknown rather
        // than as a wrong password.
        QTest::newRow("right") << u"Bob"_s << u"Secret"_s << Problem::None;
        QTest::newRow("other case") << u"Bob"_s << u"secret"_s << Problem::WrongPassword;
        QTest::newRow("trailing blank") << u"Bob"_s << u"Secret "_s << Problem::WrongPassword;
        QTest::newRow("another user's") << u"Bob"_s << u"pw-a"_s << Problem::WrongPassword;
        QTest::newRow("name in other case") << u"bob"_s << u"Secret"_s << Problem::UnknownUser;
    }
    void check()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(Problem, result);
        TestHome home;
        prepareUsers(home, twoUsers);
        UserAccounts accounts(home.context);
        QCOMPARE(accounts.check(name, password).code<Problem>(), result);
        // exists is expected false only for UnknownUser; for example "Bob" with "secret" gives
        // WrongPassword, so exists("Bob") must be true.
        QCOMPARE(accounts.exists(name), result != Problem::UnknownUser);
    }

    void addStoresTheUserAndWritesTheLedger()
    {
        TestHome home;
        prepareUsers(home, twoUsers);
        UserAccounts accounts(home.context);
        // A non-Latin name and a password with a blank inside show that add accepts such
        // characters.
        QVERIFY(accounts.add(u"张三"_s, u"新 密码"_s));
        // The new user is appended after the seeded ones, in store order.
        QCOMPARE(storedNames(home), (QStringList{u"alice"_s, u"Bob"_s, u"张三"_s}));
        QVERIFY(accounts.check(u"张三"_s, u"新 密码"_s));

        // The path comes from UserFiles::of, the same rule the accounts use, and opening it under
        // LedgerStore::password for the name proves the ledger was created with that password and
        // holds no records.
        const QString ledger = UserFiles::of(home.context.databaseDir(), u"张三"_s).ledger;
        QVERIFY(home.database.open(ledger, u"check"_s, LedgerStore::password(u"张三"_s)));
        QCOMPARE(home.database.recordCount(), 0);
        home.database.close(u"check"_s);
    }

    // The user is stored before the ledger is written: a failed ledger is told, and the
    // user list must follow all the same.
    void addTellsWhenTheLedgerCannotBeWritten()
    {
        TestHome home;
        prepareUsers(home, twoUsers);
        // A directory at the ledger path makes creating the ledger fail while the user store can
        // still be written.
        QVERIFY(QDir().mkdir(UserFiles::of(home.context.databaseDir(), u"carol"_s).ledger));
        const Outcome added = UserAccounts(home.context).add(u"carol"_s, u"p"_s);
        // PartlyDone means the user was stored but the ledger was not: usersChanged is still true
        // so that a caller refreshes its list, and the error carries the ledger's message.
        QCOMPARE(added.code<Problem>(), Problem::PartlyDone);
        QVERIFY(UserAccounts::usersChanged(added));
        QVERIFY(!added.error().isEmpty());
        QCOMPARE(storedNames(home), (QStringList{u"alice"_s, u"Bob"_s, u"carol"_s}));
    }

    // Checked in this order; each refusal leaves every password as it was.
    void changePassword_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("typed"); // old, new, repeated
        QTest::addColumn<Problem>("problem");
        // Each row passes every check of the rows before it. For example, in "then a new one" the
        // name and old password are right and the new one is empty, so NoNewPassword is reported
        // even though the repeat "y" differs.
        QTest::newRow("changed") << u"Bob"_s << QStringList{u"Secret"_s, u"neu"_s, u"neu"_s}
                                 << Problem::None;
        QTest::newRow("unknown user first")
            << u"bob"_s << QStringList{u"x"_s, QString(), u"y"_s} << Problem::UnknownUser;
        QTest::newRow("then the old password")
            << u"Bob"_s << QStringList{u"secret"_s, QString(), u"y"_s} << Problem::WrongPassword;
        QTest::newRow("then a new one")
            << u"Bob"_s << QStringList{u"Secret"_s, QString(), u"y"_s} << Problem::NoNewPassword;
        QTest::newRow("repeated in other case")
            << u"Bob"_s << QStringList{u"Secret"_s, u"neu"_s, u"Neu"_s} << Problem::PasswordsDiffer;
    }
    void changePassword()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, typed);
        QFETCH(Problem, problem);
        TestHome home;
        prepareUsers(home, twoUsers);
        UserAccounts accounts(home.context);
        // typed holds the old, new and repeated passwords in that order.
        const Outcome answer = accounts.changePassword(name, typed[0], typed[1], typed[2]);
        QCOMPARE(answer.code<Problem>(), problem);
        // None of these refusals carries a message; the Problem code alone tells what went wrong.
        QCOMPARE(answer.error(), QString());
        const bool changed = problem == Problem::None;
        // Bob's password is "neu" only after a successful change and is otherwise still "Secret";
        // alice's is never touched.
        QCOMPARE(bool(accounts.check(u"Bob"_s, u"neu"_s)), changed);
        QCOMPARE(bool(accounts.check(u"Bob"_s, u"Secret"_s)), !changed);
        QVERIFY(accounts.check(u"alice"_s, u"pw-a"_s));
    }

    // The lock lasts as long as the session or a copy of it: a logout lets the user in again.
    // Meanwhile the user cannot be deleted either.
    void loginLastsAsLongAsTheSession()
    {
        TestHome home;
        prepareUsers(home, twoUsers);
        UserAccounts accounts(home.context);
        // The copy outlives the block below, so once the original Result is gone the copy alone
        // keeps Bob locked.
        std::optional<UserSession> copy;
        {
            const Result<UserSession> login = accounts.logIn(u"Bob"_s, u"Secret"_s);
            QVERIFY(login);
            QCOMPARE(login->userName(), u"Bob"_s);
            copy = *login;
        }
        // Refused because the copy made inside the block is still alive.
        const Result<UserSession> refused = accounts.logIn(u"Bob"_s, u"Secret"_s);
        QCOMPARE(refused.outcome().code<Problem>(), Problem::LoggedInElsewhere);
        QCOMPARE(refused.error(), u"该用户已经在另一个窗口中登录。"_s);
        // The lock is per user, so alice can still log in; her session is a temporary, so her lock
        // ends with this statement.
        QVERIFY(accounts.logIn(u"alice"_s, u"pw-a"_s));
        // Removing a logged-in user is refused, and usersChanged stays false because the store
        // keeps both names.
        const Outcome removal = accounts.remove(u"Bob"_s);
        QVERIFY(!UserAccounts::usersChanged(removal));
        QCOMPARE(removal.error(), u"该用户已经在另一个窗口中登录，不能删除。"_s);
        QCOMPARE(storedNames(home), (QStringList{u"alice"_s, u"Bob"_s}));
        // Dropping the last copy ends Bob's session, which frees the lock for the next login.
        copy.reset();
        QVERIFY(accounts.logIn(u"Bob"_s, u"Secret"_s));
    }

    void removeTakesTheRecordAndTheFiles()
    {
        TestHome home;
        // Both "Bob" and "bob" exist with files, so removing "Bob" must leave bob's files, which
        // shows that file selection is case-sensitive.
        prepareUsers(home, {{u"alice"_s, u"pw-a"_s}, {u"Bob"_s, u"Secret"_s}, {u"bob"_s, u"s"_s}});
        for (const QString &name : {u"alice"_s, u"Bob"_s, u"bob"_s})
            createUserFiles(home, name);
        QVERIFY(UserAccounts(home.context).remove(u"Bob"_s));
        QCOMPARE(storedNames(home), (QStringList{u"alice"_s, u"bob"_s}));
        // Only Bob's ledger and his two item lists are gone; system.sdt is the user store.
        QCOMPARE(filesIn(home.context.databaseDir()),
                 (QStringList{u"alice.men"_s, u"alice_支出项目.txt"_s, u"alice_收入项目.txt"_s,
                              u"bob.men"_s, u"bob_支出项目.txt"_s, u"bob_收入项目.txt"_s,
                              u"system.sdt"_s}));
    }

    // A store edited by hand can hold a name that points out of the Database folder. Deleting
    // that user removes the record and never a file the name points at.
    void removeTouchesNoFileOfAnUnusableName()
    {
        TestHome home;
        // "../x" resolves into the home folder, one level above Database, and the QCOMPARE checks
        // this so that the files written next really lie outside Database.
        prepareUsers(home, {{u"../x"_s, u"p"_s}, {u"alice"_s, u"pw-a"_s}});
        const UserFiles outside = UserFiles::of(home.context.databaseDir(), u"../x"_s);
        QCOMPARE(QFileInfo(outside.ledger).absolutePath(), QDir(home.path()).absolutePath());
        for (const QString &path : {outside.ledger, outside.expenseItems, outside.incomeItems})
            QVERIFY(Files::writeAll(path, "keep"));

        // The removal succeeds and takes the record, while the three outside files keep their
        // "keep" content.
        QVERIFY(UserAccounts(home.context).remove(u"../x"_s));
        QCOMPARE(storedNames(home), QStringList{u"alice"_s});
        for (const QString &path : {outside.ledger, outside.expenseItems, outside.incomeItems})
            QCOMPARE(Files::readAll(path), QByteArray("keep"));
    }
};

// No window is shown, so a GUI-less main is enough.
QTEST_GUILESS_MAIN(UserAccountsTest)

#include "test_useraccounts.moc"
