#include "files.h"
#include "filesizelimit.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray binaryBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

QStringList entries(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestFiles : public QObject
{
    Q_OBJECT

private slots:
    void trailingSeparator_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << u"/opt/ordanu"_s << u"/opt/ordanu/"_s;
        QTest::newRow("already ends") << u"/opt/ordanu/"_s << u"/opt/ordanu/"_s;
        QTest::newRow("root") << u"/"_s << u"/"_s;
        QTest::newRow("relative") << u"书"_s << u"书/"_s;
        QTest::newRow("not normalised") << u"/a//b//"_s << u"/a//b//"_s;
    }
    void trailingSeparator()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(Files::withTrailingSeparator(folder), expected);
    }

    void writeAllCreatesAndReplaces()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"数据.bin"_s);
        const QByteArray first = binaryBytes(1000);
        QVERIFY(Files::writeAll(path, first));
        QCOMPARE(Files::readAll(path), first);
        QVERIFY(Files::writeAll(path, QByteArrayLiteral("a\r\nb")));
        QCOMPARE(Files::readAll(path), QByteArrayLiteral("a\r\nb"));
        QVERIFY(Files::writeAll(path, {}));
        QVERIFY(Files::fileExists(path));
        QCOMPARE(Files::readAll(path), QByteArray());
        QCOMPARE(entries(dir), QStringList{u"数据.bin"_s}); // no temporary file left behind
    }

    void failedWriteKeepsOldContent()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"old.txt"_s);
        QVERIFY(Files::writeAll(path, QByteArrayLiteral("old content")));
        {
            FileSizeLimit limit(4096);
            QVERIFY(!Files::writeAll(path, binaryBytes(256 * 1024)));
        }
        QCOMPARE(Files::readAll(path), QByteArrayLiteral("old content"));
        QCOMPARE(entries(dir), QStringList{u"old.txt"_s});
    }

    void writeIntoMissingFolderFails()
    {
        QTemporaryDir dir;
        QVERIFY(!Files::writeAll(dir.filePath(u"missing/file.txt"_s), "x"));
        QVERIFY(!Files::directoryExists(dir.filePath(u"missing"_s)));
    }

    void readAllOfUnreadableIsEmpty()
    {
        QTemporaryDir dir;
        QCOMPARE(Files::readAll(dir.filePath(u"missing.txt"_s)), QByteArray());
        QCOMPARE(Files::readAll(dir.path()), QByteArray());
    }

    void copyOverReplacesTarget()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(u"源.men"_s);
        const QString target = dir.filePath(u"目标.mbk"_s);
        // Larger than one copy step, so the pieces must join without gaps.
        const QByteArray bytes = binaryBytes(3 * 1024 * 1024 + 17);
        QVERIFY(Files::writeAll(source, bytes));
        QVERIFY(Files::writeAll(target, QByteArrayLiteral("older and different")));
        QVERIFY(Files::copyOver(source, target));
        QCOMPARE(Files::readAll(target), bytes);
        QCOMPARE(Files::readAll(source), bytes);
        QVERIFY(Files::copyOver(target, target));
        QCOMPARE(Files::readAll(target), bytes);
        QCOMPARE(entries(dir).size(), 2);
    }

    void failedCopyKeepsTarget()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(u"source"_s);
        const QString target = dir.filePath(u"target"_s);
        QVERIFY(Files::writeAll(target, QByteArrayLiteral("kept")));
        QVERIFY(!Files::copyOver(source, target)); // source missing
        QCOMPARE(Files::readAll(target), QByteArrayLiteral("kept"));

        QVERIFY(Files::writeAll(source, binaryBytes(256 * 1024)));
        {
            FileSizeLimit limit(4096);
            QVERIFY(!Files::copyOver(source, target));
        }
        QCOMPARE(Files::readAll(target), QByteArrayLiteral("kept"));
        QCOMPARE(entries(dir).size(), 2);
    }

    void directoriesAndFiles()
    {
        QTemporaryDir dir;
        const QString folder = Files::withTrailingSeparator(dir.path()) + u"Database/"_s;
        QVERIFY(!Files::directoryExists(folder));
        QVERIFY(Files::createDirectory(folder));
        QVERIFY(Files::directoryExists(folder));
        QVERIFY(Files::createDirectory(folder)); // already there
        QVERIFY(!Files::fileExists(folder));

        const QString file = folder + u"system.sdt"_s;
        QVERIFY(!Files::fileExists(file));
        QVERIFY(Files::writeAll(file, "x"));
        QVERIFY(Files::fileExists(file));
        QVERIFY(!Files::directoryExists(file));
        QVERIFY(!Files::createDirectory(file));
        QVERIFY(Files::remove(file));
        QVERIFY(!Files::fileExists(file));
        QVERIFY(!Files::remove(file));
    }

    void environmentVariable()
    {
        qputenv("ORDANU_TEST_TEMP", QStringLiteral("/tmp/临时").toLocal8Bit());
        QCOMPARE(Files::environmentVariable(u"ORDANU_TEST_TEMP"_s), u"/tmp/临时"_s);
        qunsetenv("ORDANU_TEST_TEMP");
        QCOMPARE(Files::environmentVariable(u"ORDANU_TEST_TEMP"_s), QString());
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
