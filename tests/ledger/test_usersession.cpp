#include "platform/files.h"
#include "ledger/defaultitems.h"
#include "ledger/ledgerstore.h"
#include "ledger/usersession.h"
#include "platform/tabledatabase.h"
#include "testhome.h"

#include <QTest>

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
        QCOMPARE(files.expenseItems, home.path(u"Database/甲_支出项目.txt"_s));
        QCOMPARE(files.incomeItems, home.path(u"Database/甲_收入项目.txt"_s));
        QCOMPARE(files.ledger, home.path(u"Database/甲.men"_s));
        QCOMPARE(session.itemsPath(RecordKind::Expense), files.expenseItems);
        QCOMPARE(session.itemsPath(RecordKind::Income), files.incomeItems);

        QVERIFY(session.openUserFiles(home.database));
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
        home.database.closeAll();

        QVERIFY(session.openUserFiles(home.database));
        QCOMPARE(Files::readAll(files.expenseItems), expense);
        QCOMPARE(Files::readAll(files.incomeItems), income);
        QCOMPARE(home.database.currentAlias(), LedgerStore::alias);
        QCOMPARE(home.database.recordCount(), 1);
    }

    void unreadableLedgerFailsWithTheEnginesText()
    {
        TestHome home;
        QVERIFY(Files::createDirectory(home.context.databaseDir()));
        const UserSession session(home.context.databaseDir(), u"甲"_s);
        QVERIFY(Files::writeAll(session.files().ledger, QByteArray(4096, 'x')));
        QVERIFY(!session.openUserFiles(home.database));
        QVERIFY(!home.database.lastError().isEmpty());
        QVERIFY(!home.database.isFileOpen(session.files().ledger));
        QCOMPARE(Files::readAll(session.files().ledger), QByteArray(4096, 'x'));
    }
};

QTEST_GUILESS_MAIN(UserSessionTest)

#include "test_usersession.moc"
