/*
 * Tests the backup and restore commands of a user's ledger from end to end, answering each file
 * dialog and expecting each message through the test home's dialogs. Each slot builds a Home in
 * which 乙's ledger is made and closed first, and 甲's ledger is then opened and left current with
 * three records. Restore cases check two outcomes. A refused, cancelled or failed restore must
 * leave the records, the entries of the database folder and the open ledger as they were. A
 * confirmed restore must bring back the backup's records and keep the previous ledger beside it.
 * Helpers below the engine damage a copied backup, either by overwriting bytes of an index page or
 * by swapping two index root pages in the schema table.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

#include "export/backupcommands.h"
#include "export/ledgerbackup.h"
#include "ledger/ledgerstore.h"
#include "ledger/usersession.h"
#include "platform/databaseuse.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/sqliteconnection.h"
#include "platform/sqlitestatement.h"
#include "platform/tabledatabase.h"

#include "filesizelimit.h"
#include "testfiles.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

namespace {

// The confirmation asked before a restore. Every case that reaches the question expects this exact
// text, either confirmed or answered with Cancel.
const QString question = u"恢复后将覆盖所有数据！！请确认恢复该备份？？"_s;

// User 甲 logged in with three records; 乙 has a ledger of their own.
struct Home
{
    // 乙's ledger is opened, given one record and closed before 甲's is opened, so 甲's is the ledger
    // that stays open. The three records appended afterwards go into it through a store on the
    // same database.
    Home()
    {
        QVERIFY(Files::createDirectory(home.context.databaseDir()));
        QVERIFY(other.openLedger(home.database));
        QVERIFY(
            LedgerStore(home.database)
                .append({u"2012-03-01 星期四"_s, LedgerStore::income, u"工资"_s, 5000, u"乙的"_s}));
        // After closeAll the only ledger opened is 甲's, and the checks on the current alias and on
        // the open file rely on that.
        home.database.closeAll();
        QVERIFY(session.openLedger(home.database));
        LedgerStore store(home.database);
        QVERIFY(store.append(
            {u"2012-03-09 星期五"_s, LedgerStore::expense, u"早饭"_s, 4.5, u"<b>&"_s}));
        QVERIFY(store.append({u"2012-03-09 星期五"_s, LedgerStore::income, u"工资"_s, 3000, {}}));
        QVERIFY(
            store.append({u"2012-03-10 星期六"_s, LedgerStore::expense, u"书"_s, 12.35, u"a,b"_s}));
    }

    // Reads every record from number 1 to the record count as one
    // 'day|category|item|amount|remark' line, so two snapshots compare field by field. Amounts go
    // through QString::number, so 4.5 reads "4.5" and 3000 reads "3000". A ledger that cannot be
    // used, or a record that cannot be reached, yields a one-item list that no real snapshot
    // equals, so the comparison that follows fails.
    QStringList records()
    {
        LedgerStore store(home.database);
        QStringList texts;
        const DatabaseUse ledger(home.database, LedgerStore::alias);
        if (!ledger)
            return {u"no ledger"_s};
        for (int number = 1; number <= home.database.recordCount(); ++number) {
            if (!store.goTo(number))
                return {u"unreadable"_s};
            const LedgerEntry entry = store.readCurrent();
            texts.append(QStringList{entry.day, entry.category, entry.item,
                                     QString::number(entry.amount), entry.remark}
                             .join(u'|'));
        }
        return texts;
    }

    // The ledger is open under its alias and current, as every window expects.
    bool ledgerIsCurrent() const
    {
        return home.database.isFileOpen(session.files().ledger) &&
               home.database.currentAlias() == LedgerStore::alias;
    }

    // The entries of the database folder, compared before and after to prove that nothing was
    // added there or removed.
    QStringList databaseFiles() const { return folderEntries(home.context.databaseDir()); }
    // The files, and the folder of the automatic backups beside them, in the folder's order.
    static QStringList withBackupFolder(QStringList files)
    {
        files.append(u"备份"_s);
        files.sort(Qt::CaseInsensitive);
        return files;
    }

    // Answers the next file dialog with the given path and runs one restore. The caller queues the
    // question and messages it expects before calling this.
    void restoreFrom(const QString &path)
    {
        home.dialogs.expectFile({true, path});
        BackupCommands(home.context, session, nullptr).restore();
    }

    TestHome home;
    // These members are declared after home, so they are built from its database folder only once
    // home exists; moving them above it would read an unbuilt context.
    UserSession session{home.context.databaseDir(), u"甲"_s};
    UserSession other{home.context.databaseDir(), u"乙"_s};
};

// Runs statements on a ledger file with the ledger's key, below the engine.
void changeBelowTheEngine(const QString &path, const QStringList &statements)
{
    // Opens the file directly with 甲's ledger key rather than through the table engine, so the
    // statements can reach things the engine would not change, such as the schema table. A failed
    // statement is reported with SQLite's own error text.
    SqliteConnection connection;
    QCOMPARE(connection.open(path, LedgerStore::password(u"甲"_s), false), SQLITE_OK);
    for (const QString &statement : statements)
        QVERIFY2(connection.exec(statement) == SQLITE_OK,
                 qPrintable(QString::fromUtf8(sqlite3_errmsg(connection.get()))));
}

// What one statement gives, as text.
QString valueOf(const QString &path, const QString &sql)
{
    SqliteConnection connection;
    connection.open(path, LedgerStore::password(u"甲"_s), false);
    SqliteStatement statement(connection.get(), sql);
    // Returns an empty string when the statement does not prepare or yields no row; a caller
    // converting that with toLongLong gets 0.
    return statement.isValid() && statement.step() == SQLITE_ROW ? statement.text(0) : QString();
}

// Leaves out records_order and sorts by name, so the same index comes first on every call.
const QString indexesOfRecords =
    u"SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'records' "
    "AND name <> 'records_order' ORDER BY name"_s;

// 100 bytes in the middle of the day index's page overwritten, as a failing disk would.
void damageAnIndexPage(const QString &path)
{
    // Takes the first such index. Its rootpage is SQLite's 1-based number of the index's top page.
    const QString index = valueOf(path, indexesOfRecords);
    const qint64 page =
        valueOf(path, u"SELECT rootpage FROM sqlite_schema WHERE name = '%1'"_s.arg(index))
            .toLongLong();
    const qint64 pageSize = valueOf(path, u"PRAGMA page_size"_s).toLongLong();
    // An empty answer converts to 0, so a missing index or page size stops the test here. Page 1
    // holds the schema itself.
    QVERIFY(page > 1 && pageSize > 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Pages count from 1, so page p starts at (p - 1) * pageSize. With p = 3 and a 4096-byte page
    // the write starts at 8192 + 2048 = 10240, in the middle of that page and away from its
    // header.
    QVERIFY(file.seek((page - 1) * pageSize + pageSize / 2));
    QCOMPARE(file.write(QByteArray(100, '\x5a')), 100);
}

// The two text indexes trade their pages: each file is sound page by page and its schema is
// the one the engine writes, but a search through an index finds other rows than a scan.
void swapTheIndexes(const QString &path)
{
    SqliteConnection connection;
    QCOMPARE(connection.open(path, LedgerStore::password(u"甲"_s), false), SQLITE_OK);
    QStringList names;
    SqliteStatement list(connection.get(), indexesOfRecords);
    while (list.step() == SQLITE_ROW)
        names.append(list.text(0));
    // A swap needs exactly two indexes.
    QCOMPARE(names.size(), 2);
    const QString rootOf = u"SELECT rootpage FROM sqlite_schema WHERE name = '%1'"_s;
    const QString first = valueOf(path, rootOf.arg(names[0]));
    const QString second = valueOf(path, rootOf.arg(names[1]));
    const QString setRoot = u"UPDATE sqlite_schema SET rootpage = %1 WHERE name = '%2'"_s;
    // writable_schema lets the root pages be exchanged in sqlite_schema. Each index then points at
    // the other's b-tree, while every page stays undamaged.
    changeBelowTheEngine(path, {u"PRAGMA writable_schema = ON"_s, setRoot.arg(second, names[0]),
                                setRoot.arg(first, names[1])});
}

} // namespace

// Each slot builds its own Home, so records, files and queued dialog answers never carry over
// between cases.
class LedgerBackupTest : public QObject
{
    Q_OBJECT

private slots:
    // The backup must be byte for byte the ledger file. The records are then changed: a cancelled
    // restore must keep the change, and a confirmed one must bring back the saved records. It must
    // also report a copy of the changed ledger in the backup folder under 甲's name.
    void backupRestoresTheSameRecords()
    {
        Home home;
        const QStringList saved = home.records();
        const QString backup = home.home.path(u"甲_BAK.mbk"_s);
        home.home.dialogs.expectFile({true, backup});
        home.home.dialogs.expect(u"备份成功！！"_s, Dialogs::Icon::Information);
        BackupCommands(home.home.context, home.session, nullptr).backUp();
        QCOMPARE(Files::readAll(backup), Files::readAll(home.session.files().ledger));

        LedgerStore store(home.home.database);
        QVERIFY(store.goTo(1));
        QVERIFY(store.removeCurrent());
        QVERIFY(store.append({u"2012-04-01 星期日"_s, LedgerStore::expense, u"新"_s, 1, {}}));
        const QStringList changed = home.records();
        const QStringList files = home.databaseFiles();

        // Not confirmed: nothing changes.
        home.home.dialogs.expect(question, Dialogs::Icon::Question, Dialogs::Answer::Cancel);
        home.restoreFrom(backup);
        QCOMPARE(home.records(), changed);

        // This time the question is confirmed, and the success message must name the copy made
        // before the restore, with native separators.
        home.home.dialogs.expect(question, Dialogs::Icon::Question);
        home.home.dialogs.expect(
            u"数据恢复成功！！\n恢复前的数据已备份为 %1，需要时可以用“恢复备份”找回。"_s.arg(
                QDir::toNativeSeparators(
                    home.home.path(u"Database/备份/甲/甲_2012-03-09_1000_恢复前.mbk"_s))),
            Dialogs::Icon::Information);
        home.restoreFrom(backup);
        QVERIFY(home.home.dialogs.done());
        QVERIFY(home.ledgerIsCurrent());
        QCOMPARE(home.records(), saved);
        // Beside the ledger: the folder of the automatic backups, with the copy before the restore.
        QCOMPARE(home.databaseFiles(), Home::withBackupFolder(files));

        const QList<Dialogs::FileRequest> requests = home.home.dialogs.fileRequests();
        // Three file dialogs were opened: the backup's save dialog and one open dialog for each
        // restore. The loop checks the first two, both offering 甲_BAK.mbk in the program directory
        // with the mbk filter.
        QCOMPARE(requests.size(), 3);
        const QString titles[] = {u"请选择备份数据的保存路径！"_s, u"请选择需要恢复数据的路径！"_s};
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(requests[i].kind,
                     i == 0 ? Dialogs::FileRequest::Kind::Save : Dialogs::FileRequest::Kind::Open);
            QCOMPARE(requests[i].title, titles[i]);
            QCOMPARE(requests[i].fileName, u"甲_BAK.mbk"_s);
            QCOMPARE(requests[i].filter, u"备份文件 (*.mbk);;所有文件 (*)"_s);
            QCOMPARE(requests[i].defaultSuffix, u"mbk"_s);
            QCOMPARE(requests[i].folder, home.home.context.programDirectory);
        }
    }

    // Backup and restore open in the folder where a backup was last saved or restored from,
    // remembered in 配置.ini, as long as that folder exists.
    void dialogsOpenWhereABackupWasLastChosen()
    {
        // The recorded folders trace the rule. The first backup opens in the program directory,
        // and the restore opens in the folder the backup was saved to. The next backup opens where
        // the restore took its file from, even though that question was cancelled. Once that
        // folder is removed, the restore falls back to the program directory. An empty expectFile
        // answer leaves a dialog without a chosen file.
        Home home;
        const QString saved = home.home.path(u"备份"_s);
        const QString restored = home.home.path(u"旧备份"_s);
        QVERIFY(Files::createDirectory(saved));
        QVERIFY(Files::createDirectory(restored));
        BackupCommands commands(home.home.context, home.session, nullptr);
        home.home.dialogs.expectFile({true, saved + u"/甲_BAK.mbk"_s});
        home.home.dialogs.expect(u"备份成功！！"_s, Dialogs::Icon::Information);
        commands.backUp();
        QVERIFY(QFile::copy(saved + u"/甲_BAK.mbk"_s, restored + u"/甲_BAK.mbk"_s));
        home.home.dialogs.expectFile({true, restored + u"/甲_BAK.mbk"_s});
        home.home.dialogs.expect(question, Dialogs::Icon::Question, Dialogs::Answer::Cancel);
        commands.restore();
        home.home.dialogs.expectFile({});
        commands.backUp();
        // Backup and restore share this one setting, so after the restore it names the restore's
        // folder.
        QCOMPARE(IniFile::read(home.home.context.configPath(), u"配置"_s, u"备份文件夹"_s, {}),
                 restored);
        QVERIFY(QDir(restored).removeRecursively());
        home.home.dialogs.expectFile({});
        commands.restore();
        QVERIFY(home.home.dialogs.done());

        const QString &programDirectory = home.home.context.programDirectory;
        // Remembered folders reach the dialog with a trailing slash; the program directory reaches
        // it without one.
        QCOMPARE(
            home.home.dialogs.fileFolders(),
            (QStringList{programDirectory, saved + u"/"_s, restored + u"/"_s, programDirectory}));
    }

    // Refused before the question is asked: an unexpected question fails the test.
    void foreignFileIsRefusedBeforeAnyQuestion_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("another user's backup") << u"other"_s;
        QTest::newRow("garbage") << u"garbage"_s;
        QTest::newRow("empty") << u"empty"_s;
        QTest::newRow("plain database") << u"plain"_s;
        QTest::newRow("another table with the password") << u"store"_s;
    }
    // Whatever the kind, only the error is shown. The chosen file, the records and the entries of
    // the database folder stay as before, so a refused file causes no automatic copy of the
    // current ledger.
    void foreignFileIsRefusedBeforeAnyQuestion()
    {
        QFETCH(QString, kind);
        Home home;
        const QString path = home.home.path(u"chosen.mbk"_s);
        if (kind == u"other") {
            // A genuine backup, but of 乙's ledger.
            QVERIFY(LedgerBackup::backUp(home.other, path));
        } else if (kind == u"garbage") {
            // 8192 bytes of a test pattern rather than a database.
            QVERIFY(Files::writeAll(path, patternBytes(8192)));
        } else if (kind == u"empty") {
            QVERIFY(Files::writeAll(path, {}));
        } else {
            // Another table made with the ledger's password, or a ledger without one.
            TableDatabase engine;
            // "plain" makes the ledger's own fields with no password. "store" makes a one-field
            // table encrypted with 甲's ledger password, so the right key alone must not be enough.
            const bool plain = kind == u"plain";
            const QList<FieldDefinition> fields =
                plain ? LedgerStore::fields()
                      : QList<FieldDefinition>{{u"用户名"_s, FieldDefinition::Type::Text, 20}};
            QVERIFY(
                engine.create(path, fields, plain ? QString() : LedgerStore::password(u"甲"_s)));
        }
        const QStringList records = home.records();
        const QStringList files = home.databaseFiles();
        const QByteArray chosen = Files::readAll(path);

        home.home.dialogs.expect(u"不是当前用户的备份数据！！"_s, Dialogs::Icon::Error);
        home.restoreFrom(path);
        QVERIFY(home.home.dialogs.done());
        QVERIFY(home.ledgerIsCurrent());
        QCOMPARE(home.records(), records);
        QCOMPARE(home.databaseFiles(), files);
        QCOMPARE(Files::readAll(path), chosen);
    }

    // A backup of the user's own ledger that is damaged is refused before the question, naming
    // the chosen file; so is one that is not a regular file, which is not even read.
    void damagedBackupIsRefusedBeforeAnyQuestion_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("bytes damaged in an index page")
            << u"damaged"_s << u"备份文件 %1 已损坏，不能用来恢复。"_s;
        QTest::newRow("an index that disagrees with its table")
            << u"swapped"_s << u"备份文件 %1 已损坏，不能用来恢复。"_s;
        QTest::newRow("a pipe") << u"pipe"_s << u"%1 不是普通文件，不能读取。"_s;
        QTest::newRow("a folder") << u"folder"_s << u"%1 不是普通文件，不能读取。"_s;
    }
    void damagedBackupIsRefusedBeforeAnyQuestion()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        Home home;
        const QString path = home.home.path(u"chosen.mbk"_s);
        if (kind == u"pipe") {
            // Opening a FIFO for reading blocks until a writer appears. The refusal therefore has
            // to come from checking the file's type before any read.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkdir(path));
        } else {
            // Made from 甲's own ledger, so only the damage can explain a refusal.
            QVERIFY(LedgerBackup::backUp(home.session, path));
            if (kind == u"damaged")
                damageAnIndexPage(path);
            else
                swapTheIndexes(path);
        }
        const QStringList records = home.records();
        const QStringList files = home.databaseFiles();

        // A fixed first line, then the reason naming the chosen path with native separators.
        home.home.dialogs.expect(u"数据恢复失败，原来的数据保持不变。\n"_s +
                                     reason.arg(QDir::toNativeSeparators(path)),
                                 Dialogs::Icon::Error);
        home.restoreFrom(path);
        QVERIFY(home.home.dialogs.done());
        QVERIFY(home.ledgerIsCurrent());
        QCOMPARE(home.records(), records);
        QCOMPARE(home.databaseFiles(), files);
    }

    // The copy beside the ledger cannot be made (a full disk): told before any question.
    void failedCopyLeavesTheLedgerOpenAndUnchanged()
    {
        Home home;
        const QString backup = home.home.path(u"甲_BAK.mbk"_s);
        QVERIFY(LedgerBackup::backUp(home.session, backup));
        const QStringList records = home.records();
        const QStringList files = home.databaseFiles();
        QString told;
        // The first message is taken as it comes and queued as the expected error, so the exact
        // system reason need not be known. Only its first line is checked afterwards.
        home.home.dialogs.onNextMessage([&] {
            told = home.home.dialogs.shown().constLast().text;
            home.home.dialogs.expect(told, Dialogs::Icon::Error);
        });
        {
            // Files written inside this block are held to 1024 bytes, and the limit ends with the
            // block.
            const FileSizeLimit full{1024};
            home.restoreFrom(backup);
        }
        QVERIFY2(told.startsWith(u"数据恢复失败，原来的数据保持不变。\n"_s), qPrintable(told));
        QVERIFY(home.ledgerIsCurrent());
        QCOMPARE(home.records(), records);
        QCOMPARE(home.databaseFiles(), files);
    }

    // The checked copy is gone when it is to be put in place, or in place it does not open as a
    // ledger: the previous ledger is open again, and the message says what failed.
    void failedReplaceReopensThePreviousLedger_data()
    {
        QTest::addColumn<bool>("garbled");
        QTest::newRow("copy gone") << false;
        QTest::newRow("copy does not open") << true;
    }
    void failedReplaceReopensThePreviousLedger()
    {
        QFETCH(bool, garbled);
        Home home;
        const QString backup = home.home.path(u"甲_BAK.mbk"_s);
        QVERIFY(LedgerBackup::backUp(home.session, backup));
        LedgerStore store(home.home.database);
        // A record added after the backup marks the previous ledger. Finding it afterwards shows
        // that ledger is open again, not the backup.
        QVERIFY(store.append({u"2012-04-01 星期日"_s, LedgerStore::expense, u"新"_s, 1, {}}));
        const QStringList records = home.records();
        const QStringList files = home.databaseFiles();
        const QByteArray garbage(4096, 'x');
        // The system error for a missing file, used when the copy has been removed.
        QString reason = u"系统错误 %1"_s.arg(ENOENT);
        if (garbled) {
            const QString probe = home.home.path(u"probe.men"_s);
            // The same 4096 'x' bytes later overwrite the copy, so the engine's error on the probe
            // matches the error on the copy.
            QVERIFY(Files::writeAll(probe, garbage));
            TableDatabase engine;
            QVERIFY(!engine.open(probe, u"probe"_s, LedgerStore::password(u"甲"_s)));
            // The message names the ledger, where the copy is put.
            reason = engine.lastError().replace(probe, home.session.files().ledger);
        }
        // This hook runs at the confirmation question, after the checked copy is made beside the
        // ledger and before it is put in place. Each entry not listed before is removed, or
        // overwritten with the garbage bytes.
        home.home.dialogs.onNextMessage([&] {
            for (const QString &name : home.databaseFiles()) {
                const QString path = home.home.context.databaseDir() + name;
                if (!files.contains(name))
                    QVERIFY(garbled ? bool(Files::writeAll(path, garbage)) : QFile::remove(path));
            }
        });
        home.home.dialogs.expect(question, Dialogs::Icon::Question);
        home.home.dialogs.expect(u"数据恢复失败，原来的数据保持不变。\n"_s + reason,
                                 Dialogs::Icon::Error);
        home.restoreFrom(backup);
        QVERIFY(home.home.dialogs.done());
        QVERIFY(home.ledgerIsCurrent());
        QCOMPARE(home.records(), records);
        // The backup folder is still left beside the ledger after the failed replace.
        QCOMPARE(home.databaseFiles(), Home::withBackupFolder(files));
    }

    // A ledger with no records is refused before any file dialog opens.
    void backupOfAnEmptyLedgerIsRefused()
    {
        TestHome home;
        QVERIFY(Files::createDirectory(home.context.databaseDir()));
        const UserSession session(home.context.databaseDir(), u"甲"_s);
        QVERIFY(session.openLedger(home.database));
        home.dialogs.expect(u"没有能够导出的数据！"_s, Dialogs::Icon::Error);
        BackupCommands(home.context, session, nullptr).backUp();
        QVERIFY(home.dialogs.done());
        QVERIFY(home.dialogs.fileRequests().isEmpty());
    }

    void failedBackupIsTold_data()
    {
        QTest::addColumn<bool>("ontoTheLedger");
        QTest::newRow("full disk") << false;
        QTest::newRow("onto the ledger itself") << true;
    }
    // Onto the ledger: no size limit applies and the path itself is refused, so the target, being
    // the ledger, still exists. Full disk: writes are held to 1024 bytes, and the failed backup
    // leaves no file at the target. Either way the ledger keeps its bytes and stays current.
    void failedBackupIsTold()
    {
        QFETCH(bool, ontoTheLedger);
        Home home;
        const QString &ledger = home.session.files().ledger;
        const QByteArray before = Files::readAll(ledger);
        const QString target = ontoTheLedger ? ledger : home.home.path(u"甲_BAK.mbk"_s);
        const QString native = QDir::toNativeSeparators(target);
        home.home.dialogs.expectFile({true, target});
        home.home.dialogs.expect(ontoTheLedger
                                     ? u"不能把备份保存在账本文件本身的位置：%1"_s.arg(native)
                                     : u"文件 %1 保存失败：文件超出了允许的大小。"_s.arg(native),
                                 Dialogs::Icon::Error);
        {
            const FileSizeLimit full{ontoTheLedger ? RLIM_INFINITY : rlim_t(1024)};
            BackupCommands(home.home.context, home.session, nullptr).backUp();
        }
        QVERIFY(home.home.dialogs.done());
        QCOMPARE(QFileInfo::exists(target), ontoTheLedger);
        QCOMPARE(Files::readAll(ledger), before);
        QVERIFY(home.ledgerIsCurrent());
    }
};

QTEST_GUILESS_MAIN(LedgerBackupTest)
#include "test_ledgerbackup.moc"
