/*
 * Exercises TextFiles, which gives each opened file a nonzero number and reads or writes it line
 * by line in a Chinese multi-byte encoding. The read tests cover line breaks, the end state and
 * rewinding. The write tests cover CR LF line ends, byte-exact rewrites, characters beyond GBK and
 * the rule that the target changes only on a successful close. A file size limit forces a failed
 * write, which must keep the old file and say why.
 */
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "platform/files.h"
#include "platform/textfiles.h"

#include "filesizelimit.h"
#include "testfiles.h"

using namespace Qt::StringLiterals;

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(ORDANU_TEST_SOURCE_DIR "/fixtures/") + name;
}

// An open failure becomes one marker line rather than an empty list, so it cannot pass for the
// empty-file row of lineBreaks; on success the number is closed before returning.
QStringList readLines(TextFiles &files, const QString &path)
{
    const int number = files.open(path, TextFiles::Mode::Read);
    if (number == 0)
        return {u"<cannot open>"_s};
    QStringList lines;
    while (!files.atEnd(number))
        lines.append(files.readLine(number));
    files.close(number);
    return lines;
}

} // namespace

class TestTextFiles : public QObject
{
    Q_OBJECT

private slots:
    void readsGbkLinesWithoutBreaks()
    {
        TextFiles files;
        const int number = files.open(fixture(u"gbk_items.txt"_s), TextFiles::Mode::Read);
        QVERIFY(number != 0);
        // "乗" and "乚乕" have '\', ']' and '[' as second bytes; lines keep their blanks.
        const QStringList expected{u"早饭"_s, u"午饭"_s, u"  乗车 "_s,
                                   QString(), u"乚乕"_s, u"工资"_s};
        for (const QString &line : expected) {
            QVERIFY(!files.atEnd(number));
            QCOMPARE(files.readLine(number), line);
        }
        // Past the last line atEnd is true and readLine gives an empty string, the same text as a
        // blank line, so only atEnd tells the two apart.
        QVERIFY(files.atEnd(number));
        QCOMPARE(files.readLine(number), QString());

        QVERIFY(files.rewind(number));
        QVERIFY(!files.atEnd(number));
        QCOMPARE(files.readLine(number), u"早饭"_s);
        QVERIFY(files.close(number));
    }

    // CR LF, LF and a lone CR each end one line, with CR LF counting as one break; a final break
    // adds no empty line, and a missing one still yields the last line.
    void lineBreaks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("no final break") << QByteArray("a\r\nb") << QStringList{u"a"_s, u"b"_s};
        // Traced: CR LF, a CR LF, CR LF, LF, b CR, CR LF give six lines; the CR after b ends b, so
        // the CR LF that follows ends an empty line.
        QTest::newRow("blank lines")
            << QByteArray("\r\na\r\n\r\n\nb\r\r\n") << QStringList{{}, u"a"_s, {}, {}, u"b"_s, {}};
        QTest::newRow("LF CR is two breaks")
            << QByteArray("a\n\rb") << QStringList{u"a"_s, {}, u"b"_s};
    }
    void lineBreaks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"lines.txt"_s);
        QVERIFY(Files::writeAll(path, bytes));
        TextFiles files;
        QCOMPARE(readLines(files, path), lines);
    }

    // Reading the fixture and writing its lines back must give the same bytes, which holds only if
    // the fixture ends every line with the CR LF that writeLine appends and decoding loses
    // nothing.
    void rewriteIsByteExact()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"copy.txt"_s);
        TextFiles files;
        const QStringList lines = readLines(files, fixture(u"gbk_items.txt"_s));
        const int number = files.open(path, TextFiles::Mode::Write);
        QVERIFY(number != 0);
        for (const QString &line : lines)
            QVERIFY(files.writeLine(number, line));
        QVERIFY(files.close(number));
        QCOMPARE(Files::readAll(path), Files::readAll(fixture(u"gbk_items.txt"_s)));
    }

    void charactersOutsideGbkSurvive()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"items.txt"_s);
        const QStringList lines{u"€ 欧元"_s, u"䶮"_s, u"𠀀𠀁"_s, u"早饭"_s};
        TextFiles files;
        const int number = files.open(path, TextFiles::Mode::Write);
        QVERIFY(number != 0);
        for (const QString &line : lines)
            QVERIFY(files.writeLine(number, line));
        QVERIFY(files.close(number));
        QCOMPARE(readLines(files, path), lines);
        // Written as GB18030 ("€" is A2 E3 there), so a GBK reader sees the same bytes.
        QVERIFY(Files::readAll(path).startsWith(QByteArray("\xA2\xE3 ")));
        // Ending in CR LF shows that writeLine appends a break after the last line too.
        QVERIFY(Files::readAll(path).endsWith(QByteArray("\xD4\xE7\xB7\xB9\r\n")));
    }

    // While lines are written the target keeps its old bytes, and dropping the TextFiles with the
    // file still open leaves it so; after a successful close the folder holds only the target.
    void writtenFileReplacesOldOnlyWhenClosed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"items.txt"_s);
        QVERIFY(Files::writeAll(path, QByteArray("old\r\n")));
        {
            TextFiles files;
            const int number = files.open(path, TextFiles::Mode::Write);
            QVERIFY(number != 0);
            QVERIFY(files.writeLine(number, u"new"_s));
            QCOMPARE(Files::readAll(path), QByteArray("old\r\n"));
            // Never closed: the file set goes away and the old content stays.
        }
        QCOMPARE(Files::readAll(path), QByteArray("old\r\n"));

        TextFiles files;
        const int number = files.open(path, TextFiles::Mode::Write);
        QVERIFY(files.writeLine(number, u"new"_s));
        // An empty line still gets its CR LF, giving the second break in the expected bytes.
        QVERIFY(files.writeLine(number, QString()));
        QVERIFY(files.close(number));
        QCOMPARE(Files::readAll(path), QByteArray("new\r\n\r\n"));
        QCOMPARE(folderEntries(dir.path()), QStringList{u"items.txt"_s});
    }

    void failedWriteKeepsOldContent_data() { addSizesBeyondALimit(); }
    void failedWriteKeepsOldContent()
    {
        QFETCH(qsizetype, size);
        QFETCH(int, limit);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"items.txt"_s);
        QVERIFY(Files::writeAll(path, QByteArray("old\r\n")));
        TextFiles files;
        const int number = files.open(path, TextFiles::Mode::Write);
        QVERIFY(number != 0);
        {
            FileSizeLimit fileSizeLimit(limit);
            // isActive keeps the test from passing without the limit in force; the limit object
            // lives only for this block.
            QVERIFY(fileSizeLimit.isActive());
            // Lines of up to 100 bytes with their breaks, `size` bytes in all.
            for (qsizetype left = size; left > 0;) {
                // Each line takes length bytes plus 2 for CR LF; for size 250 the lengths are 98,
                // 98 and 48, making 100 + 100 + 50 bytes. Only close is required to report the
                // failure, so the writeLine results go unchecked.
                const qsizetype length = std::min<qsizetype>(98, left - 2);
                files.writeLine(number, QString(length, u'x'));
                left -= length + 2;
            }
            QVERIFY(!files.close(number));
        }
        // The message names the path and states that the original file was kept.
        QCOMPARE(files.lastError(),
                 u"文件 %1 保存失败：文件超出了允许的大小。原来的文件保持不变。"_s.arg(path));
        QCOMPARE(Files::readAll(path), QByteArray("old\r\n"));
        QCOMPARE(folderEntries(dir.path()), QStringList{u"items.txt"_s});
    }

    // Open gives 0 for a missing file, a folder and a file in a missing folder. After close a
    // number acts as unknown: close fails again, readLine gives an empty string, atEnd is true and
    // rewind fails.
    void openFailuresAndUnknownNumbers()
    {
        QTemporaryDir dir;
        TextFiles files;
        QCOMPARE(files.open(dir.filePath(u"missing.txt"_s), TextFiles::Mode::Read), 0);
        QCOMPARE(files.open(dir.path(), TextFiles::Mode::Read), 0);
        QCOMPARE(files.open(dir.filePath(u"missing/new.txt"_s), TextFiles::Mode::Write), 0);
        QVERIFY(files.lastError().contains(u"文件夹不存在"_s));

        const int reading = files.open(fixture(u"gbk_items.txt"_s), TextFiles::Mode::Read);
        const int writing = files.open(dir.filePath(u"new.txt"_s), TextFiles::Mode::Write);
        QVERIFY(reading != 0 && writing != 0 && reading != writing);
        // A number opened for reading refuses writeLine, and one opened for writing reads as
        // empty.
        QVERIFY(!files.writeLine(reading, u"x"_s));
        QCOMPARE(files.readLine(writing), QString());
        QVERIFY(files.close(reading));
        QVERIFY(!files.close(reading));
        QCOMPARE(files.readLine(reading), QString());
        QVERIFY(files.atEnd(reading));
        QVERIFY(!files.rewind(reading));
        QVERIFY(files.close(writing));
        // Closing a written file creates it even when, as here, no line was written.
        QVERIFY(Files::fileExists(dir.filePath(u"new.txt"_s)));
    }
};

QTEST_GUILESS_MAIN(TestTextFiles)
#include "test_textfiles.moc"
