#include "config.h"
#include "files.h"
#include "shell/startup.h"
#include "testhome.h"
#include "users/userstore.h"

#include <QTest>

using namespace Qt::StringLiterals;

class StartupTest : public QObject
{
    Q_OBJECT
private slots:
    void firstStartInAnEmptyFolder()
    {
        TestHome home;
        Startup::prepareFiles(home.context);
        QVERIFY(Files::directoryExists(home.path(u"Database"_s)));
        QVERIFY(Files::fileExists(home.path(u"Database/system.sdt"_s)));

        UserStore store(home.context);
        QVERIFY(store.open());
        QCOMPARE(home.database.recordCount(), 0);

        QCOMPARE(Files::readAll(home.path(u"配置.ini"_s)),
                 QByteArray("[\xc5\xe4\xd6\xc3]\r\n\xc6\xa4\xb7\xf4=0\r\n\xc9\xab\xb5\xf7=180\r\n"
                            "\xb1\xb3\xbe\xb0=0\r\n\xb5\xb1\xc7\xb0\xd3\xc3\xbb\xa7=0\r\n"));
    }

    void existingFilesAreLeftAlone()
    {
        TestHome home;
        Startup::prepareFiles(home.context);
        UserStore store(home.context);
        QVERIFY(store.open());
        QVERIFY(store.add(u"a"_s, u"1"_s));
        home.database.closeAll();

        // Only some keys: the file stays as it is and the others read as their defaults.
        const QByteArray partial = "[\xc5\xe4\xd6\xc3]\r\n\xc9\xab\xb5\xf7=200.9\r\n";
        QVERIFY(Files::writeAll(home.context.configPath(), partial));
        Startup::prepareFiles(home.context);
        QCOMPARE(Files::readAll(home.context.configPath()), partial);
        QCOMPARE(Config::read(home.context, Config::hueKey, 180), 200);
        QCOMPARE(Config::read(home.context, Config::skinKey, 0), 0);
        QCOMPARE(Config::read(home.context, Config::currentUserKey, 0), 0);

        QVERIFY(store.open());
        QCOMPARE(store.names(), QStringList{u"a"_s});
    }

    void negativeValuesTruncateTowardZero()
    {
        TestHome home;
        Startup::prepareFiles(home.context);
        QVERIFY(Config::write(home.context, Config::currentUserKey, 3));
        QCOMPARE(Config::read(home.context, Config::currentUserKey, 0), 3);
        QVERIFY(Files::writeAll(home.context.configPath(),
                                "[\xc5\xe4\xd6\xc3]\r\n\xc9\xab\xb5\xf7=-2.7\r\n"));
        QCOMPARE(Config::read(home.context, Config::hueKey, 180), -2);
    }

    void programDirectoryGetsOneSeparator_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("without") << u"/home/a"_s << u"/home/a/"_s;
        QTest::newRow("with") << u"/home/a/"_s << u"/home/a/"_s;
        QTest::newRow("root") << u"/"_s << u"/"_s;
    }
    void programDirectoryGetsOneSeparator()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(Files::withTrailingSeparator(folder), expected);
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "test_startup.moc"
