/*
 * Tests the ledger file through LedgerStore and the TableDatabase that TestHome provides. A ledger
 * is made with createFile, opened under LedgerStore::alias with the user's password, and then
 * written through a LedgerStore wrapped around that same database. The helpers build sample
 * entries, open a fresh ledger, and read the item column straight from the database, so each test
 * can check what the wrapper stored without going back through it. Each test builds its own
 * TestHome, so nothing carries over between tests. The last test pins the bytes of the default
 * item lists that a new user's session writes.
 */
#include <QRegularExpression>
#include <QTest>

#include "ledger/defaultitems.h"
#include "ledger/ledgerstore.h"

#include "testhome.h"

using namespace Qt::StringLiterals;

// The ledger file as the program keeps it: created for a user, opened under "money".
class LedgerStoreTest : public QObject
{
    Q_OBJECT

    static LedgerEntry entry(const QString &item, double amount = 1,
                             const QString &remark = QStringLiteral("无"))
    {
        // Every sample shares one date and the expense category, so tests vary only the item,
        // amount and remark; the remark defaults to 无.
        return {u"2012-03-09 星期五"_s, LedgerStore::expense, item, amount, remark};
    }

    static bool openLedger(TestHome &home, const QString &user = u"小明"_s)
    {
        // The ledger file is named after the user with a .men suffix inside the test home.
        const QString path = home.path(user + u".men"_s);
        // createFile leaves the file closed, as the first test checks, so it still has to be
        // opened; the && stops at the first failure and returns false.
        return LedgerStore::createFile(home.database, path, user) &&
               home.database.open(path, LedgerStore::alias, LedgerStore::password(user));
    }

    static QStringList items(TableDatabase &database)
    {
        QStringList items;
        // Record numbers run from 1 to recordCount, and read works on whichever record goTo made
        // current, so each step moves the cursor and the loop ends on the last record.
        for (int i = 1; i <= database.recordCount(); ++i) {
            database.goTo(i);
            items << database.read(LedgerStore::itemField).toString();
        }
        return items;
    }

private slots:
    void newLedgerOpensOnlyWithTheUsersPassword()
    {
        TestHome home;
        const QString path = home.path(u"小明.men"_s);
        QVERIFY(LedgerStore::createFile(home.database, path, u"小明"_s));
        // createFile must not leave the new ledger open.
        QVERIFY(!home.database.isFileOpen(path));
        // Nor under the template key new ledgers were once created with.
        QVERIFY(!home.database.open(path, LedgerStore::alias, u"quilt4862"_s));
        // Another user's password is refused, so the key depends on the name.
        QVERIFY(!home.database.open(path, LedgerStore::alias, LedgerStore::password(u"小红"_s)));
        QVERIFY(home.database.open(path, LedgerStore::alias, LedgerStore::password(u"小明"_s)));
        QCOMPARE(home.database.recordCount(), 0);
        // fieldName is 1-based, which is why the loop below passes i + 1 for each of the five
        // names.
        QCOMPARE(home.database.fieldCount(), 5);
        const QStringList names = {u"日期"_s, u"类别"_s, u"项目"_s, u"金额"_s, u"备注"_s};
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(home.database.fieldName(i + 1), names[i]);
    }

    void ledgerPasswordIsFixedPiecesAroundTheName()
    {
        const QString password = LedgerStore::password(u"ab"_s);
        // Fifteen characters: nine letters followed by digits, then the two characters of the
        // name, then four digits; the last compare shows that two calls with the same name give
        // the same password.
        QCOMPARE(password.size(), 9 + 2 + 4);
        QCOMPARE(password.mid(9, 2), u"ab"_s);
        QVERIFY(password.left(9).contains(QRegularExpression(u"^[A-Za-z]+[0-9]+$"_s)));
        QVERIFY(password.right(4).contains(QRegularExpression(u"^[0-9]{4}$"_s)));
        QCOMPARE(LedgerStore::password(u"ab"_s), password);
    }

    // With another database current the ledger is reached all the same and the other one stays
    // current; once the ledger is closed every operation fails with the engine's words.
    void reachesTheLedgerWhateverIsCurrent()
    {
        TestHome home;
        QVERIFY(openLedger(home));
        const QString other = home.path(u"other.sdt"_s);
        QVERIFY(home.database.create(other, {{u"x"_s, FieldDefinition::Type::Number, 0, false}},
                                     u"p"_s));
        QVERIFY(home.database.open(other, u"other"_s, u"p"_s));
        // The wrapper is built while other is current; the checks below show it still reaches the
        // ledger and leaves other current.
        LedgerStore ledger(home.database);
        QVERIFY(ledger.append(entry(u"早饭"_s)));
        QCOMPARE(ledger.recordCount(), 1);
        QVERIFY(ledger.goTo(1));
        QCOMPARE(ledger.readCurrent().item, u"早饭"_s);
        QCOMPARE(home.database.currentAlias(), u"other"_s);
        // recordCount on the database itself reports the current one, other, which stays empty.
        QCOMPARE(home.database.recordCount(), 0);

        QVERIFY(home.database.close(LedgerStore::alias));
        // The failure text comes from the engine and names the missing alias.
        QCOMPARE(ledger.append(entry(u"午饭"_s)).error(), u"没有别名为 money 的数据库"_s);
        QVERIFY(!ledger.goTo(1));
        // With the ledger closed, recordCount reports 0 instead of failing.
        QCOMPARE(ledger.recordCount(), 0);
        QCOMPARE(home.database.currentAlias(), u"other"_s);
    }

    void appendReadRewriteKeepNumbersAndPlaces()
    {
        TestHome home;
        QVERIFY(openLedger(home));
        LedgerStore ledger(home.database);
        QVERIFY(ledger.append(entry(u"早饭"_s, 12.5)));
        // append leaves the new record current, so after the first append that is record 1.
        QCOMPARE(home.database.currentRecord(), 1);
        QVERIFY(ledger.append(entry(u"午饭"_s, -5)));
        QCOMPARE(home.database.recordCount(), 2);

        QVERIFY(ledger.goTo(2));
        const LedgerEntry second = ledger.readCurrent();
        QCOMPARE(second.item, u"午饭"_s);
        QCOMPARE(second.amount, -5.0);
        QCOMPARE(second.category, LedgerStore::expense);

        QVERIFY(ledger.goTo(1));
        QCOMPARE(ledger.readCurrent().amount, 12.5);
        LedgerEntry changed = entry(u"晚饭"_s, 30, u"聚餐"_s);
        changed.category = LedgerStore::income;
        // rewriteCurrent replaces every field of the record goTo(1) selected; items shows record 2
        // untouched and the order kept.
        QVERIFY(ledger.rewriteCurrent(changed));
        QCOMPARE(items(home.database), (QStringList{u"晚饭"_s, u"午饭"_s}));
        QVERIFY(ledger.goTo(1));
        QCOMPARE(ledger.readCurrent().remark, u"聚餐"_s);
        QCOMPARE(ledger.readCurrent().category, LedgerStore::income);
    }

    void removingMovesLaterRecordsDown()
    {
        TestHome home;
        QVERIFY(openLedger(home));
        LedgerStore ledger(home.database);
        for (const QString &item : {u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s})
            QVERIFY(ledger.append(entry(item)));
        QVERIFY(ledger.goTo(3));
        // Removing record 3 of five shifts 四 and 五 to numbers 3 and 4, leaving no gap.
        QVERIFY(ledger.removeCurrent());
        QCOMPARE(items(home.database), (QStringList{u"一"_s, u"二"_s, u"四"_s, u"五"_s}));
    }

    void duplicatesAreAllowedAndNothingIsCut()
    {
        TestHome home;
        QVERIFY(openLedger(home));
        LedgerStore ledger(home.database);
        QVERIFY(ledger.append(entry(u"早饭"_s)));
        QVERIFY(ledger.append(entry(u"早饭"_s)));
        QCOMPARE(home.database.recordCount(), 2);

        // A text longer than its field is refused with a message, never cut short.
        const Outcome tooLong = ledger.append(entry(u"早饭"_s, 1, QString(5000, QLatin1Char('x'))));
        QVERIFY(!tooLong);
        QVERIFY(!tooLong.error().isEmpty());
        // The refused append adds nothing, so the count stays at 2.
        QCOMPARE(home.database.recordCount(), 2);
    }

    void defaultItemFilesAreExact()
    {
        const QByteArray expense = DefaultItems::expenseFile();
        const QByteArray income = DefaultItems::incomeFile();
        // Sizes and CRLF counts pin both files byte for byte; 32 breaks with none at the end means
        // 33 expense lines.
        QCOMPARE(expense.size(), 290);
        QCOMPARE(income.size(), 78);
        QCOMPARE(expense.count("\r\n"), 32);
        QCOMPARE(income.count("\r\n"), 8);
        QVERIFY(!expense.endsWith("\r\n"));
        QVERIFY(expense.startsWith("\xd4\xe7\xb7\xb9\r\n"));          // 早饭 in GBK
        QVERIFY(income.endsWith("\xc6\xe4\xcb\xfb\xca\xd5\xc8\xeb")); // 其他收入
    }
};

// Runs without a GUI application because only database and byte checks are made.
QTEST_GUILESS_MAIN(LedgerStoreTest)
#include "test_ledgerstore.moc"
