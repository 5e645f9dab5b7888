/*
 * Tests how start-up readies the program folder: it creates the Database folder, the user store
 * and a GB18030 config file, and leaves existing files alone. Each test builds a fresh TestHome
 * and runs Startup::prepareFiles, sometimes more than once, then checks the files on disk, config
 * values read back through Config::read, permissions and error texts. Obstacles are placed in the
 * folder before start-up, and a FileSizeLimit can be held, so each failure path yields its own
 * message and leaves nothing half-made. Leftover temporary files are removed only when no second
 * program shares the folder.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

#include "platform/config.h"
#include "platform/files.h"
#include "platform/gb18030.h"
#include "shell/startup.h"
#include "users/userstore.h"

#include "filesizelimit.h"
#include "otherprogram.h"
#include "testfiles.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

namespace {

// Builds the raw bytes of a config file: the section header shown, a CRLF, then the caller's
// lines, which must already end in CRLF. The result is GB18030-encoded, as the program writes it.
QByteArray configFile(const QString &lines)
{
    return Gb18030::encode(u"[配置]\r\n"_s + lines);
}

// What stands in the way of the program's files at start-up.
enum class Obstacle
{
    None,
    // Each value is turned into a concrete setup by the switch in failuresAreReported; None adds
    // nothing, so only a file size limit can make start-up fail.
    FolderForUserStore,
    BrokenUserStore,
    FileForDatabaseFolder,
    FolderForConfig
};

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT
private slots:
    void firstStartInAnEmptyFolder()
    {
        TestHome home;
        QVERIFY(Startup(home.context).prepareFiles());
        QVERIFY(Files::directoryExists(home.path(u"Database"_s)));
        QVERIFY(Files::fileExists(home.path(u"Database/system.sdt"_s)));

        UserStore store(home.context);
        QVERIFY(store.open());
        // A freshly created user store holds no records.
        QCOMPARE(home.database.recordCount(), 0);

        QCOMPARE(Files::readAll(home.path(u"配置.ini"_s)),
                 QByteArray("[\xc5\xe4\xd6\xc3]\r\n\xc6\xa4\xb7\xf4=0\r\n\xc9\xab\xb5\xf7=180\r\n"
                            "\xb1\xb3\xbe\xb0=0\r\n\xb5\xb1\xc7\xb0\xd3\xc3\xbb\xa7=0\r\n"));
    }

    void existingFilesAreLeftAlone()
    {
        TestHome home;
        QVERIFY(Startup(home.context).prepareFiles());
        UserStore store(home.context);
        QVERIFY(store.open());
        QVERIFY(store.add(u"a"_s, u"1"_s));
        // The store is closed so that its reopening below reads back what the second start-up left
        // on disk.
        home.database.closeAll();

        // Only some keys: the file stays as it is and the others read as their defaults.
        const QByteArray partial = "[\xc5\xe4\xd6\xc3]\r\n\xc9\xab\xb5\xf7=200.9\r\n";
        QVERIFY(Files::writeAll(home.context.configPath(), partial));
        QVERIFY(Startup(home.context).prepareFiles());
        QCOMPARE(Files::readAll(home.context.configPath()), partial);
        // The file holds 200.9, and the read truncates it to 200 rather than rounding it up to
        // 201.
        QCOMPARE(Config::read(home.context, Config::hueKey, 180), 200);
        QCOMPARE(Config::read(home.context, Config::skinKey, 0), 0);
        QCOMPARE(Config::read(home.context, Config::currentUserKey, 0), 0);

        QVERIFY(store.open());
        QCOMPARE(store.names(), QStringList{u"a"_s});
    }

    void valuesTruncateTowardZero()
    {
        TestHome home;
        QVERIFY(Startup(home.context).prepareFiles());
        QVERIFY(Config::write(home.context, Config::currentUserKey, 3));
        QCOMPARE(Config::read(home.context, Config::currentUserKey, 0), 3);
        QVERIFY(Files::writeAll(home.context.configPath(),
                                configFile(u"皮肤=-2.7\r\n当前用户=99999999999\r\n"_s)));
        QCOMPARE(Config::read(home.context, Config::skinKey, 0), -2);
        // 99999999999 does not fit in an int, so the read clamps it to the largest int instead of
        // wrapping.
        QCOMPARE(Config::read(home.context, Config::currentUserKey, 0), 2147483647);
    }

    // A hue is an angle: one outside 0–360 is the same colour a whole number of turns away,
    // and whatever the file holds, the skin is never handed more than a turn.
    void hueComesBackOnTheCircle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hue");
        QTest::newRow("in range") << u"200"_s << 200;
        QTest::newRow("lowest") << u"0"_s << 0;
        QTest::newRow("highest") << u"360"_s << 360;
        QTest::newRow("truncated") << u"359.9"_s << 359;
        // Values outside 0–360 are reduced by whole turns. For example, 370 − 360 = 10, and −2.7
        // truncates to −2, then −2 + 360 = 358. 360 itself stays 360.
        QTest::newRow("just above") << u"370"_s << 10;
        QTest::newRow("two turns") << u"720"_s << 0;
        QTest::newRow("negative") << u"-2.7"_s << 358;
        QTest::newRow("a turn back") << u"-360"_s << 0;
        // Reduction works on the value before any int clamp: 2147483648 − 5965232 × 360 = 128,
        // whereas clamping first would give a different angle.
        QTest::newRow("past int") << u"2147483648"_s << 128;
        QTest::newRow("below int") << u"-2147483649"_s << 231;
        QTest::newRow("far past int") << u"1e20"_s << 280;
        // Text that is no number reads as 0, not as the 180 default passed to Config::read.
        QTest::newRow("no number") << u"红"_s << 0;
    }
    void hueComesBackOnTheCircle()
    {
        QFETCH(QString, text);
        QFETCH(int, hue);
        TestHome home;
        QVERIFY(
            Files::writeAll(home.context.configPath(), configFile(u"色调="_s + text + u"\r\n"_s)));
        QCOMPARE(Config::read(home.context, Config::hueKey, 180), hue);
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<Obstacle>("obstacle");
        // The limit is given in bytes. 0, 4096 and 8192 make the write fail before anything is
        // written, after one page and after two pages.
        QTest::addColumn<int>("fileSizeLimit"); // -1: none
        QTest::addColumn<QString>("message");   // %1: the program directory
        const QString cannotCreateStore =
            u"无法创建用户文件 %1Database/system.sdt。"
            "请检查该文件夹是否可以写入、磁盘是否已满。程序将退出。"_s;
        QTest::newRow("a folder in the user store's place")
            << Obstacle::FolderForUserStore << -1 << cannotCreateStore;
        QTest::newRow("disk full before anything is written")
            << Obstacle::None << 0 << cannotCreateStore;
        QTest::newRow("disk full after a page") << Obstacle::None << 4096 << cannotCreateStore;
        QTest::newRow("disk full after two pages") << Obstacle::None << 8192 << cannotCreateStore;
        QTest::newRow("a user store that is no database")
            << Obstacle::BrokenUserStore << -1
            << u"用户文件无法打开（密码错误或不是有效的数据库文件：%1Database/system.sdt）。"
               "程序将退出。"_s;
        QTest::newRow("a file in the Database folder's place")
            << Obstacle::FileForDatabaseFolder << -1
            << u"无法创建文件夹 %1Database/。请检查磁盘是否已满、该位置是否可以写入。程序将退出。"_s;
        QTest::newRow("a folder in 配置.ini's place")
            << Obstacle::FolderForConfig << -1
            << u"文件 %1配置.ini 保存失败：该位置已有一个同名文件夹。程序将退出。"_s;
    }
    void failuresAreReported()
    {
        QFETCH(Obstacle, obstacle);
        QFETCH(int, fileSizeLimit);
        QFETCH(QString, message);
        TestHome home;
        QDir folder(home.path());
        const QString store = home.path(u"Database/system.sdt"_s);
        switch (obstacle) {
        case Obstacle::None:
            break;
        case Obstacle::FolderForUserStore:
            QVERIFY(folder.mkpath(store));
            break;
        case Obstacle::BrokenUserStore:
            QVERIFY(folder.mkdir(u"Database"_s));
            QVERIFY(Files::writeAll(store, "not a database"));
            break;
        case Obstacle::FileForDatabaseFolder:
            QVERIFY(Files::writeAll(home.path(u"Database"_s), "x"));
            break;
        case Obstacle::FolderForConfig:
            QVERIFY(folder.mkdir(u"配置.ini"_s));
            break;
        }

        // Outcome converts to false on failure, and error() then carries the text shown to the
        // user.
        Outcome prepared = Outcome::success();
        if (fileSizeLimit >= 0) {
            // The limit stays active only for this scope, so it covers prepareFiles and nothing
            // the test does afterwards.
            FileSizeLimit limit(fileSizeLimit);
            QVERIFY(limit.isActive());
            prepared = Startup(home.context).prepareFiles();
        } else {
            prepared = Startup(home.context).prepareFiles();
        }
        QVERIFY(!prepared);
        // The %1 in each expected text is filled with the home folder path, exactly as home.path()
        // returns it.
        QCOMPARE(prepared.error(), message.arg(home.path()));
        // Nothing cut short and nothing half-made is left behind.
        if (obstacle == Obstacle::None) {
            QVERIFY(!QFileInfo::exists(store));
            // The Database folder may remain, but it must be empty: no partly written store and no
            // temporary file.
            QCOMPARE(folderEntries(home.path(u"Database"_s)), QStringList());
        }
    }

    void databaseFolderIsPrivate()
    {
        TestHome home;
        QVERIFY(QDir(home.path()).mkdir(u"Database"_s));
        const QString items = home.path(u"Database/甲_支出项目.txt"_s);
        QVERIFY(Files::writeAll(items, "早饭\r\n"));
        for (const QString &path : {home.path(u"Database"_s), items})
            QVERIFY(::chmod(QFile::encodeName(path).constData(), path == items ? 0644 : 0755) == 0);

        QVERIFY(Startup(home.context).prepareFiles());
        // The folder and the store it creates are tightened at start-up. Files already inside the
        // folder are not touched until they are written again.
        QCOMPARE(permissionsOf(home.path(u"Database"_s)), 0700);
        QCOMPARE(permissionsOf(home.context.userStorePath()), 0600);
        // A file from before becomes private when the program next writes it.
        QVERIFY(Files::writeAll(items, "午饭\r\n"));
        QCOMPARE(permissionsOf(items), 0600);
        const QString ledger = home.path(u"Database/甲.men"_s);
        // A ledger file created through the database also comes out as 0600.
        QVERIFY(home.database.create(ledger, {{u"x"_s, FieldDefinition::Type::Number, 0, false}},
                                     u"p"_s));
        QCOMPARE(permissionsOf(ledger), 0600);
    }

    void leftoversOfInterruptedSavesAreRemoved()
    {
        TestHome home;
        QVERIFY(Startup(home.context).prepareFiles());
        const QStringList leftovers{
            u".配置.ini.saving-a1B2c3"_s, u"Database/.甲.men.saving-XyZ789"_s,
            u"Database/.creating-Qw12Er"_s, u"Database/.creating-Qw12Er-journal"_s};
        for (const QString &leftover : leftovers)
            QVERIFY(Files::writeAll(home.path(leftover), "part"));
        // Taken after the leftovers are written, this list holds the Database folder, the config
        // file and the config's saving leftover.
        const QStringList before = folderEntries(home.path());

        QVERIFY(Startup(home.context).prepareFiles());
        QCOMPARE(folderEntries(home.path()), (QStringList{u"Database"_s, u"配置.ini"_s}));
        QCOMPARE(folderEntries(home.path(u"Database"_s)), QStringList{u"system.sdt"_s});
        // Three entries before cleanup against two after shows the top-level leftover really
        // existed and was removed.
        QCOMPARE(before.size(), 3);
    }

    // What looks like a leftover may be a file that another program running in the same folder
    // is writing: it stays until a start-up finds no other program running, as after its crash.
    void leftoversStayWhileAnotherProgramRuns()
    {
        TestHome home;
        QVERIFY(Startup(home.context).prepareFiles());
        // The store is closed before the other program starts, so only the other program's
        // start-up has it open while the test writes its files.
        home.database.closeAll();
        OtherProgram other([&home] {
            TableDatabase database;
            AppContext context{database,   home.textFiles, home.dialogs,
                               home.clock, home.skin,      home.context.programDirectory};
            // Kept for as long as the program runs, as the program keeps its start-up.
            auto *startup = new Startup(context);
            // The second program gets its own TableDatabase but the same program directory, so
            // both programs' start-ups look at one folder.
            return bool(startup->prepareFiles());
        });
        QVERIFY(other.started());
        const QStringList beingWritten{u".配置.ini.saving-a1B2c3"_s,
                                       u"Database/.creating-Qw12Er"_s};
        for (const QString &file : beingWritten)
            QVERIFY(Files::writeAll(home.path(file), "part"));

        // Once here, and again as at a logout, while the other program runs and after it crashed.
        Startup startup(home.context);
        // While the other program runs, its files look like leftovers, yet they survive this
        // start-up.
        QVERIFY(startup.prepareFiles());
        for (const QString &file : beingWritten)
            QVERIFY(QFileInfo::exists(home.path(file)));
        other.crash();
        // The same Startup object runs again after the crash. This time no other program is found,
        // so every leftover is removed.
        QVERIFY(startup.prepareFiles());
        QCOMPARE(folderEntries(home.path()), (QStringList{u"Database"_s, u"配置.ini"_s}));
        QCOMPARE(folderEntries(home.path(u"Database"_s)), QStringList{u"system.sdt"_s});
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "test_startup.moc"
