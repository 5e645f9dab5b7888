#include "files.h"
#include "testhome.h"
#include "users/username.h"
#include "users/userstore.h"

#include <QTest>

using namespace Qt::StringLiterals;

class UserStoreTest : public QObject
{
    Q_OBJECT

    // A store file in the test's Database folder, open and current.
    static void openStore(TestHome &home, UserStore &store)
    {
        QVERIFY(Files::createDirectory(home.context.databaseDir()));
        QVERIFY(UserStore::createEmpty(home.database, home.context.userStorePath()));
        QVERIFY(store.open());
    }

private slots:
    void storeIsProtectedByItsPassword()
    {
        TestHome home;
        UserStore store(home.context);
        openStore(home, store);
        home.database.closeAll();
        QVERIFY(!home.database.open(home.context.userStorePath(), u"x"_s, u"wrong"_s));
        QVERIFY(!home.database.lastError().isEmpty());
        const QByteArray bytes = Files::readAll(home.context.userStorePath());
        QVERIFY(!bytes.startsWith("SQLite format 3"));
    }

    void addFindAndCheckPasswords()
    {
        TestHome home;
        UserStore store(home.context);
        openStore(home, store);
        QCOMPARE(store.names(), QStringList());
        QVERIFY(store.add(u"Ann"_s, u"Pass 1"_s));
        QVERIFY(store.add(u"ann"_s, u"other"_s));
        QCOMPARE(store.names(), (QStringList{u"Ann"_s, u"ann"_s}));

        // Sequence numbers are the count before the append plus one.
        home.database.goTo(2);
        QCOMPARE(home.database.read(1).toInt(), 2);

        // Names differ by case; passwords compare exactly and are not stored as typed.
        QVERIFY(store.find(u"ann"_s));
        QCOMPARE(home.database.currentRecord(), 2);
        QVERIFY(store.passwordMatches(u"other"_s));
        QVERIFY(store.find(u"Ann"_s));
        QCOMPARE(home.database.currentRecord(), 1);
        QVERIFY(store.passwordMatches(u"Pass 1"_s));
        QVERIFY(!store.passwordMatches(u"pass 1"_s));
        QVERIFY(!store.passwordMatches(u"Pass 1 "_s));
        QVERIFY(!store.passwordMatches(QString()));
        QVERIFY(home.database.read(UserStore::passwordField).toString() != u"Pass 1"_s);
        QVERIFY(!store.find(u"ANN"_s));
    }

    void findStartsFromTheFirstRecord()
    {
        TestHome home;
        UserStore store(home.context);
        openStore(home, store);
        for (const QString &name : {u"a"_s, u"b"_s, u"c"_s})
            QVERIFY(store.add(name, u"1"_s));
        QVERIFY(home.database.goTo(3));
        QVERIFY(store.find(u"a"_s));
        QCOMPARE(home.database.currentRecord(), 1);
    }

    void changeAndDeleteUsers()
    {
        TestHome home;
        UserStore store(home.context);
        openStore(home, store);
        for (const QString &name : {u"a"_s, u"b"_s, u"c"_s})
            QVERIFY(store.add(name, u"1"_s));
        QVERIFY(store.find(u"b"_s));
        QVERIFY(store.setPassword(u"new"_s));
        QVERIFY(store.find(u"b"_s));
        QVERIFY(store.passwordMatches(u"new"_s));
        QVERIFY(!store.passwordMatches(u"1"_s));
        QCOMPARE(home.database.read(UserStore::nameField).toString(), u"b"_s);

        QVERIFY(store.find(u"a"_s));
        QVERIFY(store.deleteCurrent());
        QCOMPARE(store.names(), (QStringList{u"b"_s, u"c"_s}));
        // After a deletion the count plus one can repeat a number already used.
        QVERIFY(store.add(u"d"_s, u"1"_s));
        home.database.goTo(3);
        QCOMPARE(home.database.read(1).toInt(), 3);
    }

    void openedStoreIsNotOpenedTwice()
    {
        TestHome home;
        UserStore store(home.context);
        openStore(home, store);
        QVERIFY(store.add(u"a"_s, u"1"_s));
        // Another database current in between: open() only makes the store current again.
        const QString other = home.path(u"other.sdt"_s);
        QVERIFY(home.database.create(other, {{u"x"_s, FieldDefinition::Type::Number, 0, false}},
                                     u"p"_s));
        QVERIFY(home.database.open(other, u"other"_s, u"p"_s));
        QVERIFY(store.open());
        QCOMPARE(home.database.currentAlias(), UserStore::alias);
        QCOMPARE(store.names(), QStringList{u"a"_s});
    }

    void fileUnsafeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("usable");
        QTest::newRow("chinese") << u"张三"_s << true;
        QTest::newRow("latin with blank and dot") << u"Ann B."_s << true;
        QTest::newRow("slash") << u"a/b"_s << false;
        QTest::newRow("backslash") << u"a\\b"_s << false;
        QTest::newRow("colon") << u"c:"_s << false;
        QTest::newRow("star") << u"a*"_s << false;
        QTest::newRow("question") << u"a?"_s << false;
        QTest::newRow("quote") << u"a\"b"_s << false;
        QTest::newRow("angle brackets") << u"<a>"_s << false;
        QTest::newRow("bar") << u"a|b"_s << false;
        QTest::newRow("control character") << u"a\tb"_s << false;
        QTest::newRow("dot") << u"."_s << false;
        QTest::newRow("dots") << u".."_s << false;
    }
    void fileUnsafeNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, usable);
        QCOMPARE(userNameProblem(name).isEmpty(), usable);
    }
};

QTEST_GUILESS_MAIN(UserStoreTest)
#include "test_userstore.moc"
