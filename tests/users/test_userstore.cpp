/*
 * Tests UserStore directly on TestHome's TableDatabase: creating the protected store file, then
 * adding, finding, changing and deleting records and listing names. Each test gets a fresh empty
 * store from openStore and reads home.database by record number to see what the store wrote and
 * which record it left current. Other tests show that the store is reached while another database
 * is current, that a password hash failing for lack of memory is reported with nothing stored, and
 * which names userNameProblem accepts.
 */
#include <QFile>
#include <QTest>

#include <unistd.h>

#include <optional>

#include "platform/files.h"
#include "users/username.h"
#include "users/userstore.h"

#include "filesizelimit.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

namespace {

// The process may take only a little more memory than it holds, far less than the 64 MB a
// password hash needs.
rlim_t littleMoreMemoryThanInUse()
{
    // The first field of statm is the process size in pages. For example, 20000 pages of 4096
    // bytes is 81,920,000 bytes, and adding the 16 MiB headroom gives a limit of 98,697,216 bytes.
    QFile status(u"/proc/self/statm"_s);
    // If the file cannot be read, pages is empty, toULongLong yields 0 and the limit is just the
    // 16 MiB.
    const QByteArray pages = status.open(QIODevice::ReadOnly) ? status.readLine() : "";
    return pages.split(' ').first().toULongLong() * ::sysconf(_SC_PAGESIZE) + 16 * 1024 * 1024;
}

} // namespace

class UserStoreTest : public QObject
{
    Q_OBJECT

    // A store file in the test's Database folder, open and current.
    static void openStore(TestHome &home, UserStore &store)
    {
        // The Database folder must exist before createEmpty writes the empty store file, and the
        // file must exist before open.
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
        // Everything is closed so that the open below really reads the file from disk with the
        // wrong password.
        home.database.closeAll();
        QVERIFY(!home.database.open(home.context.userStorePath(), u"x"_s, u"wrong"_s));
        QVERIFY(!home.database.lastError().isEmpty());
        const QByteArray bytes = Files::readAll(home.context.userStorePath());
        // The file does not start with the header of an unprotected SQLite database.
        QVERIFY(!bytes.startsWith("SQLite format 3"));
    }

    void addFindAndCheckPasswords()
    {
        TestHome home;
        UserStore store(home.context);
        openStore(home, store);
        QCOMPARE(store.names(), QStringList());
        QVERIFY(store.add(u"Ann"_s, u"Pass 1"_s));
        // Names that differ only in case are separate users.
        QVERIFY(store.add(u"ann"_s, u"other"_s));
        QCOMPARE(store.names(), (QStringList{u"Ann"_s, u"ann"_s}));

        // Sequence numbers are the count before the append plus one.
        home.database.goTo(2);
        // Field 1 holds the sequence number: one record before the append plus one gives 2.
        QCOMPARE(home.database.read(1).toInt(), 2);

        // Names differ by case; passwords compare exactly and are not stored as typed.
        QVERIFY(store.find(u"ann"_s));
        // find leaves the found record current, and passwordMatches checks that record.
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
        // Although record 3 is current, "a" is found at record 1.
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
        // Changing the password leaves the name field as it was.
        QCOMPARE(home.database.read(UserStore::nameField).toString(), u"b"_s);

        QVERIFY(store.find(u"a"_s));
        QVERIFY(store.deleteCurrent());
        QCOMPARE(store.names(), (QStringList{u"b"_s, u"c"_s}));
        // After a deletion the count plus one can repeat a number already used.
        QVERIFY(store.add(u"d"_s, u"1"_s));
        home.database.goTo(3);
        // Starting from a=1, b=2, c=3, deleting a leaves two records, so d gets 2+1=3, the number
        // c already has.
        QCOMPARE(home.database.read(1).toInt(), 3);
    }

    // Another database current: the store is reached all the same and the other one stays
    // current, also when the store has to be opened again first.
    void storeIsReachedWhateverIsCurrent()
    {
        TestHome home;
        UserStore store(home.context);
        openStore(home, store);
        QVERIFY(store.add(u"a"_s, u"1"_s));
        const QString other = home.path(u"other.sdt"_s);
        QVERIFY(home.database.create(other, {{u"x"_s, FieldDefinition::Type::Number, 0, false}},
                                     u"p"_s));
        // The other database is opened under the alias "other" and must still be current after
        // each store call.
        QVERIFY(home.database.open(other, u"other"_s, u"p"_s));
        // The first pass uses the still-open store; the second closes it so that the store has to
        // reopen itself.
        for (const bool closedBefore : {false, true}) {
            if (closedBefore)
                store.close();
            QCOMPARE(home.database.isFileOpen(home.context.userStorePath()), !closedBefore);
            QCOMPARE(store.names(), QStringList{u"a"_s});
            QVERIFY(store.find(u"a"_s) && store.passwordMatches(u"1"_s));
            QCOMPARE(home.database.currentAlias(), u"other"_s);
        }
    }

    // A password that cannot be hashed is not stored, and the message says so instead of
    // repeating whatever failed before.
    void hashFailureIsReported()
    {
        TestHome home;
        UserStore store(home.context);
        openStore(home, store);
        QVERIFY(store.add(u"a"_s, u"1"_s));
        // A failed makeCurrent leaves an earlier error behind, which the hash message must not
        // repeat; the store is then opened again and a is made current.
        QVERIFY(!home.database.makeCurrent(u"elsewhere"_s));
        QVERIFY(store.open() && store.find(u"a"_s));

        std::optional<Outcome> added;
        std::optional<Outcome> changed;
        {
            // The address-space limit covers only this block, so the checks below run with normal
            // memory.
            ResourceLimit limit(RLIMIT_AS, littleMoreMemoryThanInUse());
            QVERIFY(limit.isActive());
            added = store.add(u"b"_s, u"2"_s);
            changed = store.setPassword(u"3"_s);
        }
        const QString message = u"无法加密保存密码（可能是内存不足），密码没有保存。"_s;
        QVERIFY(!*added);
        QCOMPARE(added->error(), message);
        QVERIFY(!*changed);
        QCOMPARE(changed->error(), message);
        // b was not added, and a's password is still "1".
        QCOMPARE(store.names(), QStringList{u"a"_s});
        QVERIFY(store.find(u"a"_s) && store.passwordMatches(u"1"_s));
    }

    void fileUnsafeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("usable");
        QTest::newRow("chinese") << u"张三"_s << true;
        QTest::newRow("latin with blank and inner dot") << u"Ann B.C"_s << true;
        QTest::newRow("leading dot") << u".ann"_s << true;
        // Names that only contain a device name, a port name with a number that is too high, or a
        // port name without a number are accepted.
        QTest::newRow("device name inside a longer one") << u"CONSOLE"_s << true;
        QTest::newRow("device name with more") << u"con_1"_s << true;
        QTest::newRow("no such port") << u"COM10"_s << true;
        QTest::newRow("port without number") << u"LPT"_s << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("trailing dot") << u"Ann B."_s << false;
        QTest::newRow("trailing blank") << u"张三 "_s << false;
        QTest::newRow("CON") << u"CON"_s << false;
        QTest::newRow("prn, lower case") << u"prn"_s << false;
        QTest::newRow("Aux, mixed case") << u"Aux"_s << false;
        QTest::newRow("NUL with extension") << u"NUL.txt"_s << false;
        QTest::newRow("nul with two extensions") << u"nul.tar.gz"_s << false;
        QTest::newRow("COM1") << u"COM1"_s << false;
        QTest::newRow("com9 with extension") << u"com9.log"_s << false;
        // A superscript one counts as a port number, so "COM¹" is refused.
        QTest::newRow("COM superscript one") << u"COM¹"_s << false;
        QTest::newRow("LPT1") << u"LPT1"_s << false;
        QTest::newRow("lpt9") << u"lpt9"_s << false;
        // A blank before the extension still leaves a device name.
        QTest::newRow("device name, blank before extension") << u"CON .txt"_s << false;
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
        // Every refusal gives the one message that says what a name may not be.
        QCOMPARE(userNameProblem(name), usable ? QString() : userNameProblem(u"a/b"_s));
    }
};

// The store is tested without any window.
QTEST_GUILESS_MAIN(UserStoreTest)
#include "test_userstore.moc"
