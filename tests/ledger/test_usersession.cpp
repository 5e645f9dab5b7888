/*
 * Tests UserSession, which derives a user's two item-list paths and ledger path from a database
 * folder and the user name, writes any missing item lists, and opens the ledger. The tested order
 * is writeMissingItemLists, then openLedger on a TableDatabase. Existing files are kept as they
 * are, while a missing ledger is created and left open under LedgerStore::alias. Failures come
 * back as an Outcome that carries the text of the file layer or the database engine. The last test
 * blocks each file in turn with a folder and checks that only that file is missing afterwards.
 */
#include <QDir>
#include <QTest>

#include "ledger/defaultitems.h"
#include "ledger/ledgerstore.h"
#include "ledger/usersession.h"
#include "platform/files.h"
#include "platform/tabledatabase.h"

#include "testhome.h"

using namespace Qt::StringLiterals;

// The session's start as the program runs it between the splash and the main window.
class UserSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void openingPreparesTheUsersFilesAndLedger()
    {
        TestHome home;
        QVERIFY(Files::createDirectory(home.context.databaseDir()));
        const UserSession session(home.context.databaseDir(), u"甲"_s);
        const UserFiles &files = session.files();
        QCOMPARE(session.userName(), u"甲"_s);
        // Item lists are named with the user, an underscore and the category; the ledger is the
        // user name with .men.
        QCOMPARE(files.expenseItems, home.path(u"Database/甲_支出项目.txt"_s));
        QCOMPARE(files.incomeItems, home.path(u"Database/甲_收入项目.txt"_s));
        QCOMPARE(files.ledger, home.path(u"Database/甲.men"_s));
        QCOMPARE(session.itemsPath(RecordKind::Expense), files.expenseItems);
        QCOMPARE(session.itemsPath(RecordKind::Income), files.incomeItems);

        QVERIFY(session.writeMissingItemLists());
        QVERIFY(session.openLedger(home.database));
        // New lists are exact byte copies of the default item files.
        QCOMPARE(Files::readAll(files.expenseItems), DefaultItems::expenseFile());
        QCOMPARE(Files::readAll(files.incomeItems), DefaultItems::incomeFile());
        QVERIFY(home.database.isFileOpen(files.ledger));
        QCOMPARE(home.database.currentAlias(), LedgerStore::alias);
        QCOMPARE(home.database.recordCount(), 0);
    }

    void existingListsAndLedgerAreKept()
    {
        TestHome home;
        QVERIFY(Files::createDirectory(home.context.databaseDir()));
        const UserSession session(home.context.databaseDir(), u"甲"_s);
        const UserFiles &files = session.files();
        const QByteArray expense = "a\r\nb";
        const QByteArray income = "c";
        QVERIFY(Files::writeAll(files.expenseItems, expense));
        QVERIFY(Files::writeAll(files.incomeItems, income));
        QVERIFY(LedgerStore::createFile(home.database, files.ledger, u"甲"_s));
        QVERIFY(
            home.database.open(files.ledger, LedgerStore::alias, LedgerStore::password(u"甲"_s)));
        QVERIFY(
            LedgerStore(home.database)
                .append({u"2012-03-09 星期五"_s, LedgerStore::expense, u"早饭"_s, 4.5, u"无"_s}));
        // closeAll makes openLedger open the existing file itself.
        home.database.closeAll();

        QVERIFY(session.writeMissingItemLists());
        QVERIFY(session.openLedger(home.database));
        QCOMPARE(Files::readAll(files.expenseItems), expense);
        QCOMPARE(Files::readAll(files.incomeItems), income);
        QCOMPARE(home.database.currentAlias(), LedgerStore::alias);
        // The record written before survives, so the existing ledger was opened rather than
        // replaced.
        QCOMPARE(home.database.recordCount(), 1);
    }

    void unreadableLedgerFailsWithTheEnginesText()
    {
        TestHome home;
        QVERIFY(Files::createDirectory(home.context.databaseDir()));
        const UserSession session(home.context.databaseDir(), u"甲"_s);
        // 4096 bytes of x are not a ledger; the check below shows openLedger leaves them
        // untouched.
        QVERIFY(Files::writeAll(session.files().ledger, QByteArray(4096, 'x')));
        const Outcome opened = session.openLedger(home.database);
        QVERIFY(!opened);
        QVERIFY(!opened.error().isEmpty());
        QVERIFY(!home.database.isFileOpen(session.files().ledger));
        QCOMPARE(Files::readAll(session.files().ledger), QByteArray(4096, 'x'));
    }

    // A folder where one of the files should be: that file cannot be written, the failure
    // says why, and the session's other files are made all the same.
    void fileThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("blocked"); // in the Database folder
        QTest::newRow("expense list") << u"甲_支出项目.txt"_s;
        QTest::newRow("income list") << u"甲_收入项目.txt"_s;
        QTest::newRow("ledger") << u"甲.men"_s;
    }

    void fileThatCannotBeWritten()
    {
        QFETCH(QString, blocked);
        TestHome home;
        // The Database folder is not created here; mkpath below makes it together with the
        // blocking folder.
        const UserSession session(home.context.databaseDir(), u"甲"_s);
        const UserFiles &files = session.files();
        const QString path = home.context.databaseDir() + blocked;
        QVERIFY(QDir().mkpath(path));
        // True when the blocked name is one of the two lists, false when it is the ledger.
        const bool listBlocked = path != files.ledger;
        // What the platform says when it tries to write there.
        const QString reason = [&] {
            if (listBlocked)
                return Files::writeAll(path, "x").error();
            // A separate database is used for the probe so home.database stays untouched.
            TableDatabase probe;
            return LedgerStore::createFile(probe, path, u"甲"_s).error();
        }();
        QVERIFY(!reason.isEmpty());

        const Outcome lists = session.writeMissingItemLists();
        const Outcome opened = session.openLedger(home.database);
        // A blocked list makes writeMissingItemLists fail but not openLedger, and a blocked ledger
        // does the reverse; the reported error equals the probe's reason.
        QCOMPARE(bool(lists), !listBlocked);
        QCOMPARE(bool(opened), listBlocked);
        QCOMPARE(listBlocked ? lists.error() : opened.error(), reason);
        // Every file except the blocked one exists afterwards.
        for (const QString &file : {files.expenseItems, files.incomeItems, files.ledger})
            QCOMPARE(Files::fileExists(file), file != path);
    }
};

QTEST_GUILESS_MAIN(UserSessionTest)

#include "test_usersession.moc"
