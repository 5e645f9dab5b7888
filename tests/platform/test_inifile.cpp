/*
 * Checks IniFile's read and write against GB18030 files, handled byte for byte through Files and
 * Gb18030. Each test either builds a file in a QTemporaryDir or uses the partial.ini fixture, then
 * calls IniFile::read or IniFile::write. It then compares the returned value, or the whole file's
 * bytes, with an expected text encoded by Gb18030::encode. The shared `partial` string is the
 * fixture's decoded content, so a write case can state its expected file as an edit of it. The
 * cases pin down that a write changes or adds only one line, keeps other lines' bytes and line
 * ends, and leaves the file as it was when it refuses or fails.
 */
#include <QTemporaryDir>
#include <QTest>

#include "platform/files.h"
#include "platform/gb18030.h"
#include "platform/inifile.h"

#include "filesizelimit.h"
#include "testfiles.h"

using namespace Qt::StringLiterals;

namespace {

// Joins the source folder the build passes in as ORDANU_TEST_SOURCE_DIR with the fixtures folder.
// The macro is pasted next to a literal at compile time, so it must expand to a string literal.
QString fixture(const QString &name)
{
    return QStringLiteral(ORDANU_TEST_SOURCE_DIR "/fixtures/") + name;
}

// The fixture: a comment, [配置] with only 皮肤, and a section whose name and value hold
// GBK characters with '[' or ']' as second byte; the last two lines end in LF, not CR LF.
const QString partial = u"; 旧的设置\r\n[配置]\r\n皮肤=3\r\n\r\n[乚]\n键 = 乕]值 \nx=1\r\n"_s;

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    // A file cut off inside a character: its last value reads the same once a key follows it.
    void cutOffCharacterAtTheEndReadsTheSameAfterAWrite()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"配置.ini"_s);
        // The encoded text is followed by one lone byte and then the digit 9. The two literals are
        // written apart so that the hex escape does not take the 9 in as another hex digit.
        QVERIFY(Files::writeAll(path, Gb18030::encode(u"[配置]\r\n色调=12"_s) + "\xe4"
                                                                                "9"));
        const QString before = IniFile::read(path, u"配置"_s, u"色调"_s, {});
        // The broken byte reads as one U+FFFD replacement character, and the digit after it is
        // kept, so the value is 12, the replacement mark, then 9.
        QCOMPARE(before, u"12\ufffd9"_s);
        // Adding a key puts a line break and a new line after the cut-off bytes; the read
        // afterwards must still decode them as they decoded before.
        QVERIFY(IniFile::write(path, u"配置"_s, u"皮肤"_s, u"0"_s));
        QCOMPARE(IniFile::read(path, u"配置"_s, u"色调"_s, {}), before);
    }

    void createsFileSectionAndKeys()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"配置.ini"_s);
        // Starting from no file, the first write creates it with the section header, and the later
        // writes append their keys below the last one, all ending in CR LF.
        QVERIFY(IniFile::write(path, u"配置"_s, u"皮肤"_s, u"0"_s));
        QVERIFY(IniFile::write(path, u"配置"_s, u"色调"_s, u"180"_s));
        QVERIFY(IniFile::write(path, u"配置"_s, u"背景"_s, u"0"_s));
        QVERIFY(IniFile::write(path, u"配置"_s, u"当前用户"_s, u"0"_s));
        QCOMPARE(Files::readAll(path),
                 Gb18030::encode(u"[配置]\r\n皮肤=0\r\n色调=180\r\n背景=0\r\n当前用户=0\r\n"_s));
        QCOMPARE(IniFile::read(path, u"配置"_s, u"色调"_s, u"x"_s), u"180"_s);
        QCOMPARE(IniFile::read(path, u"配置"_s, u"当前用户"_s, u"x"_s), u"0"_s);
    }

    // Each row reads one key from partial.ini with 默认 as the default, so a row expecting 默认 means
    // the key was not found.
    void readsPartialFile_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("present") << u"配置"_s << u"皮肤"_s << u"3"_s;
        // The blanks around '=' and after the value are dropped, while the ']' inside the value
        // stays part of it.
        QTest::newRow("blanks trimmed, ']' byte inside") << u"乚"_s << u"键"_s << u"乕]值"_s;
        QTest::newRow("LF line end") << u"乚"_s << u"x"_s << u"1"_s;
        QTest::newRow("key absent") << u"配置"_s << u"色调"_s << u"默认"_s;
        QTest::newRow("key in another section") << u"配置"_s << u"x"_s << u"默认"_s;
        QTest::newRow("section absent") << u"其他"_s << u"皮肤"_s << u"默认"_s;
        // A line starting with ';' is not matched, even when the key asked for is that whole line.
        QTest::newRow("comment is no key") << u"配置"_s << u"; 旧的设置"_s << u"默认"_s;
    }
    void readsPartialFile()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(IniFile::read(fixture(u"partial.ini"_s), section, key, u"默认"_s), expected);
    }

    void missingFileGivesDefault()
    {
        QTemporaryDir dir;
        // A file that does not exist reads as the given default.
        QCOMPARE(IniFile::read(dir.filePath(u"none.ini"_s), u"配置"_s, u"皮肤"_s, u"1"_s), u"1"_s);
    }

    // Each row writes one key to a copy of partial.ini and gives the whole file text expected
    // afterwards.
    void updateKeepsEveryOtherLine_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("replace")
            << u"配置"_s << u"皮肤"_s << u"5"_s
            << u"; 旧的设置\r\n[配置]\r\n皮肤=5\r\n\r\n[乚]\n键 = 乕]值 \nx=1\r\n"_s;
        // The replaced line keeps its LF ending but loses the blanks it had around '=' and after
        // the value; the other LF line is untouched.
        QTest::newRow("replace keeps LF")
            << u"乚"_s << u"键"_s << u"新"_s
            << u"; 旧的设置\r\n[配置]\r\n皮肤=3\r\n\r\n[乚]\n键=新\nx=1\r\n"_s;
        // The new key goes right after 皮肤=3, before the blank line, so the blank line still
        // separates the two sections.
        QTest::newRow("add key after the section's last line")
            << u"配置"_s << u"色调"_s << u"200"_s
            << u"; 旧的设置\r\n[配置]\r\n皮肤=3\r\n色调=200\r\n\r\n[乚]\n键 = 乕]值 \nx=1\r\n"_s;
        // A missing section is appended at the end of the file together with its key, both lines
        // ending in CR LF.
        QTest::newRow("add section")
            << u"新节"_s << u"k"_s << u"€"_s << partial + u"[新节]\r\nk=€\r\n"_s;
        // Writing the value that is already there leaves the file exactly as partial.
        QTest::newRow("same value") << u"配置"_s << u"皮肤"_s << u"3"_s << partial;
    }
    void updateKeepsEveryOtherLine()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"配置.ini"_s);
        const QByteArray original = Files::readAll(fixture(u"partial.ini"_s));
        // The fixture file must be exactly the encoded partial text, so each row's expected text
        // describes the file as it is written.
        QCOMPARE(original, Gb18030::encode(partial)); // GBK and GB18030 agree on these characters
        QVERIFY(Files::writeAll(path, original));

        QVERIFY(IniFile::write(path, section, key, value));
        QCOMPARE(Files::readAll(path), Gb18030::encode(expected));
        // Reading back after the write finds the value just written.
        QCOMPARE(IniFile::read(path, section, key, {}), value);
    }

    void lastLineWithoutBreak()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.ini"_s);
        // The last line has no line break; CR LF is added to it before anything is appended, both
        // for a new key in its section and for a new section.
        QVERIFY(Files::writeAll(path, QByteArray("[a]\r\nk=1")));
        QVERIFY(IniFile::write(path, u"a"_s, u"k2"_s, u"2"_s));
        QCOMPARE(Files::readAll(path), QByteArray("[a]\r\nk=1\r\nk2=2\r\n"));
        QVERIFY(IniFile::write(path, u"b"_s, u"k"_s, u"3"_s));
        QCOMPARE(Files::readAll(path), QByteArray("[a]\r\nk=1\r\nk2=2\r\n[b]\r\nk=3\r\n"));
    }

    void keysMatchExactly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.ini"_s);
        QVERIFY(
            Files::writeAll(path, QByteArray("[s]\r\nKey=1\r\nkey2=2\r\n ke y =3\r\n"
                                             "k=first\r\n[t]\r\nkey=4\r\n[s]\r\nk=second\r\n")));
        // Keys match case-sensitively and whole, so key matches neither Key nor key2, and the
        // default comes back.
        QCOMPARE(IniFile::read(path, u"s"_s, u"key"_s, u"d"_s), u"d"_s);
        QCOMPARE(IniFile::read(path, u"s"_s, u"Key"_s, u"d"_s), u"1"_s);
        // The blanks around " ke y " are trimmed but the one inside stays, so "ke y" matches.
        QCOMPARE(IniFile::read(path, u"s"_s, u"ke y"_s, u"d"_s), u"3"_s);
        // k appears in both [s] sections, and the value from the first one is returned.
        QCOMPARE(IniFile::read(path, u"s"_s, u"k"_s, u"d"_s), u"first"_s);

        // Writing changes the key that reading finds, and adds to the first section of a name.
        QVERIFY(IniFile::write(path, u"s"_s, u"k"_s, u"changed"_s));
        // key does not exist in the first [s], so it is added after k=changed at that section's
        // end, before [t]; the second [s] is left alone.
        QVERIFY(IniFile::write(path, u"s"_s, u"key"_s, u"5"_s));
        QCOMPARE(Files::readAll(path),
                 QByteArray(
                     "[s]\r\nKey=1\r\nkey2=2\r\n ke y =3\r\nk=changed\r\nkey=5\r\n[t]\r\nkey=4\r\n"
                     "[s]\r\nk=second\r\n"));
    }

    // Each row holds a line break, an '=' in a key, a ']' in a section, or an empty name, any of
    // which could add or break a line.
    void refusesTextThatWouldChangeTheFileStructure_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("line break in value") << u"配置"_s << u"皮肤"_s << u"1\r\n[x]"_s;
        QTest::newRow("'=' in key") << u"配置"_s << u"a=b"_s << u"1"_s;
        QTest::newRow("line break in key") << u"配置"_s << u"a\nb"_s << u"1"_s;
        QTest::newRow("empty key") << u"配置"_s << QString() << u"1"_s;
        QTest::newRow("']' in section") << u"a]b"_s << u"k"_s << u"1"_s;
        QTest::newRow("empty section") << QString() << u"k"_s << u"1"_s;
    }
    void refusesTextThatWouldChangeTheFileStructure()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"配置.ini"_s);
        QVERIFY(Files::writeAll(path, Gb18030::encode(partial)));
        // The write fails and the file's bytes stay exactly as before.
        QVERIFY(!IniFile::write(path, section, key, value));
        QCOMPARE(Files::readAll(path), Gb18030::encode(partial));
    }

    // The rows come from addSizesBeyondALimit, which supplies the size and limit columns fetched
    // below.
    void failedWriteKeepsOldContent_data() { addSizesBeyondALimit(); }
    void failedWriteKeepsOldContent()
    {
        QFETCH(qsizetype, size);
        QFETCH(int, limit);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"配置.ini"_s);
        // "[a]" and a comment that brings the file to `size` bytes.
        QByteArray old = "[a]\r\n";
        // The padding is the size minus the five header bytes, minus four for "; " and CR LF; for
        // size 100 that gives 91 x's, and 5 + 2 + 91 + 2 = 100.
        if (size > old.size())
            old += "; " + QByteArray(size - old.size() - 4, 'x') + "\r\n";
        QCOMPARE(old.size(), size);
        QVERIFY(Files::writeAll(path, old));
        Outcome written = Outcome::success();
        {
            // fileSizeLimit lives only for this block, so the setup write above and the reads
            // below run outside its scope.
            FileSizeLimit fileSizeLimit(limit);
            QVERIFY(fileSizeLimit.isActive());
            written = IniFile::write(path, u"a"_s, u"k"_s, u"1"_s);
        }
        QVERIFY(!written);
        // The error names the file, says it grew beyond the allowed size and says the old file was
        // kept unchanged.
        QCOMPARE(written.error(),
                 u"文件 %1 保存失败：文件超出了允许的大小。原来的文件保持不变。"_s.arg(path));
        QCOMPARE(Files::readAll(path), old);
        // Only the ini file is left in the folder, so the failed save leaves no other file behind.
        QCOMPARE(folderEntries(dir.path()), QStringList{u"配置.ini"_s});
    }

    // Lines the decoder cannot read (a lone lead byte before CR, bytes GB18030 never uses)
    // still count as lines, so the key is changed where it is and they keep their bytes.
    void undecodableLinesKeepTheirBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.ini"_s);
        // The test compares these bytes before and after, so any decoding and re-encoding of them
        // would show up as a mismatch.
        const QByteArray before = "[a]\r\n\x81\r\n\xff\xfe=\x80\n\x81\x30\r";
        QVERIFY(Files::writeAll(path, before + "k=1\r\n[b]\r\n\x81\r\n"));
        QVERIFY(IniFile::write(path, u"a"_s, u"k"_s, u"2"_s));
        QCOMPARE(Files::readAll(path), before + "k=2\r\n[b]\r\n\x81\r\n");
        // The [b] section ends in an undecodable line, and the new key goes after it.
        QVERIFY(IniFile::write(path, u"b"_s, u"n"_s, u"3"_s));
        QCOMPARE(Files::readAll(path), before + "k=2\r\n[b]\r\n\x81\r\nn=3\r\n");
        QCOMPARE(IniFile::read(path, u"a"_s, u"k"_s, {}), u"2"_s);
    }

    // Many lines and a long value: the key is still found and its value comes back whole.
    void largeFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"配置.ini"_s);
        QByteArray bytes = Gb18030::encode(u"[其他]\r\n"_s);
        const QByteArray line = Gb18030::encode(u"键=值\r\n"_s);
        // Room is reserved up front for the 300000 lines and the long value, so the appends below
        // do not reallocate.
        bytes.reserve(bytes.size() + 300000 * line.size() + 10 * 1024 * 1024 + 64);
        for (int i = 0; i < 300000; ++i)
            bytes += line;
        // The value ends in "]=", so a reader that treated '=' or ']' inside it as structure would
        // return a shorter or different value.
        const QString value = QString(5 * 1024 * 1024, u'色') + u"]="_s;
        bytes += Gb18030::encode(u"[配置]\r\n长="_s + value + u"\r\n色调=90"_s);
        QVERIFY(Files::writeAll(path, bytes));
        QCOMPARE(IniFile::read(path, u"配置"_s, u"色调"_s, {}), u"90"_s);
        QCOMPARE(IniFile::read(path, u"配置"_s, u"长"_s, {}), value);
        QVERIFY(IniFile::write(path, u"配置"_s, u"色调"_s, u"100"_s));
        // The last line 色调=90 has no line break, and the rewritten line gains none. Dropping the
        // two bytes of "90" and appending "100" therefore gives the expected file.
        bytes.chop(2);
        QCOMPARE(Files::readAll(path), bytes + "100");
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestIniFile)
#include "test_inifile.moc"
