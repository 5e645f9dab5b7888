/*
 * Tests the automatic backups of a user's ledger: when one is due, its name and place, the
 * permissions of the files and folders, how many are kept, and the safety copy a restore makes
 * first. The Home fixture opens a session for one user with two records and a clock the test can
 * set. Each backup is two calls in order: AutomaticBackup::dueBackup picks a path from the clock
 * and the occasion, or gives an empty one when nothing is due, and AutomaticBackup::write then
 * copies the ledger there. The restore tests queue dialog answers, run BackupCommands::restore,
 * and then compare the ledger's record count and the files left.
 */
#include <QDir>
#include <QTest>

#include "export/automaticbackup.h"
#include "export/backupcommands.h"
#include "export/ledgerbackup.h"
#include "ledger/ledgerstore.h"
#include "ledger/usersession.h"
#include "platform/config.h"
#include "platform/files.h"
#include "platform/tabledatabase.h"

#include "filesizelimit.h"
#include "testfiles.h"
#include "testhome.h"

using namespace Qt::StringLiterals;
using AutomaticBackup::Occasion;

namespace {

// User 甲 logged in with two records, the clock at 2012-03-09 10:00.
struct Home
{
    // The database directory must exist before the session opens the ledger in it. The two records
    // matter because an empty ledger never has a backup due, as notDue shows.
    Home()
    {
        QVERIFY(Files::createDirectory(home.context.databaseDir()));
        QVERIFY(session.openLedger(home.database));
        add(u"早饭"_s);
        add(u"午饭"_s);
    }

    void add(const QString &item)
    {
        // Every record has the same date, kind, amount and note, so only the item differs. Each
        // append raises the record count that the restore tests compare.
        QVERIFY(LedgerStore(home.database)
                    .append({u"2012-03-09 星期五"_s, LedgerStore::expense, item, 4.5, u"无"_s}));
    }
    // Tests join file names straight onto this path, so it already ends with a separator.
    QString folder() const { return AutomaticBackup::folder(home.context, session.userName()); }
    QStringList backups() const { return folderEntries(folder()); }
    // The backup due for the occasion, written; its path.
    QString backUp(Occasion occasion)
    {
        // dueBackup builds the name from the clock and the occasion, and write copies the ledger
        // there. The bare file name is returned so tests can compare it with expected names; a
        // failed write logs its error and returns an empty string, which callers check with
        // isEmpty.
        const QString path = AutomaticBackup::dueBackup(home.context, session, occasion);
        const Outcome written = AutomaticBackup::write(home.context, session, path);
        if (!written)
            qWarning("%s", qPrintable(written.error()));
        return written ? QFileInfo(path).fileName() : QString();
    }
    void setTime(const QString &time)
    {
        // Only minutes are kept, so a clock of 21:30 appears as _2130 in the backup names below.
        home.clock.time = QDateTime::fromString(time, u"yyyy-MM-dd HH:mm"_s);
    }

    // Declared before session because members are built in declaration order, and session's
    // initializer reads home.context.
    TestHome home;
    UserSession session{home.context.databaseDir(), u"甲"_s};
};

} // namespace

class AutomaticBackupTest : public QObject
{
    Q_OBJECT

private slots:
    // A byte copy of the ledger in a folder only the user may enter, named by the clock; one a
    // day when leaving.
    void leavingBacksUpOnceADay()
    {
        Home home;
        // The name is the user, then the date and the clock's 10:00 as 1000.
        QCOMPARE(home.backUp(Occasion::Leaving), u"甲_2012-03-09_1000.mbk"_s);
        const QString written = home.folder() + u"甲_2012-03-09_1000.mbk"_s;
        // The backup is a byte copy, so it must equal the live ledger file exactly.
        QCOMPARE(Files::readAll(written), Files::readAll(home.session.files().ledger));
        QCOMPARE(permissionsOf(written), 0600);
        QCOMPARE(permissionsOf(home.folder()), 0700);
        // The shared 备份 parent directory is private too, not just the user's own folder inside it.
        QCOMPARE(permissionsOf(home.home.context.databaseDir() + u"备份"_s), 0700);
        // Opened with the user's ledger password, the copy checks as Usable, so it can actually be
        // restored.
        QCOMPARE(LedgerBackup::Restore::checkFile(home.home.database, written,
                                                  LedgerStore::password(u"甲"_s)),
                 LedgerBackup::Restore::Check::Usable);

        // Still 2012-03-09: the Leaving backup for that day already exists, so even at 23:59 none
        // is due.
        home.setTime(u"2012-03-09 23:59"_s);
        QVERIFY(AutomaticBackup::dueBackup(home.home.context, home.session, Occasion::Leaving)
                    .isEmpty());
        // A copy before a restore is no daily backup, and is made whenever asked for.
        QCOMPARE(home.backUp(Occasion::BeforeRestore), u"甲_2012-03-09_2359_恢复前.mbk"_s);
        // Writing the restore copy does not make a Leaving backup due for the same day.
        QVERIFY(AutomaticBackup::dueBackup(home.home.context, home.session, Occasion::Leaving)
                    .isEmpty());
        // Two minutes past midnight is a new day, so a Leaving backup is due again.
        home.setTime(u"2012-03-10 00:01"_s);
        QCOMPARE(home.backUp(Occasion::Leaving), u"甲_2012-03-10_0001.mbk"_s);
        // Nothing was pruned: both Leaving backups and the restore copy remain.
        QCOMPARE(home.backups(),
                 (QStringList{u"甲_2012-03-09_1000.mbk"_s, u"甲_2012-03-09_2359_恢复前.mbk"_s,
                              u"甲_2012-03-10_0001.mbk"_s}));
    }

    // Two copies before a restore in the same minute: the second gets a name of its own, the
    // first (the data before the first restore) stays.
    void sameMinuteKeepsBoth()
    {
        Home home;
        // At 10:00, with no earlier copy, the plain restore name is free.
        QCOMPARE(home.backUp(Occasion::BeforeRestore), u"甲_2012-03-09_1000_恢复前.mbk"_s);
        const QByteArray first = Files::readAll(home.folder() + u"甲_2012-03-09_1000_恢复前.mbk"_s);
        home.add(u"晚饭"_s);
        // Same minute, so the plain name is taken; _2 is added instead of overwriting the first
        // copy.
        QCOMPARE(home.backUp(Occasion::BeforeRestore), u"甲_2012-03-09_1000_恢复前_2.mbk"_s);
        QCOMPARE(Files::readAll(home.folder() + u"甲_2012-03-09_1000_恢复前.mbk"_s), first);
        // The second copy differs because 晚饭 was added after the first one was written.
        QVERIFY(Files::readAll(home.folder() + u"甲_2012-03-09_1000_恢复前_2.mbk"_s) != first);
    }

    void keepsTheNewest_data()
    {
        // kept is the setting; left lists the days whose Leaving backups should survive out of the
        // five made on days 03 to 07.
        QTest::addColumn<int>("kept");
        QTest::addColumn<QStringList>("left"); // the days of the program's backups left
        QTest::newRow("3 of 5") << 3 << QStringList{u"05"_s, u"06"_s, u"07"_s};
        QTest::newRow("1 of 5") << 1 << QStringList{u"07"_s};
        // A limit above the number of backups removes none of them.
        QTest::newRow("10 of 5") << 10 << QStringList{u"03"_s, u"04"_s, u"05"_s, u"06"_s, u"07"_s};
    }
    void keepsTheNewest()
    {
        QFETCH(int, kept);
        QFETCH(QStringList, left);
        Home home;
        QVERIFY(AutomaticBackup::setKeptCount(home.home.context, kept));
        // The folders are made ahead of time so the extra files can be in place before the first
        // backup.
        QVERIFY(Files::createPrivateDirectory(home.home.context.databaseDir() + u"备份"_s));
        QVERIFY(Files::createPrivateDirectory(home.folder()));
        // The user's own files and another name's are never removed.
        const QStringList others = {u"甲_BAK.mbk"_s, u"甲甲_2012-01-01_1000.mbk"_s, u"说明.txt"_s};
        for (const QString &name : others)
            QVERIFY(Files::writeAll(home.folder() + name, "x"));
        // Five evenings in a row, so a Leaving backup is due on each. By the end only the newest
        // kept ones may remain.
        for (int day = 3; day <= 7; ++day) {
            // Pads the day to two digits, so 3 becomes 03.
            home.setTime(u"2012-03-%1 21:30"_s.arg(day, 2, 10, QChar(u'0')));
            QVERIFY(!home.backUp(Occasion::Leaving).isEmpty());
        }
        // The surviving names are the untouched extra files plus the kept days, sorted to match
        // the listing.
        QStringList expected = others;
        for (const QString &day : left)
            expected.append(u"甲_2012-03-%1_2130.mbk"_s.arg(day));
        expected.sort();
        QCOMPARE(home.backups(), expected);
    }

    // Nothing is due for a ledger without records, nor on leaving while the setting is 0; a
    // copy before a restore is made all the same, and then nothing is removed.
    void notDue()
    {
        // Unlike Home, this session's ledger starts with no records.
        TestHome home;
        QVERIFY(Files::createDirectory(home.context.databaseDir()));
        const UserSession session(home.context.databaseDir(), u"甲"_s);
        QVERIFY(session.openLedger(home.database));
        // With an empty ledger, neither occasion gives a path.
        for (const Occasion occasion : {Occasion::Leaving, Occasion::BeforeRestore})
            QVERIFY(AutomaticBackup::dueBackup(home.context, session, occasion).isEmpty());

        // One income record, so the ledger is no longer empty.
        QVERIFY(LedgerStore(home.database)
                    .append({u"2012-03-09 星期五"_s, LedgerStore::income, u"工资"_s, 1, {}}));
        // A kept count of 0 turns off Leaving backups only.
        QVERIFY(AutomaticBackup::setKeptCount(home.context, 0));
        QVERIFY(AutomaticBackup::dueBackup(home.context, session, Occasion::Leaving).isEmpty());
        // Each pass moves the clock one minute, so each restore copy has a name of its own. The
        // count of 3 afterwards shows none was removed.
        for (int minute = 0; minute < 3; ++minute) {
            home.clock.time = home.clock.time.addSecs(60);
            const QString path =
                AutomaticBackup::dueBackup(home.context, session, Occasion::BeforeRestore);
            QVERIFY(AutomaticBackup::write(home.context, session, path));
        }
        QCOMPARE(folderEntries(AutomaticBackup::folder(home.context, u"甲"_s)).size(), 3);
    }

    void keptCountIsBounded_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("read");
        // Out-of-range stored values are clamped when read: -4 reads as 0, and 100000 reads as
        // mostKept.
        QTest::newRow("negative") << -4 << 0;
        QTest::newRow("huge") << 100000 << AutomaticBackup::mostKept;
        QTest::newRow("in range") << 7 << 7;
    }
    void keptCountIsBounded()
    {
        QFETCH(int, stored);
        QFETCH(int, read);
        TestHome home;
        // Before anything is stored, the default is read.
        QCOMPARE(AutomaticBackup::keptCount(home.context), AutomaticBackup::defaultKept);
        // Writes through Config directly, so values that setKeptCount might refuse still reach
        // storage.
        QVERIFY(Config::write(home.context, Config::keptBackupsKey, stored));
        QCOMPARE(AutomaticBackup::keptCount(home.context), read);
    }

    // A copy that cannot be written whole leaves nothing new behind and says why.
    void failureLeavesNothing()
    {
        Home home;
        // A first backup gives the listing that must stay unchanged after the failed one.
        QCOMPARE(home.backUp(Occasion::Leaving), u"甲_2012-03-09_1000.mbk"_s);
        const QStringList before = home.backups();
        // The next day, so a Leaving backup is due again.
        home.setTime(u"2012-03-10 10:00"_s);
        const QString path =
            AutomaticBackup::dueBackup(home.home.context, home.session, Occasion::Leaving);
        Outcome written = Outcome::success();
        {
            // The limit applies only inside this scope, so the listing below is taken after it
            // ends. Writing a copy larger than 1024 bytes must fail.
            const FileSizeLimit full{1024};
            written = AutomaticBackup::write(home.home.context, home.session, path);
        }
        QVERIFY(!written);
        QVERIFY(!written.error().isEmpty());
        // No partial file is left in the folder after the failure.
        QCOMPARE(home.backups(), before);
    }

    // A restore first keeps the ledger as it was, and restoring that copy undoes the restore.
    // The file dialog then opens among the automatic backups.
    void restoreIsPrecededByItsSafetyCopy()
    {
        Home home;
        // An older backup outside the backups folder, made while the ledger holds two records.
        const QString backup = home.home.path(u"旧.mbk"_s);
        QVERIFY(LedgerBackup::backUp(home.session, backup));
        // A third record, so a restore of the old backup gives 2 records and undoing it gives 3.
        home.add(u"晚饭"_s);
        const QByteArray beforeRestore = Files::readAll(home.session.files().ledger);

        // The safety copy written at 10:00, carrying the 恢复前 marker.
        const QString safetyCopy = home.folder() + u"甲_2012-03-09_1000_恢复前.mbk"_s;
        // Dialog answers are used in queue order: the chosen file, the confirmation, then the
        // success message that names the safety copy with native separators.
        home.home.dialogs.expectFile({true, backup});
        home.home.dialogs.expect(u"恢复后将覆盖所有数据！！请确认恢复该备份？？"_s,
                                 Dialogs::Icon::Question);
        home.home.dialogs.expect(
            u"数据恢复成功！！\n恢复前的数据已备份为 %1，需要时可以用“恢复备份”找回。"_s.arg(
                QDir::toNativeSeparators(safetyCopy)),
            Dialogs::Icon::Information);
        BackupCommands(home.home.context, home.session, nullptr).restore();
        QVERIFY(home.home.dialogs.done());
        // The safety copy holds the three-record ledger as it was just before the restore.
        QCOMPARE(Files::readAll(safetyCopy), beforeRestore);
        QCOMPARE(LedgerStore(home.home.database).recordCount(), 2);

        // One minute later, so the next safety copy is named 1001 rather than getting a _2 suffix.
        home.home.clock.time = home.home.clock.time.addSecs(60);
        // This time the restore reads from the safety copy itself.
        home.home.dialogs.expectFile({true, safetyCopy});
        home.home.dialogs.expect(u"恢复后将覆盖所有数据！！请确认恢复该备份？？"_s,
                                 Dialogs::Icon::Question);
        home.home.dialogs.expectText(
            u"数据恢复成功！！\n恢复前的数据已备份为 %1，需要时可以用“恢复备份”找回。"_s.arg(
                QDir::toNativeSeparators(home.folder() + u"甲_2012-03-09_1001_恢复前.mbk"_s)));
        BackupCommands(home.home.context, home.session, nullptr).restore();
        QVERIFY(home.home.dialogs.done());
        // Back to 3 records: restoring the safety copy undid the first restore.
        QCOMPARE(LedgerStore(home.home.database).recordCount(), 3);
        // The first file dialog opened in the program directory; the last one opened in the user's
        // backups folder, which by then held the safety copy.
        QCOMPARE(home.home.dialogs.fileRequests().constFirst().folder,
                 home.home.context.programDirectory);
        QCOMPARE(home.home.dialogs.fileRequests().constLast().folder, home.folder());
    }

    // Without its safety copy a restore goes ahead only when the user says so.
    void restoreWithoutSafetyCopyAsks_data()
    {
        QTest::addColumn<bool>("goAhead");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }
    void restoreWithoutSafetyCopyAsks()
    {
        QFETCH(bool, goAhead);
        Home home;
        const QString backup = home.home.path(u"旧.mbk"_s);
        QVERIFY(LedgerBackup::backUp(home.session, backup));
        home.add(u"晚饭"_s);
        // The folder of the backups cannot be made: a file is in its place.
        QVERIFY(Files::writeAll(home.home.context.databaseDir() + u"备份"_s, "x"));
        const Outcome refused =
            Files::createPrivateDirectory(home.home.context.databaseDir() + u"备份"_s);
        QVERIFY(!refused);

        home.home.dialogs.expectFile({true, backup});
        home.home.dialogs.expect(u"恢复后将覆盖所有数据！！请确认恢复该备份？？"_s,
                                 Dialogs::Icon::Question);
        // The third dialog is answered Ok or Cancel from goAhead. When the user goes ahead, the
        // success message has no sentence about a safety copy.
        home.home.dialogs.expect(u"恢复前无法备份现有的数据：\n"_s + refused.error() +
                                     u"\n仍然恢复吗？现有的数据将被覆盖，无法找回。"_s,
                                 Dialogs::Icon::Question,
                                 goAhead ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
        if (goAhead)
            home.home.dialogs.expect(u"数据恢复成功！！"_s, Dialogs::Icon::Information);
        BackupCommands(home.home.context, home.session, nullptr).restore();
        QVERIFY(home.home.dialogs.done());
        // Cancelling keeps the 3 records; confirming restores the two-record backup.
        QCOMPARE(LedgerStore(home.home.database).recordCount(), goAhead ? 2 : 3);
    }
};

QTEST_GUILESS_MAIN(AutomaticBackupTest)
#include "test_automaticbackup.moc"
