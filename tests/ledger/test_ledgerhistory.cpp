#include <QSignalSpy>
#include <QTest>

#include "ledger/ledgerhistory.h"
#include "ledger/ledgerstore.h"
#include "ledger/usersession.h"
#include "platform/databaseuse.h"
#include "platform/files.h"
#include "platform/tabledatabase.h"

#include "testhome.h"
#include "userledger.h"

using namespace Qt::StringLiterals;

namespace {

LedgerEntry entry(const QString &item, double amount,
                  const QString &category = LedgerStore::expense)
{
    return {u"2012-03-09 星期五"_s, category, item, amount, u"无"_s};
}

// User 甲 logged in with five records.
struct Home
{
    Home()
    {
        QVERIFY(Files::createDirectory(home.context.databaseDir()));
        QVERIFY(prepareUserLedger(home, session,
                                  {entry(u"早饭"_s, 4.5), entry(u"午饭"_s, 12),
                                   entry(u"工资"_s, 3000, LedgerStore::income),
                                   entry(u"晚饭"_s, 20.25), entry(u"书"_s, 35)}));
    }

    // The records as the ledger file holds them, read through a connection of its own.
    QStringList inFile() const
    {
        TableDatabase fresh;
        if (!session.openLedger(fresh))
            return {u"unreadable"_s};
        return entryTexts(ledgerEntries(fresh));
    }
    LedgerHistory &history() const { return session.history(); }
    TableDatabase &database() { return home.database; }

    TestHome home;
    UserSession session{home.context.databaseDir(), u"甲"_s};
};

// Appends the entries in one transaction, as an import does, and notes them.
bool importEntries(Home &home, const QList<LedgerEntry> &entries)
{
    std::vector<QList<QVariant>> records;
    for (const LedgerEntry &imported : entries)
        records.push_back(
            {imported.day, imported.category, imported.item, imported.amount, imported.remark});
    const DatabaseUse ledger(home.database(), LedgerStore::alias);
    if (!home.database().appendRecords(records))
        return false;
    home.history().noteAppended(home.database(), int(entries.size()));
    return true;
}

} // namespace

class LedgerHistoryTest : public QObject
{
    Q_OBJECT

private slots:
    // Each kind of change, undone, leaves the file as it was, every record in its place; redone,
    // as the change left it.
    void undoAndRedoEachChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("described");
        QTest::newRow("add") << u"add"_s << u"添加记录 2012-03-09 星期五 支出 茶 3.00"_s;
        QTest::newRow("modify") << u"modify"_s << u"修改记录 2012-03-09 星期五 支出 午饭 12.00"_s;
        QTest::newRow("delete the middle one")
            << u"delete 3"_s << u"删除记录 2012-03-09 星期五 收入 工资 3000.00"_s;
        QTest::newRow("delete the first one")
            << u"delete 1"_s << u"删除记录 2012-03-09 星期五 支出 早饭 4.50"_s;
        QTest::newRow("delete the last one")
            << u"delete 5"_s << u"删除记录 2012-03-09 星期五 支出 书 35.00"_s;
        QTest::newRow("import") << u"import"_s << u"导入的 3 条记录"_s;
    }
    void undoAndRedoEachChange()
    {
        QFETCH(QString, change);
        QFETCH(QString, described);
        Home home;
        const QStringList before = home.inFile();
        QSignalSpy changed(&home.history(), &LedgerHistory::changed);
        Outcome done = Outcome::success();
        if (change == u"add")
            done = home.history().add(home.database(), entry(u"茶"_s, 3));
        else if (change == u"modify")
            done = home.history().rewrite(home.database(), 2, entry(u"茶点"_s, 8.75));
        else if (change.startsWith(u"delete"))
            done = home.history().remove(home.database(), change.section(u' ', 1).toInt());
        else
            QVERIFY(importEntries(home, {entry(u"甲"_s, 1), entry(u"乙"_s, 2), entry(u"丙"_s, 3)}));
        QVERIFY2(done, qPrintable(done.error()));
        const QStringList after = home.inFile();
        QVERIFY(after != before);
        QCOMPARE(changed.size(), 1);
        QVERIFY(home.history().canUndo());
        QVERIFY(!home.history().canRedo());
        QCOMPARE(home.history().undoText(), described);

        for (int round = 0; round < 2; ++round) {
            done = home.history().undo(home.database());
            QVERIFY2(done, qPrintable(done.error()));
            QCOMPARE(home.inFile(), before);
            QCOMPARE(entryTexts(ledgerEntries(home.database())), before);
            QVERIFY(!home.history().canUndo());
            QCOMPARE(home.history().redoText(), described);
            done = home.history().redo(home.database());
            QVERIFY2(done, qPrintable(done.error()));
            QCOMPARE(home.inFile(), after);
            QCOMPARE(home.history().undoText(), described);
        }
    }

    // Records are found by what they are, not by their numbers: a record removed past the
    // history moves the added one down a number, and the undo still takes the added one.
    void renumberedRecordIsFound()
    {
        Home home;
        QVERIFY(home.history().add(home.database(), entry(u"茶"_s, 3)));
        QVERIFY(home.history().rewrite(home.database(), 5, entry(u"杂志"_s, 9)));
        LedgerStore ledger(home.database());
        QVERIFY(ledger.goTo(1));
        QVERIFY(ledger.removeCurrent());
        const QStringList afterRemoval = home.inFile();

        QVERIFY(home.history().undo(home.database()));
        QVERIFY(home.history().undo(home.database()));
        QStringList expected = afterRemoval;
        expected.removeLast();
        expected[3] = entryTexts({entry(u"书"_s, 35)}).constFirst();
        QCOMPARE(home.inFile(), expected);
    }

    // A step whose record was changed past the history is refused, changes nothing and is
    // forgotten; the older steps still apply.
    void changedRecordIsRefused()
    {
        Home home;
        QVERIFY(home.history().remove(home.database(), 1));
        QVERIFY(home.history().add(home.database(), entry(u"茶"_s, 3)));
        LedgerStore ledger(home.database());
        QVERIFY(ledger.goTo(ledger.recordCount()));
        QVERIFY(ledger.rewriteCurrent(entry(u"咖啡"_s, 3)));
        const QStringList changed = home.inFile();

        const Outcome refused = home.history().undo(home.database());
        QVERIFY(!refused);
        QCOMPARE(refused.error(),
                 u"无法撤销“添加记录 2012-03-09 星期五 支出 茶 3.00”：相关的记录在此之后已被改动，"
                 "数据保持不变。这一步已不能再撤销。"_s);
        QCOMPARE(home.inFile(), changed);
        QCOMPARE(home.history().undoText(), u"删除记录 2012-03-09 星期五 支出 早饭 4.50"_s);
        QVERIFY(home.history().undo(home.database()));
        QCOMPARE(home.inFile().constFirst(), entryTexts({entry(u"早饭"_s, 4.5)}).constFirst());
        QCOMPARE(home.inFile().size(), 6);
    }

    // A step that cannot be written (the ledger is not open) is told and stays to be tried again.
    void failedStepStays()
    {
        Home home;
        QVERIFY(home.history().remove(home.database(), 2));
        const QStringList removed = home.inFile();
        home.database().closeAll();
        const Outcome failed = home.history().undo(home.database());
        QVERIFY(!failed);
        QVERIFY2(
            failed.error().startsWith(
                u"撤销“删除记录 2012-03-09 星期五 支出 午饭 12.00”没有完成，数据保持不变。\n"_s),
            qPrintable(failed.error()));
        QCOMPARE(home.inFile(), removed);
        QVERIFY(home.session.openLedger(home.database()));
        QVERIFY(home.history().undo(home.database()));
        QCOMPARE(home.inFile().size(), 5);
    }

    // A new change forgets what could be redone; only the newest steps are kept.
    void boundedHistory()
    {
        Home home;
        QVERIFY(home.history().add(home.database(), entry(u"茶"_s, 3)));
        QVERIFY(home.history().undo(home.database()));
        QVERIFY(home.history().canRedo());
        QVERIFY(home.history().add(home.database(), entry(u"茶"_s, 4)));
        QVERIFY(!home.history().canRedo());

        for (std::size_t step = 1; step <= LedgerHistory::depth; ++step)
            QVERIFY(home.history().add(home.database(), entry(u"水"_s, double(step))));
        std::size_t undone = 0;
        while (home.history().canUndo()) {
            QVERIFY(home.history().undo(home.database()));
            ++undone;
        }
        QCOMPARE(undone, LedgerHistory::depth);
        // The first 茶 4 fell out of the history and stays.
        QCOMPARE(home.inFile().size(), 6);
        QCOMPARE(home.inFile().constLast(), entryTexts({entry(u"茶"_s, 4)}).constFirst());
    }
};

QTEST_GUILESS_MAIN(LedgerHistoryTest)
#include "test_ledgerhistory.moc"
