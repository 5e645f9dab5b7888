/*
 * Checks the guards that switch which database a TableDatabase treats as current and then restore
 * the previous one. Each test works on a TestHome's database, opens files made by databaseFile
 * under short aliases, and reads currentAlias, isOpen, isFileOpen and lastError before, inside and
 * after a guard's scope. A DatabaseUse records the current alias when built, makes its own alias
 * current, and on destruction makes the recorded one current again if it is still open.
 * ScopedDatabase also opens and closes its own file, and openKeepingCurrent opens a file without
 * taking over from the current alias.
 */
#include <QTest>

#include "platform/databaseuse.h"
#include "platform/tabledatabase.h"

#include "testhome.h"

using namespace Qt::StringLiterals;

// The guards that let a caller work on one database and put back the one that was current.
class DatabaseUseTest : public QObject
{
    Q_OBJECT

    // A fresh database file of one number field, at the name inside the home.
    static QString databaseFile(TestHome &home, const QString &name)
    {
        // The file has a single Number field named x and password "p". Every open in this file
        // passes "p", so the row that passes "q" is the only one expected to fail.
        const QString path = home.path(name);
        // qFatal stops the whole run, because no test here can go on without its files.
        if (!home.database.create(path, {{u"x"_s, FieldDefinition::Type::Number, 0, false}},
                                  u"p"_s))
            qFatal("cannot create %s", qPrintable(path));
        return path;
    }

private slots:
    void useMakesCurrentAndPutsBack()
    {
        TestHome home;
        TableDatabase &database = home.database;
        QVERIFY(database.open(databaseFile(home, u"a"_s), u"a"_s, u"p"_s));
        // The database opened last, b, is current after these two opens, and the check after the
        // outer guard relies on that.
        QVERIFY(database.open(databaseFile(home, u"b"_s), u"b"_s, u"p"_s));
        {
            // Built while b is current, so b is what this guard puts back when it ends.
            const DatabaseUse a(database, u"a"_s);
            QVERIFY(a);
            QCOMPARE(database.currentAlias(), u"a"_s);
            {
                // Guards end in reverse order: this inner one restores a, then the outer one
                // restores b.
                const DatabaseUse b(database, u"b"_s);
                QCOMPARE(database.currentAlias(), u"b"_s);
            }
            QCOMPARE(database.currentAlias(), u"a"_s);
        }
        QCOMPARE(database.currentAlias(), u"b"_s);

        {
            // An unknown alias makes the guard false and sets an error that names the alias. It
            // also leaves nothing to restore, so b stays current.
            const DatabaseUse missing(database, u"none"_s);
            QVERIFY(!missing);
            QCOMPARE(database.lastError(), u"没有别名为 none 的数据库"_s);
        }
        QCOMPARE(database.currentAlias(), u"b"_s);

        // Nothing current before: nothing to put back.
        {
            // Closing b leaves nothing current. The guard therefore records no alias, and a is
            // still current after the scope ends.
            QVERIFY(database.close(u"b"_s));
            const DatabaseUse a(database, u"a"_s);
            QVERIFY(a);
        }
        QCOMPARE(database.currentAlias(), u"a"_s);
    }

    // The database to go back to was closed meanwhile: nothing is made current, and the last
    // error stays the one the caller is about to tell.
    void closedPreviousKeepsTheLastError()
    {
        TestHome home;
        TableDatabase &database = home.database;
        QVERIFY(database.open(databaseFile(home, u"a"_s), u"a"_s, u"p"_s));
        QVERIFY(database.open(databaseFile(home, u"b"_s), u"b"_s, u"p"_s));
        // Making a current here means guard b records a as the alias it must restore.
        QVERIFY(database.makeCurrent(u"a"_s));
        QString failure;
        {
            const DatabaseUse b(database, u"b"_s);
            QVERIFY(b);
            // Closing a while the guard lives removes the database the guard would put back.
            QVERIFY(database.close(u"a"_s));
            QVERIFY(!database.isOpen(u"a"_s));
            // The failed open sets lastError. The guard's destructor runs after this, so it must
            // not overwrite that error.
            QVERIFY(!database.open(home.path(u"missing"_s), u"c"_s, u"p"_s));
            failure = database.lastError();
        }
        QVERIFY(!failure.isEmpty());
        QCOMPARE(database.lastError(), failure);
        QVERIFY(database.isOpen(u"b"_s));
        // b stays open after its guard. The check with a null alias backs the claim that nothing
        // was made current.
        QVERIFY(!database.isOpen(QString()));
    }

    void scopedDatabaseLivesAsLongAsTheGuard_data()
    {
        QTest::addColumn<bool>("otherOpen");
        QTest::addColumn<QString>("password");
        // The wrong password row keeps another database open, so restoring is also checked when
        // the scoped open fails.
        QTest::newRow("beside another") << true << u"p"_s;
        QTest::newRow("alone") << false << u"p"_s;
        QTest::newRow("wrong password") << true << u"q"_s;
    }
    void scopedDatabaseLivesAsLongAsTheGuard()
    {
        QFETCH(bool, otherOpen);
        QFETCH(QString, password);
        TestHome home;
        TableDatabase &database = home.database;
        const QString other = databaseFile(home, u"a"_s);
        const QString scoped = databaseFile(home, u"b"_s);
        if (otherOpen)
            QVERIFY(database.open(other, u"a"_s, u"p"_s));
        // Whatever alias is current before the scope, the guard must leave it current afterwards.
        const QString before = database.currentAlias();
        {
            // The guard is true only when the file opened under b. With password "q" it is false,
            // because databaseFile made the file with "p".
            const ScopedDatabase b(database, scoped, u"b"_s, password);
            QCOMPARE(bool(b), password == u"p"_s);
            QCOMPARE(database.isFileOpen(scoped), bool(b));
            if (b)
                QCOMPARE(database.currentAlias(), u"b"_s);
            else
                QVERIFY(!database.lastError().isEmpty());
        }
        // The file is closed when the guard ends, whether or not the open succeeded.
        QVERIFY(!database.isFileOpen(scoped));
        QCOMPARE(database.currentAlias(), before);
    }

    void openKeepingCurrent()
    {
        TestHome home;
        TableDatabase &database = home.database;
        const QString a = databaseFile(home, u"a"_s);
        const QString b = databaseFile(home, u"b"_s);
        // With none current the opened one is, as the engine has it.
        QVERIFY(::openKeepingCurrent(database, a, u"a"_s, u"p"_s));
        QCOMPARE(database.currentAlias(), u"a"_s);
        // b opens, but a was already current, so a stays current.
        QVERIFY(::openKeepingCurrent(database, b, u"b"_s, u"p"_s));
        QVERIFY(database.isFileOpen(b));
        QCOMPARE(database.currentAlias(), u"a"_s);
        // A failed open returns false and still leaves a current.
        QVERIFY(!::openKeepingCurrent(database, home.path(u"missing"_s), u"c"_s, u"p"_s));
        QCOMPARE(database.currentAlias(), u"a"_s);
    }
};

// Builds a main without a GUI application. It runs each private slot once per row of its _data
// slot.
QTEST_GUILESS_MAIN(DatabaseUseTest)

#include "test_databaseuse.moc"
