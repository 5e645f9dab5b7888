/*
 * Tests CsvFile and CsvReader on text held in memory and on temporary files. CsvFile::decode picks
 * an encoding from raw bytes and reports it through an out-parameter, and findSeparator picks one
 * character from the decoded text. CsvReader walks the records one next() at a time, giving each
 * record's fields, the line it starts on and whether a quote stayed open; the records helper
 * flattens all of that into "line:fields" strings, so a whole parse compares as one QStringList.
 * The last tests go through load and check what a loaded file reports and what a failed load
 * leaves behind.
 */
#include <QTemporaryDir>
#include <QTest>

#include "import/csvfile.h"
#include "import/csvreader.h"
#include "platform/gb18030.h"

#include "testfiles.h"

using namespace Qt::StringLiterals;

// QTest::addColumn and QFETCH can only carry a type the meta-type system knows, so the enum is
// declared here.
Q_DECLARE_METATYPE(CsvFile::Encoding)

namespace {

// Each record as its fields joined by "|", after its line number: "2:a|b".
QStringList records(const QString &text, QChar separator)
{
    QStringList found;
    CsvReader reader(text, separator);
    while (reader.next()) {
        QStringList fields;
        for (const QStringView field : reader.fields())
            fields.append(field.toString());
        // The number is the line the record starts on, not the record's index; "!" after it marks
        // a record whose quote never closed, as in "2!:" in the table below.
        found.append(u"%1%2:"_s.arg(reader.line()).arg(reader.quoteLeftOpen() ? u"!"_s : u""_s) +
                     fields.join(u'|'));
    }
    return found;
}

} // namespace

// Reading the bytes of a CSV file: its encoding, its separator and its records.
class CsvFileTest : public QObject
{
    Q_OBJECT
private slots:
    void encodingIsFound_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<CsvFile::Encoding>("encoding");
        QTest::addColumn<QString>("text");
        const QString chinese = u"日期,项目\r\n2026-12-13,早饭𠮷"_s;
        QTest::newRow("UTF-8") << chinese.toUtf8() << CsvFile::Encoding::Utf8 << chinese;
        QTest::newRow("UTF-8 after a byte order mark")
            << QByteArray("\xEF\xBB\xBF" + chinese.toUtf8()) << CsvFile::Encoding::Utf8WithBom
            << chinese;
        QTest::newRow("GB18030, a character beyond GBK too")
            << Gb18030::encode(chinese) << CsvFile::Encoding::Gb18030 << chinese;
        // Pure ASCII is valid UTF-8, so it is reported as Utf8, not as GB18030.
        QTest::newRow("plain ASCII")
            << QByteArray("a,b\r\n1,2") << CsvFile::Encoding::Utf8 << u"a,b\r\n1,2"_s;
        // GBK bytes are read as GB18030, which holds GBK whole.
        QTest::newRow("GBK cut inside its last character")
            << QByteArray("\xD4\xE7\xB7\xB9\xD4") << CsvFile::Encoding::Gb18030 << u"早饭\uFFFD"_s;
        // Empty input still reports an encoding, Utf8, and gives an empty string.
        QTest::newRow("empty") << QByteArray() << CsvFile::Encoding::Utf8 << QString();
    }
    void encodingIsFound()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(CsvFile::Encoding, encoding);
        QFETCH(QString, text);
        CsvFile::Encoding found;
        QCOMPARE(CsvFile::decode(bytes, &found), text);
        QCOMPARE(found, encoding);
    }

    void separatorIsFound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::newRow("commas") << u"a,b,c\r\n1,2,3\r\n"_s << u","_s;
        QTest::newRow("semicolons, decimal commas in the amounts")
            << u"日期;金额\r\n2026-12-13;12,50\r\n2026-12-14;3,00\r\n"_s << u";"_s;
        QTest::newRow("tabs, commas inside the texts")
            << u"日期\t备注\r\n2026-12-13\ta, b\r\n2026-12-14\tc\r\n"_s << u"\t"_s;
        QTest::newRow("quoted commas do not count") << u"a;b\r\n\"1,2,3\";4\r\n"_s << u";"_s;
        // Commas split the three lines into 2, 1 and 3 fields, semicolons into 2, 2 and 2; the
        // steady count wins.
        QTest::newRow("an even split beats more fields")
            << u"a,b;c\r\n1;2\r\n3,4;5,6\r\n"_s << u";"_s;
        // No candidate separator occurs anywhere, and the comma is what comes back.
        QTest::newRow("one column") << u"日期\r\n2026-12-13\r\n"_s << u","_s;
        // Commas give 3, 4 and 3 fields, uneven, but no other candidate occurs, so the comma is
        // kept.
        QTest::newRow("a remark with an unquoted comma: still commas")
            << u"a,b,c\r\n1,2,3,4\r\n5,6,7\r\n"_s << u","_s;
    }
    void separatorIsFound()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QCOMPARE(QString(CsvFile::findSeparator(text)), separator);
    }

    void recordsAreRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("CR LF, LF and CR")
            << u"a,b\r\nc,d\ne,f\rg,h"_s
            << QStringList{u"1:a|b"_s, u"2:c|d"_s, u"3:e|f"_s, u"4:g|h"_s};
        QTest::newRow("empty fields, empty lines skipped")
            << u",\r\n\r\n\r\na,,\r\n"_s << QStringList{u"1:|"_s, u"4:a||"_s};
        QTest::newRow("quotes: separator, doubled quote, line breaks")
            << u"\"a,b\",\"say \"\"hi\"\"\"\r\n\"x\r\ny\nz\",1\r\nlast,2"_s
            << QStringList{u"1:a,b|say \"hi\""_s, u"2:x\r\ny\nz|1"_s, u"5:last|2"_s};
        QTest::newRow("text after a closing quote stays in the field")
            << u"\"ab\"cd,e"_s << QStringList{u"1:abcd|e"_s};
        QTest::newRow("a quote inside an unquoted field is a character")
            << u"5\"x,y"_s << QStringList{u"1:5\"x|y"_s};
        QTest::newRow("a quote left open runs to the end")
            << u"a,b\r\n\"c,d\r\ne,f\r\n"_s << QStringList{u"1:a|b"_s, u"2!:c,d\r\ne,f\r\n"_s};
        QTest::newRow("a separator at the very end gives an empty field")
            << u"a,"_s << QStringList{u"1:a|"_s};
        QTest::newRow("an empty quoted field") << u"\"\",x"_s << QStringList{u"1:|x"_s};
    }
    void recordsAreRead()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, records);
        // The fetched local named records hides the helper, hence the global qualifier.
        QCOMPARE(::records(text, u','), records);
    }

    void fileIsLoadedWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"流水.csv"_s);
        QVERIFY(writeBytes(path, Gb18030::encode(u"日期;金额\r\n2026-12-13;1\r\n"_s)));
        CsvFile file;
        QVERIFY(file.load(path));
        QCOMPARE(file.encodingName(), u"GB18030"_s);
        QCOMPARE(file.separatorName(), u"分号"_s);
        // Five records are asked for, but the file holds two, so only two come back.
        const std::vector<QStringList> first = file.firstRecords(5);
        QCOMPARE(first.size(), std::size_t(2));
        QCOMPARE(first[1], QStringList({u"2026-12-13"_s, u"1"_s}));
    }

    void unreadableFilesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << u"没有.csv"_s;
        QTest::newRow("a folder") << u"文件夹.csv"_s;
    }
    void unreadableFilesAreRefused()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        // The folder is made for every row; in the "a folder" row the path exists but names a
        // directory.
        QVERIFY(QDir(dir.path()).mkdir(u"文件夹.csv"_s));
        CsvFile file;
        // Bytes set before the failing load show what the load leaves: text() is still "a,b"
        // afterwards.
        file.setBytes("a,b");
        const Outcome loaded = file.load(dir.filePath(name));
        QVERIFY(!loaded);
        QVERIFY2(loaded.error().contains(name), qPrintable(loaded.error()));
        QCOMPARE(file.text(), u"a,b"_s);
    }
};

QTEST_GUILESS_MAIN(CsvFileTest)
#include "test_csvfile.moc"
