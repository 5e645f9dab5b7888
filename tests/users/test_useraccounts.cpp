#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "ledger/ledgerstore.h"
#include "ledger/userfiles.h"
#include "platform/files.h"
#include "platform/tabledatabase.h"
#include "users/useraccounts.h"

#include "userfixture.h"

using namespace Qt::StringLiterals;
using Check = UserAccounts::Check;
Q_DECLARE_METATYPE(UserAccounts::Check)

namespace {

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
        QTest::addColumn<Check>("result");
        QTest::newRow("right") << u"Bob"_s << u"Secret"_s << Check::Passed;
        QTest::newRow("other case") << u"Bob"_s << u"secret"_s << Check::WrongPassword;
        QTest::newRow("trailing blank") << u"Bob"_s << u"Secret "_s << Check::WrongPassword;
        QTest::newRow("another user's") << u"Bob"_s << u"pw-a"_s << Check::WrongPassword;
        QTest::newRow("name in other case") << u"bob"_s << u"Secret"_s << Check::UnknownUser;
    }
    void check()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(Check, result);
        TestHome home;
        prepareUsers(home, twoUsers);
        UserAccounts accounts(home.context);
        QCOMPARE(accounts.check(name, password), result);
        QCOMPARE(accounts.exists(name), result != Check::UnknownUser);
    }

    void addStoresTheUserAndWritesTheLedger()
    {
        TestHome home;
        prepareUsers(home, twoUsers);
        UserAccounts accounts(home.context);
        const UserAccounts::Change change = accounts.add(u"张三"_s, u"新 密码"_s);
        QVERIFY(change.usersChanged);
        QCOMPARE(change.error, QString());
        QCOMPARE(home.database.currentAlias(), UserStore::alias);
        QCOMPARE(storedNames(home), (QStringList{u"alice"_s, u"Bob"_s, u"张三"_s}));
        QCOMPARE(accounts.check(u"张三"_s, u"新 密码"_s), Check::Passed);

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
        QVERIFY(QDir().mkdir(UserFiles::of(home.context.databaseDir(), u"carol"_s).ledger));
        const UserAccounts::Change change = UserAccounts(home.context).add(u"carol"_s, u"p"_s);
        QVERIFY(change.usersChanged);
        QVERIFY(!change.error.isEmpty());
        QCOMPARE(home.database.currentAlias(), UserStore::alias);
        QCOMPARE(storedNames(home), (QStringList{u"alice"_s, u"Bob"_s, u"carol"_s}));
    }

    void changePasswordChangesOnlyThatUser()
    {
        TestHome home;
        prepareUsers(home, twoUsers);
        UserAccounts accounts(home.context);
        QCOMPARE(accounts.changePassword(u"Bob"_s, u"neu"_s), QString());
        QCOMPARE(accounts.check(u"Bob"_s, u"neu"_s), Check::Passed);
        QCOMPARE(accounts.check(u"Bob"_s, u"Secret"_s), Check::WrongPassword);
        QCOMPARE(accounts.check(u"alice"_s, u"pw-a"_s), Check::Passed);
    }

    void removeTakesTheRecordAndTheFiles()
    {
        TestHome home;
        prepareUsers(home, {{u"alice"_s, u"pw-a"_s}, {u"Bob"_s, u"Secret"_s}, {u"bob"_s, u"s"_s}});
        for (const QString &name : {u"alice"_s, u"Bob"_s, u"bob"_s})
            createUserFiles(home, name);
        const UserAccounts::Change change = UserAccounts(home.context).remove(u"Bob"_s);
        QVERIFY(change.usersChanged);
        QCOMPARE(change.error, QString());
        QCOMPARE(storedNames(home), (QStringList{u"alice"_s, u"bob"_s}));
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
        prepareUsers(home, {{u"../x"_s, u"p"_s}, {u"alice"_s, u"pw-a"_s}});
        const UserFiles outside = UserFiles::of(home.context.databaseDir(), u"../x"_s);
        QCOMPARE(QFileInfo(outside.ledger).absolutePath(), QDir(home.path()).absolutePath());
        for (const QString &path : {outside.ledger, outside.expenseItems, outside.incomeItems})
            QVERIFY(Files::writeAll(path, "keep"));

        const UserAccounts::Change change = UserAccounts(home.context).remove(u"../x"_s);
        QVERIFY(change.usersChanged);
        QCOMPARE(change.error, QString());
        QCOMPARE(storedNames(home), QStringList{u"alice"_s});
        for (const QString &path : {outside.ledger, outside.expenseItems, outside.incomeItems})
            QCOMPARE(Files::readAll(path), QByteArray("keep"));
    }
};

QTEST_GUILESS_MAIN(UserAccountsTest)

#include "test_useraccounts.moc"
