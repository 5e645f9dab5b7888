/*
 * Tests TableDatabase, an engine that keeps field-defined tables in SQLite files, optionally keyed
 * with a password, opens them under aliases and moves a current record by number. Fixtures create
 * a file in a temporary folder, open it as "t" and append records; RawFile opens the same file
 * through its own SqliteConnection to read query plans or to change the file behind the engine's
 * back. The cases cover record numbering after purges, partial modifies, text limits counted in
 * characters, whole-or-nothing batches, passwords, aliases and their error texts, and searches and
 * sums compared with a record-by-record scan and checked to use an index. They also check refusal
 * of files altered outside the engine. A 3000-record generated ledger is built once in
 * initTestCase and shared by the search and sum cases.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <numeric>

#include "platform/sqliteconnection.h"
#include "platform/sqlitestatement.h"
#include "platform/tabledatabase.h"
#include "platform/tabledatabase_sql.h"

using namespace Qt::StringLiterals;

namespace {

using Type = FieldDefinition::Type;

// Most cases use an unencrypted file: the engine works the same, without the cost of deriving
// a key at every open. The cases about passwords use this one; its quotes must survive the key.
const QString password = u"pa'ss\"word"_s;
// Each definition gives the field's name, type, maximum length in characters (0 for the number
// field) and whether it is indexed; 名称 and 类别 are indexed, and 备注 allows the 20 characters the
// length tests work against.
const QList<FieldDefinition> smallFields = {{u"名称"_s, Type::Text, 10, true},
                                            {u"类别"_s, Type::Text, 4, true},
                                            {u"金额"_s, Type::Number, 0, false},
                                            {u"备注"_s, Type::Text, 20, false}};

// A fresh folder and an engine holding one database under the alias "t".
struct Fixture
{
    // Declared before path, whose initializer reads it; members are built in declaration order.
    QTemporaryDir dir;
    // One engine per fixture; aliases opened later sit in it beside "t".
    TableDatabase database;
    QString path = dir.filePath(u"t.db"_s);
    // The password used by create and by every open; empty by default.
    QString key;

    explicit Fixture(const QString &key = {}) : key(key) {}

    bool createWith(const std::vector<QList<QVariant>> &records,
                    const QList<FieldDefinition> &fields = smallFields)
    {
        // The steps short-circuit, so a failed create or open skips the rest and the whole call
        // reports false.
        return database.create(path, fields, key) && database.open(path, u"t"_s, key) &&
               database.appendRecords(records);
    }
    // Opening alias "t" again closes that alias first, so this reads the file from disk afresh.
    bool reopen() { return database.open(path, u"t"_s, key); }
    // Field 1 of every record, read record by record.
    QStringList names()
    {
        QStringList result;
        // Record numbers run from 1 to recordCount() with no gaps.
        for (int number = 1; number <= database.recordCount(); ++number) {
            if (!database.goTo(number))
                return {u"goTo failed"_s};
            result.append(database.read(1).toString());
        }
        return result;
    }
    // The numbers of the records that pass the tests, as a selection gives them.
    std::vector<int> selected(const std::vector<TableDatabase::FieldTest> &tests)
    {
        std::vector<int> numbers;
        // The receiver returns true to keep receiving records.
        if (!database.selectRecords(tests, [&numbers](int number, const auto &) {
                numbers.push_back(number);
                return true;
            }))
            return {-1};
        return numbers;
    }
    QVariantList current()
    {
        QVariantList values;
        // Field positions are 1-based, like record numbers.
        for (int position = 1; position <= database.fieldCount(); ++position)
            values.append(database.read(position));
        return values;
    }
};

std::vector<QList<QVariant>> named(const QStringList &names)
{
    std::vector<QList<QVariant>> records;
    // Four values that match smallFields: the name, category 支出, amount 1.5 and remark 无.
    for (const QString &name : names)
        records.push_back({name, u"支出"_s, 1.5, u"无"_s});
    return records;
}

// The file opened with SQL alone, to look at it or change it without the engine.
class RawFile
{
public:
    // A connection of its own on the same file and key, independent of the engine's.
    RawFile(const QString &path, const QString &key) { m_connection.open(path, key, false); }
    // The text of every row of EXPLAIN QUERY PLAN.
    QStringList plan(const QString &sql)
    {
        // The prefix makes SQLite describe how it would run the statement instead of running it.
        SqliteStatement statement(m_connection.get(), u"EXPLAIN QUERY PLAN "_s + sql);
        if (!statement.isValid())
            return {QString::fromUtf8(sqlite3_errmsg(m_connection.get()))};
        QStringList lines;
        while (statement.step() == SQLITE_ROW)
            lines.append(statement.text(3));
        return lines;
    }
    // True only when every statement in sql succeeded.
    bool exec(const QString &sql) { return m_connection.exec(sql) == SQLITE_OK; }

private:
    SqliteConnection m_connection;
};

// A ledger-like table: 日期 and 类别 indexed, a few records a day over about two years.
const QList<FieldDefinition> ledgerFields = {{u"日期"_s, Type::Text, 20, true},
                                             {u"类别"_s, Type::Text, 4, true},
                                             {u"项目"_s, Type::Text, 10, false},
                                             {u"金额"_s, Type::Number, 0, false}};

// Builds count records deterministically, day by day from 2020-01-01, with 0 to 3 records a day.
std::vector<QList<QVariant>> generatedLedger(int count)
{
    // Indexed by dayOfWeek() % 7, which maps Sunday's 7 to 0.
    static const QStringList weekdays = {u"星期日"_s, u"星期一"_s, u"星期二"_s, u"星期三"_s,
                                         u"星期四"_s, u"星期五"_s, u"星期六"_s};
    static const QStringList items = {u"早饭"_s, u"午饭"_s, u"晚饭"_s, u"交通"_s, u"工资"_s};
    std::vector<QList<QVariant>> records;
    QDate day(2020, 1, 1);
    // A fixed start state and a linear congruential step make every run produce the same ledger.
    unsigned state = 12345;
    const auto next = [&state](unsigned range) {
        state = state * 1103515245u + 12345u;
        // The result is taken from the upper bits of the state and reduced to 0 .. range - 1.
        return (state >> 16) % range;
    };
    while (int(records.size()) < count) {
        // The day text has the form the query windows use: the date, a space and the weekday.
        const QString dayText = day.toString(u"yyyy-MM-dd "_s) + weekdays[day.dayOfWeek() % 7];
        // next(4) gives 0 to 3 records for this day; a day with 0 is skipped, and the count check
        // stops partway through a day once enough records exist.
        for (unsigned n = next(4); n > 0 && int(records.size()) < count; --n) {
            // Roughly one record in ten is income.
            const bool income = next(10) == 0;
            records.push_back({dayText, income ? u"收入"_s : u"支出"_s, items[next(5)],
                               double(next(10000)) / 100});
        }
        day = day.addDays(1);
    }
    return records;
}

} // namespace

class TestTableDatabase : public QObject
{
    Q_OBJECT

private slots:
    void purgeRenumbers_data()
    {
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<int>("currentBefore");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<int>("currentAfter");
        QTest::addColumn<bool>("removeCurrent");
        // Purging record 3 of five: C goes, D and E move up, and the current number 3 now points
        // at D.
        QTest::newRow("middle") << QList<int>{3} << 3 << QStringList{u"A"_s, u"B"_s, u"D"_s, u"E"_s}
                                << 3 << false;
        // Current record 5 no longer exists once two of the five go, so the current number becomes
        // the new last, 3.
        QTest::newRow("first and last, current clamped")
            << QList<int>{1, 5} << 5 << QStringList{u"B"_s, u"C"_s, u"D"_s} << 3 << false;
        // With nothing left, the current record is 0.
        QTest::newRow("all") << QList<int>{1, 2, 3, 4, 5} << 2 << QStringList{} << 0 << false;
        // A purge with no marks keeps every record and the current number.
        QTest::newRow("none marked")
            << QList<int>{} << 2 << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s} << 2
            << false;
        // removeCurrent() marks the current record and purges in one go.
        QTest::newRow("current removed")
            << QList<int>{} << 3 << QStringList{u"A"_s, u"B"_s, u"D"_s, u"E"_s} << 3 << true;
        // The mark on record 1 is purged together with the current record 5; three records remain
        // and the current number clamps to 3.
        QTest::newRow("current removed with a marked one")
            << QList<int>{1} << 5 << QStringList{u"B"_s, u"C"_s, u"D"_s} << 3 << true;
    }
    void purgeRenumbers()
    {
        QFETCH(QList<int>, marked);
        QFETCH(int, currentBefore);
        QFETCH(QStringList, remaining);
        QFETCH(int, currentAfter);
        QFETCH(bool, removeCurrent);
        Fixture f;
        QVERIFY(f.createWith(named({u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s})));
        // All marks are set before any purge, so the numbers are the original ones.
        for (const int number : marked) {
            QVERIFY(f.database.goTo(number));
            QVERIFY(f.database.markDeleted());
        }
        QVERIFY(f.database.goTo(currentBefore));
        QVERIFY(removeCurrent ? f.database.removeCurrent() : f.database.purge());
        QCOMPARE(f.database.currentRecord(), currentAfter);
        QCOMPARE(f.names(), remaining);
        // Searches give the new numbers as well.
        std::vector<int> all;
        // After the purge the numbers run 1 .. n without gaps.
        for (int number = 1; number <= int(remaining.size()); ++number)
            all.push_back(number);
        // Every named record has category 支出, so this selection must give all of the new numbers.
        QCOMPARE(f.selected({{u"类别"_s, u"支出"_s}}), all);
        // An appended record takes the number after the survivors and becomes current.
        QVERIFY(f.database.append({u"F"_s, u"收入"_s, 2, u""_s}));
        QCOMPARE(f.database.currentRecord(), int(remaining.size()) + 1);
        // The renumbering is kept in the file, not only in memory.
        QVERIFY(f.reopen());
        QCOMPARE(f.names(), remaining + QStringList{u"F"_s});
    }

    void modifyLeavesOmittedFields_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QVariantList>("expected");
        // A null QVariant leaves its field unchanged.
        const QVariant keep;
        QTest::newRow("nothing given")
            << QVariantList{} << QVariantList{u"甲"_s, u"支出"_s, 12.5, u"无"_s};
        QTest::newRow("null keeps the field")
            << QVariantList{keep, u"收入"_s} << QVariantList{u"甲"_s, u"收入"_s, 12.5, u"无"_s};
        // Fields past the end of the given values are left unchanged too.
        QTest::newRow("trailing fields omitted")
            << QVariantList{u"乙"_s} << QVariantList{u"乙"_s, u"支出"_s, 12.5, u"无"_s};
        // An int given to the number field reads back as the double 7.0.
        QTest::newRow("whole number stored as double")
            << QVariantList{keep, keep, 7} << QVariantList{u"甲"_s, u"支出"_s, 7.0, u"无"_s};
        // A text is accepted for the number field when it parses as a number.
        QTest::newRow("number from text") << QVariantList{keep, keep, u"-5.25"_s}
                                          << QVariantList{u"甲"_s, u"支出"_s, -5.25, u"无"_s};
        // An empty text is a value, and it clears the remark.
        QTest::newRow("empty text is not omitted") << QVariantList{keep, keep, keep, u""_s}
                                                   << QVariantList{u"甲"_s, u"支出"_s, 12.5, u""_s};
        QTest::newRow("all four") << QVariantList{u"丙"_s, u"收入"_s, 0.1, u"备"_s}
                                  << QVariantList{u"丙"_s, u"收入"_s, 0.1, u"备"_s};
    }
    void modifyLeavesOmittedFields()
    {
        QFETCH(QVariantList, values);
        QFETCH(QVariantList, expected);
        Fixture f;
        // The changed record sits between two others, so the check after the reopen also shows its
        // neighbours untouched.
        QVERIFY(f.createWith({{u"前"_s, u"支出"_s, 1, u"无"_s},
                              {u"甲"_s, u"支出"_s, 12.5, u"无"_s},
                              {u"后"_s, u"支出"_s, 3, u"无"_s}}));
        QVERIFY(f.database.goTo(2));
        QVERIFY(f.database.modify(values));
        QCOMPARE(f.current(), expected);
        // The number field reads back as double and text fields as QString, whatever type was
        // given.
        QCOMPARE(f.database.read(u"金额"_s).typeId(), QMetaType::Double);
        QCOMPARE(f.database.read(u"名称"_s).typeId(), QMetaType::QString);
        QVERIFY(f.reopen());
        QCOMPARE(f.names(), (QStringList{u"前"_s, expected[0].toString(), u"后"_s}));
        QVERIFY(f.database.goTo(2));
        QCOMPARE(f.current(), expected);
    }

    void appendBlankThenWrite()
    {
        Fixture f;
        QVERIFY(f.createWith(named({u"A"_s})));
        // appendBlank adds an empty record after the last one and makes it current.
        QVERIFY(f.database.appendBlank());
        QCOMPARE(f.database.currentRecord(), 2);
        // A blank record has empty texts and 0.0 in the number field.
        QCOMPARE(f.current(), (QVariantList{u""_s, u""_s, 0.0, u""_s}));
        // write() sets one field by position: 3 is 金额 and 1 is 名称.
        QVERIFY(f.database.write(3, 4.5));
        QVERIFY(f.database.write(1, u"B"_s));
        QVERIFY(f.reopen());
        QVERIFY(f.database.goTo(2));
        QCOMPARE(f.current(), (QVariantList{u"B"_s, u""_s, 4.5, u""_s}));
    }

    void findMovesForwardFromCurrent_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("after");
        // find() tests the current record first.
        QTest::newRow("current itself") << 1 << u"甲"_s << true << 1;
        // From record 2 (乙), the next 甲 is record 3.
        QTest::newRow("next one") << 2 << u"甲"_s << true << 3;
        QTest::newRow("last one") << 4 << u"甲"_s << true << 5;
        // The only 乙 lies behind the start, so nothing is found and the current record stays 4.
        QTest::newRow("only behind") << 4 << u"乙"_s << false << 4;
        QTest::newRow("nowhere") << 1 << u"丁"_s << false << 1;
    }
    void findMovesForwardFromCurrent()
    {
        QFETCH(int, start);
        QFETCH(QString, wanted);
        QFETCH(bool, found);
        QFETCH(int, after);
        Fixture f;
        QVERIFY(f.createWith(named({u"甲"_s, u"乙"_s, u"甲"_s, u"丙"_s, u"甲"_s})));
        QVERIFY(f.database.goTo(start));
        // The predicate receives each record with its values keyed by field name.
        QCOMPARE(f.database.find([&wanted](const TableDatabase::Record &record) {
            return record.value(u"名称"_s).toString() == wanted;
        }),
                 found);
        QCOMPARE(f.database.currentRecord(), after);
    }

    void refusedOpen_data()
    {
        QTest::addColumn<QString>("content"); // a database, or the text the file holds
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("error"); // %1: the file's path
        const QString refused = u"密码错误或不是有效的数据库文件：%1"_s;
        const QString encrypted = u"<encrypted>"_s;
        // A wrong or missing password on an encrypted file gets the same message as a file that is
        // no database at all.
        QTest::newRow("wrong password") << encrypted << u"pa'ss"_s << refused;
        QTest::newRow("no password") << encrypted << QString() << refused;
        QTest::newRow("password on a plain file") << u"<plain>"_s << password << refused;
        QTest::newRow("text file") << u"日期,金额\r\n"_s << password << refused;
        QTest::newRow("text file, no password") << u"日期,金额\r\n"_s << QString() << refused;
        // Empty content writes nothing, which leaves a zero-byte file.
        QTest::newRow("empty file") << QString() << password << refused;
        // Only a missing file has a message of its own.
        QTest::newRow("missing file") << u"<missing>"_s << password << u"找不到数据库文件：%1"_s;
    }
    void refusedOpen()
    {
        QFETCH(QString, content);
        QFETCH(QString, key);
        QFETCH(QString, error);
        Fixture f;
        // "t" is opened first, so the test can show that a refused open leaves it current.
        QVERIFY(f.createWith(named({u"A"_s})));
        const QString other = f.dir.filePath(u"other.db"_s);
        if (content == u"<encrypted>"_s || content == u"<plain>"_s) {
            // "<plain>" makes a file without a key, and "<encrypted>" one under the test password.
            const QString fileKey = content == u"<plain>"_s ? QString() : password;
            QVERIFY(f.database.create(other, smallFields, fileKey));
        } else if (content != u"<missing>"_s) {
            QFile file(other);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content.toUtf8());
        }
        QVERIFY(!f.database.open(other, u"o"_s, key));
        // The message shows the path with native separators.
        QCOMPARE(f.database.lastError(), error.arg(QDir::toNativeSeparators(other)));
        // After the refusal "t" is still current, alias "o" does not exist and the file is not
        // held open.
        QCOMPARE(f.database.currentAlias(), u"t"_s);
        QVERIFY(!f.database.makeCurrent(u"o"_s));
        QVERIFY(!f.database.isFileOpen(other));
    }

    void tooLongTextRefused_data()
    {
        QTest::addColumn<QString>("remark");
        QTest::addColumn<bool>("fits");
        // 20 characters is exactly the limit of 备注.
        QTest::newRow("exactly 20") << QString(20, u'备') << true;
        QTest::newRow("21") << QString(21, u'备') << false;
        // Ten characters plus ten surrogate pairs make 30 UTF-16 units but only 20 characters,
        // which fits.
        QTest::newRow("pairs count once") << QString(10, u'备') + u"𠀀"_s.repeated(10) << true;
        // 21 surrogate pairs make 21 characters.
        QTest::newRow("pairs, one too many") << u"𠀀"_s.repeated(21) << false;
    }
    void tooLongTextRefused()
    {
        QFETCH(QString, remark);
        QFETCH(bool, fits);
        Fixture f;
        QVERIFY(f.createWith(named({u"A"_s})));
        const QString tooLong = u"字段“备注”的内容超过 20 个字符"_s;

        // A refused append adds no record.
        QCOMPARE(f.database.append({u"B"_s, u"支出"_s, 1, remark}), fits);
        QCOMPARE(f.database.recordCount(), fits ? 2 : 1);
        // Many records at once go in whole or not at all.
        QCOMPARE(f.database.appendRecords(
                     {{u"C"_s, u"支出"_s, 1, u"无"_s}, {u"D"_s, u"支出"_s, 1, remark}}),
                 fits);
        // When the batch is refused neither record goes in, although C alone would fit.
        QCOMPARE(f.database.recordCount(), fits ? 4 : 1);
        // Record 1 (A) becomes current for the single-field and whole-record changes.
        QVERIFY(f.database.goTo(1));
        QCOMPARE(f.database.write(4, remark), fits);
        // Name and remark change together or not at all: a refused modify also keeps the name A.
        QCOMPARE(f.database.modify({u"C"_s, QVariant(), QVariant(), remark}), fits);
        // Every refusal above sets this same message, naming the field and its limit.
        if (!fits)
            QCOMPARE(f.database.lastError(), tooLong);

        // After the reopen, only what was accepted is in the file.
        QVERIFY(f.reopen());
        QCOMPARE(f.database.recordCount(), fits ? 4 : 1);
        // Opening makes record 1 current, so this reads A or its changed form.
        QCOMPARE(f.current(),
                 (QVariantList{fits ? u"C"_s : u"A"_s, u"支出"_s, 1.5, fits ? remark : u"无"_s}));
    }

    void setPasswordThenReopen()
    {
        Fixture f(password);
        QVERIFY(f.createWith(named({u"A"_s, u"B"_s})));
        const QString newPassword = u"新'密\"码"_s;
        // The password changes while the file stays open, and later writes go on under the new
        // key.
        QVERIFY(f.database.setPassword(newPassword));
        QVERIFY(f.database.append({u"C"_s, u"支出"_s, 1, u""_s}));
        QVERIFY(f.database.close(u"t"_s));
        // After the change the old password is refused.
        QVERIFY(!f.database.open(f.path, u"t"_s, password));
        QVERIFY(f.database.open(f.path, u"t"_s, newPassword));
        QCOMPARE(f.names(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    }

    // A large batch goes in by groups of records; it is still whole or nothing, in order.
    void largeBatchWholeOrNothing_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("refused"); // the record too long for its field, or -1
        QTest::newRow("one short of a group") << 63 << -1;
        QTest::newRow("groups and the rest") << 200 << -1;
        QTest::newRow("refused in a later group") << 200 << 150;
        QTest::newRow("refused in the rest") << 200 << 199;
    }
    void largeBatchWholeOrNothing()
    {
        QFETCH(int, count);
        QFETCH(int, refused);
        Fixture f;
        QVERIFY(f.createWith(named({u"A"_s})));
        QStringList names;
        for (int n = 0; n < count; ++n)
            names.append(QString::number(n));
        // Names "0" to "count-1", appended after the existing A.
        std::vector<QList<QVariant>> records = named(names);
        if (refused >= 0)
            records[refused][3] = QString(21, u'备');
        QCOMPARE(f.database.appendRecords(records), refused < 0);
        // A refused batch leaves just A, including none of the groups before the refused record.
        const QStringList stored = refused < 0 ? QStringList{u"A"_s} + names : QStringList{u"A"_s};
        QCOMPARE(f.names(), stored);
        QVERIFY(f.reopen());
        QCOMPARE(f.names(), stored);
    }

    // A text reads back as its UTF-8 form, in a large batch as in a single record.
    void batchStoresTextsAsUtf8_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << u"午饭 a&b"_s;
        QTest::newRow("pair") << u"𠀀x"_s;
        // Lone surrogates have no UTF-8 form of their own; the expected text is whatever Qt's
        // UTF-8 round trip makes of them.
        QTest::newRow("lone high at the end") << u"a"_s + QChar(0xD800);
        QTest::newRow("lone low") << QString(QChar(0xDC00)) + u"b"_s;
    }
    void batchStoresTextsAsUtf8()
    {
        QFETCH(QString, text);
        Fixture f;
        // 70 records go in as one batch and one more alone, so both ways of writing are checked.
        QVERIFY(f.createWith(named(QStringList(70, text))));
        QVERIFY(f.database.append({text, u"支出"_s, 1, u""_s}));
        const QString expected = QString::fromUtf8(text.toUtf8());
        QVERIFY(f.reopen());
        QCOMPARE(f.names(), QStringList(71, expected));
    }

    // UTF-8 texts go in as the same texts would as values: whole or not at all, each checked
    // against its field's length in characters, not bytes.
    void textsGoInWholeOrNotAtAll_data()
    {
        QTest::addColumn<QString>("remark");
        QTest::addColumn<bool>("fits");
        QTest::newRow("twenty characters of three bytes") << QString(20, u'备') << true;
        QTest::newRow("one character too many") << QString(21, u'备') << false;
    }
    void textsGoInWholeOrNotAtAll()
    {
        QFETCH(QString, remark);
        QFETCH(bool, fits);
        // Two text fields only, so appendTexts can fill every field with bytes.
        const QList<FieldDefinition> texts = {{u"名称"_s, Type::Text, 10, true},
                                              {u"备注"_s, Type::Text, 20, false}};
        Fixture f;
        QVERIFY(f.createWith({{u"A"_s, u"无"_s}}, texts));
        QStringList names;
        for (int n = 0; n < 200; ++n)
            names.append(QString::number(n));
        const bool appended =
            f.database.appendTexts(200, [&](std::size_t index, std::span<QByteArray> record) {
                record[0] = names[qsizetype(index)].toUtf8();
                // Record index 150 carries the remark under test; all the other texts fit.
                record[1] = (index == 150 ? remark : u"午饭"_s).toUtf8();
            });
        // One overlong text refuses all 200 records.
        QCOMPARE(appended, fits);
        if (!fits)
            QCOMPARE(f.database.lastError(), u"字段“备注”的内容超过 20 个字符"_s);
        QVERIFY(f.reopen());
        QCOMPARE(f.names(), fits ? QStringList{u"A"_s} + names : QStringList{u"A"_s});
        if (fits) {
            // A is record 1, so index 150 is record 152.
            QVERIFY(f.database.goTo(152));
            // Twenty three-byte characters come back whole, so the limit counted characters and
            // not bytes.
            QCOMPARE(f.database.read(2).toString(), remark);
        }

        // A number field takes no text.
        QVERIFY(f.database.create(f.dir.filePath(u"n.db"_s), smallFields, QString()));
        QVERIFY(f.database.open(f.dir.filePath(u"n.db"_s), u"n"_s, QString()));
        // Every field gets the text "1", 金额 included.
        QVERIFY(!f.database.appendTexts(1, [](std::size_t, std::span<QByteArray> record) {
            for (QByteArray &text : record)
                text = "1";
        }));
        QCOMPARE(f.database.lastError(), u"字段“金额”不是文本字段，不能写入文本"_s);
        // The refusal came before any record went in.
        QCOMPARE(f.database.recordCount(), 0);
    }

    // Without durability a batch still goes in whole or not at all, and the file reads back.
    void scratchTableStaysWhole()
    {
        Fixture f;
        QVERIFY(f.createWith(named({u"A"_s})));
        // Scratch mode is set on the current database.
        QVERIFY(f.database.setScratch());
        QVERIFY(f.database.appendRecords(named({u"B"_s, u"C"_s})));
        // The refused batch leaves nothing of itself, not even D, which would fit.
        QVERIFY(!f.database.appendRecords(
            {{u"D"_s, u"支出"_s, 1, u""_s}, {u"E"_s, u"支出"_s, 1, QString(21, u'备')}}));
        // A plus the two accepted records.
        QCOMPARE(f.database.recordCount(), 3);
        QVERIFY(f.database.close(u"t"_s));
        // With "t" closed there is no current database, so setScratch is refused.
        QVERIFY(!f.database.setScratch());
        QVERIFY(f.reopen());
        // After reopening, the file holds the accepted records.
        QCOMPARE(f.names(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    }

    void aliasesAndErrors()
    {
        Fixture f;
        QVERIFY(f.createWith(named({u"A"_s, u"B"_s})));
        const QString second = f.dir.filePath(u"second.db"_s);
        // The second file is empty, and opening it as "s" makes it current.
        QVERIFY(f.database.create(second, smallFields, QString()));
        QVERIFY(f.database.open(second, u"s"_s, QString()));
        QCOMPARE(f.database.recordCount(), 0);
        // An empty table has current record 0.
        QCOMPARE(f.database.currentRecord(), 0);
        // The same file spelled another way.
        QVERIFY(f.database.isFileOpen(f.dir.path() + u"/./t.db"_s));
        // An alias in use is closed before it is opened again.
        QVERIFY(f.database.open(f.path, u"s"_s, f.key));
        // second.db is no longer open under any alias.
        QVERIFY(!f.database.isFileOpen(second));
        // "s" now shows t.db's two records, with record 1 current.
        QCOMPARE(f.database.recordCount(), 2);
        QCOMPARE(f.database.currentRecord(), 1);

        struct Case
        {
            std::function<bool()> operation;
            QString error;
        };
        // The cases run in order and some change state: close("s") leaves no current database, and
        // the last case makes "t" current again before its own refusal.
        TableDatabase &db = f.database;
        const std::vector<Case> cases = {
            {[&] { return db.goTo(3); }, u"记录号 3 超出范围（共 2 条记录）"_s},
            {[&] { return db.goTo(0); }, u"记录号 0 超出范围（共 2 条记录）"_s},
            {[&] { return db.read(u"无此字段"_s).isValid(); }, u"没有名为“无此字段”的字段"_s},
            {[&] { return db.write(5, 1); }, u"字段序号 5 超出范围（共 4 个字段）"_s},
            {[&] { return db.append({u"X"_s}); }, u"记录需要 4 个值，给出了 1 个"_s},
            {[&] {
                 // The two null values keep 名称 and 类别, while "十二" cannot become a number.
                 return db.modify({{}, {}, u"十二"_s});
             },
             u"字段“金额”的值“十二”不是数字"_s},
            {[&] { return db.sumsByValue(u"金额"_s, {}, u"金额"_s).has_value(); },
             u"字段“金额”不是文本字段，不能按文本分组"_s},
            {[&] { return db.sumsByValue(u"类别"_s, {}, u"名称"_s).has_value(); },
             u"字段“名称”不是数字字段，不能求和"_s},
            {[&] { return db.makeCurrent(u"x"_s); }, u"没有别名为 x 的数据库"_s},
            {[&] { return db.close(u"s"_s) && db.goToFirst(); }, u"没有当前数据库"_s},
            {[&] { return db.makeCurrent(u"t"_s) && db.setPassword(u""_s); }, u"密码不能为空"_s},
        };
        // Each case must fail and leave exactly its own message in lastError().
        for (const Case &c : cases) {
            QVERIFY2(!c.operation(), qPrintable(c.error));
            QCOMPARE(db.lastError(), c.error);
        }
        // "t" was made current by the last case.
        QCOMPARE(db.currentAlias(), u"t"_s);
        QVERIFY(db.close(u"t"_s));
        // Closing the current alias leaves no current alias and no current record.
        QCOMPARE(db.currentAlias(), QString());
        QCOMPARE(db.currentRecord(), 0);
    }

    void createReplacesAnOpenFile()
    {
        Fixture f;
        QVERIFY(f.createWith(named({u"A"_s, u"B"_s})));
        // create() on a path the engine holds open closes it, then writes a fresh file with a
        // single number field.
        QVERIFY(f.database.create(f.path, {{u"只有"_s, Type::Number, 0, false}}, f.key));
        // The old alias is gone rather than pointed at the new file.
        QVERIFY(!f.database.isFileOpen(f.path));
        QCOMPARE(f.database.currentAlias(), QString());
        QVERIFY(f.reopen());
        QCOMPARE(f.database.recordCount(), 0);
        QCOMPARE(f.database.fieldCount(), 1);
        QCOMPARE(f.database.fieldName(1), u"只有"_s);
        // The folder holds only the new file, hidden files included, so create() leaves no other
        // file behind.
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"t.db"_s});
    }

    // Record numbers follow from the purged ranges the file keeps: purges that remove
    // neighbours, the first and the last records, one at a time or marked together, give the
    // same numbers while open, after a reopen, and in a file of the first format that opening
    // upgrades.
    void numbersAfterPurges_data()
    {
        QTest::addColumn<QList<QList<int>>>("purges"); // numbers removed by each purge
        // Single numbers are removed with removeCurrent() and refer to the list as the previous
        // purge left it: 5 then 4 remove neighbours, 1 the first record, and 11 then 10 the last
        // ones.
        QTest::newRow("one by one, neighbours")
            << QList<QList<int>>{{5}, {4}, {5}, {4}, {1}, {11}, {10}, {1}};
        // Several numbers are marked and purged together; within one purge they refer to the
        // numbering before it.
        QTest::newRow("marked together") << QList<QList<int>>{{2, 4, 6}, {1, 2, 3}, {8, 9, 10}};
        // All 16 records go at once, so the record appended afterwards is numbered 1.
        QTest::newRow("everything, then more")
            << QList<QList<int>>{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
    }
    void numbersAfterPurges()
    {
        QFETCH(QList<QList<int>>, purges);
        Fixture f;
        QStringList names;
        for (int i = 0; i < 16; ++i)
            names.append(QString(QChar(char16_t(u'A' + i))));
        QVERIFY(f.createWith(named(names)));
        for (const QList<int> &purge : purges) {
            for (int number : purge) {
                QVERIFY(f.database.goTo(number));
                QVERIFY(purge.size() == 1 ? f.database.removeCurrent() : f.database.markDeleted());
            }
            if (purge.size() > 1)
                QVERIFY(f.database.purge());
            // Names are removed from the highest number down so that earlier indexes stay valid;
            // each purge lists its numbers in ascending order.
            for (auto number = purge.rbegin(); number != purge.rend(); ++number)
                names.removeAt(*number - 1);
            QCOMPARE(f.names(), names);
        }
        QVERIFY(f.database.append({u"Z"_s, u"收入"_s, 1, u""_s}));
        names.append(u"Z"_s);
        // The numbers 1 .. n: selected({}) has no tests, so it must give every record by its
        // number.
        std::vector<int> all(size_t(names.size()));
        std::iota(all.begin(), all.end(), 1);
        const auto check = [&] {
            QCOMPARE(f.names(), names);
            QCOMPARE(f.selected({}), all);
        };
        // Checked while open, after a reopen, after the change to the older format below, and
        // after a second reopen of the upgraded file.
        check();
        QVERIFY(f.reopen());
        check();
        QVERIFY(f.database.close(u"t"_s));
        // The same file as the first format version wrote it, without the purged ranges.
        QVERIFY(RawFile(f.path, f.key).exec(u"DROP TABLE purged; PRAGMA user_version = 1"_s));
        // Opening must accept and upgrade the older format; the error is shown if it does not.
        QVERIFY2(f.reopen(), qPrintable(f.database.lastError()));
        check();
        // A second reopen reads the file as the upgrade left it.
        QVERIFY(f.database.close(u"t"_s));
        QVERIFY(f.reopen());
        check();
    }

    // Records removed without the engine are noticed when a record is read: the numbers are
    // taken from the records themselves then, and put right in the file for the next open.
    void removalBehindTheEngineNoticed()
    {
        Fixture f;
        QVERIFY(f.createWith(named({u"A"_s, u"B"_s, u"C"_s, u"D"_s})));
        QVERIFY(f.database.close(u"t"_s));
        // Removed with SQL alone, where f1 is the column of field 1 (名称); the engine's table of
        // purged ranges is left as it was.
        QVERIFY(RawFile(f.path, f.key).exec(u"DELETE FROM records WHERE f1 IN ('B', 'C')"_s));
        QVERIFY(f.reopen());
        // The first read after the change fails once with the renumbering message, although two
        // records remain.
        QVERIFY(!f.database.goTo(2));
        QCOMPARE(f.database.lastError(), u"数据库文件已被其他程序改动，记录已重新编号：%1"_s.arg(
                                             QDir::toNativeSeparators(f.path)));
        // Afterwards the numbers come from the records left: A is 1 and D is 2.
        QCOMPARE(f.names(), (QStringList{u"A"_s, u"D"_s}));
        QVERIFY(f.database.close(u"t"_s));
        // The corrected numbering was written back and survives a reopen.
        QVERIFY(f.reopen());
        QCOMPARE(f.names(), (QStringList{u"A"_s, u"D"_s}));
    }

    // Two aliases on one file: a change through one is seen through the other.
    void changeThroughAnotherAliasIsSeen()
    {
        Fixture f;
        QVERIFY(f.createWith(named({u"A"_s, u"B"_s, u"C"_s})));
        // A second alias on the same file, which becomes current.
        QVERIFY(f.database.open(f.path, u"u"_s, f.key));
        QVERIFY(f.database.goTo(2));
        // B is purged and D appended through "u".
        QVERIFY(f.database.markDeleted());
        QVERIFY(f.database.purge());
        QVERIFY(f.database.append({u"D"_s, u"支出"_s, 1, u""_s}));
        QVERIFY(f.database.makeCurrent(u"t"_s));
        // Through "t", D is found as record 3 without a reopen.
        QCOMPARE(f.selected({{u"名称"_s, u"D"_s}}), std::vector<int>{3});
        QVERIFY(f.database.goToFirst());
        QCOMPARE(f.names(), (QStringList{u"A"_s, u"C"_s, u"D"_s}));
    }

    // Selections and sums give what the record-by-record scan the windows would otherwise run
    // gives: equal texts by selectRecords(), prefixes by sumsByPrefix().
    void searchesEqualScan_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<QString>("category"); // empty: no second field
        QTest::newRow("day") << u"日期"_s << u"2020-03-02 星期一"_s << false << QString();
        QTest::newRow("day, expense") << u"日期"_s << u"2020-03-02 星期一"_s << false << u"支出"_s;
        QTest::newRow("day, income") << u"日期"_s << u"2021-06-15 星期二"_s << false << u"收入"_s;
        // The ledger starts in 2020, so this day has no records and both sides must come back
        // empty.
        QTest::newRow("absent day") << u"日期"_s << u"2019-01-01 星期二"_s << false << QString();
        QTest::newRow("day text as prefix")
            << u"日期"_s << u"2020-03-02 星期一"_s << true << QString();
        // The prefix stops partway through the weekday text.
        QTest::newRow("prefix ending in a CJK character")
            << u"日期"_s << u"2020-03-02 星"_s << true << QString();
        QTest::newRow("month") << u"日期"_s << u"2020-03"_s << true << QString();
        QTest::newRow("year") << u"日期"_s << u"2021"_s << true << QString();
        // An empty prefix matches every record.
        QTest::newRow("empty prefix") << u"日期"_s << QString() << true << QString();
        QTest::newRow("category alone") << u"类别"_s << u"收入"_s << false << QString();
        // 项目 has no index; it is tested together with 类别.
        QTest::newRow("field without index") << u"项目"_s << u"午饭"_s << false << u"收入"_s;
    }
    void searchesEqualScan()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, prefix);
        QFETCH(QString, category);
        // The shared 3000-record ledger built in initTestCase.
        TableDatabase &db = m_ledger.database;
        const QStringList categories = {u"支出"_s, u"收入"_s};

        std::vector<int> scanned;
        // One sum per category, in the order of categories.
        std::vector<double> scannedSums(categories.size(), 0.0);
        QVERIFY(db.goToFirst());
        // The reference test, worked out on records instead of SQL: equal text or a prefix, plus
        // the category when one is given.
        const auto matches = [&](const TableDatabase::Record &record) {
            const QString value = record.value(field).toString();
            return (prefix ? value.startsWith(text) : value == text) &&
                   (category.isEmpty() || record.value(u"类别"_s).toString() == category);
        };
        // find() moves forward from the current record to the next match; after each hit the scan
        // steps one record past it and stops at the last record.
        while (db.find(matches)) {
            scanned.push_back(db.currentRecord());
            // Every generated record is 支出 or 收入, so indexOf never gives -1 here.
            const qsizetype split = categories.indexOf(db.read(u"类别"_s).toString());
            scannedSums[size_t(split)] += db.read(u"金额"_s).toDouble();
            if (db.currentRecord() == db.recordCount() || !db.goTo(db.currentRecord() + 1))
                break;
        }
        // Apart from the empty text and the absent 2019 day, every row must find records, so an
        // empty scan cannot pass just by matching an empty selection.
        QVERIFY(text.isEmpty() || text.startsWith(u"2019"_s) || !scanned.empty());
        if (prefix) {
            // One prefix, split by 类别 over categories and summing 金额; front() holds that prefix's
            // sums, one per category.
            const auto sums = db.sumsByPrefix(field, {text}, u"类别"_s, categories, u"金额"_s);
            QVERIFY(sums);
            QCOMPARE(sums->front(), scannedSums);
            return;
        }
        // Equal-text tests, one per field.
        std::vector<TableDatabase::FieldTest> tests = {{field, text}};
        if (!category.isEmpty())
            tests.push_back({u"类别"_s, category});
        std::vector<int> found;
        QVERIFY(db.selectRecords(tests, [&found](int number, const auto &) {
            found.push_back(number);
            return true;
        }));
        // The same numbers, in the same order, as the scan.
        QCOMPARE(found, scanned);
    }

    // The searches of the query and statistics windows go through an index, never through
    // every record.
    void searchesUseTheIndex_data()
    {
        using Kind = TableDatabase::FieldTest::Kind;
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("position");
        // Builds the SQL a selection runs, for the ledger's field count, from its tests and their
        // field positions.
        const auto selection = [](const std::vector<TableDatabase::FieldTest> &tests,
                                  const std::vector<int> &positions) {
            return TableDatabaseSql::selectionQuery(int(ledgerFields.size()), tests, positions);
        };
        // position names the field whose index must serve the search: 1 is 日期 and 2 is 类别.
        QTest::newRow("day") << selection({{u"日期"_s, {}}}, {1}) << 1;
        // With both fields tested, the 日期 index is expected.
        QTest::newRow("day, category")
            << selection({{u"日期"_s, {}}, {u"类别"_s, {}}}, {1, 2}) << 1;
        QTest::newRow("days by one of them")
            << selection({{u"日期"_s, {}, Kind::OneOf, {u"a"_s, u"b"_s}}}, {1}) << 1;
        QTest::newRow("category") << selection({{u"类别"_s, {}}}, {2}) << 2;
        // The statistics query that sums by date prefix and category must also go through 日期's
        // index.
        QTest::newRow("months, by category")
            << TableDatabaseSql::prefixSumsQuery(1, true, 3, 2, 4) << 1;
    }
    void searchesUseTheIndex()
    {
        QFETCH(QString, sql);
        QFETCH(int, position);
        // A second connection on the shared ledger while the engine still holds it open.
        RawFile file(m_ledger.path, m_ledger.key);
        const QStringList plan = file.plan(sql);
        // SQLite words the step in its own way ("SEARCH TABLE records …" before 3.36,
        // "SEARCH records …" since).
        // A step of the plan in full: QStringList::indexOf() matches whole texts.
        const QRegularExpression search(
            u"SEARCH\\b.*\\brecords\\b.*\\bUSING (COVERING )?INDEX %1\\b.*"_s.arg(
                TableDatabaseSql::indexName(position)));
        // Any full scan of records fails the case.
        const QRegularExpression scan(u"SCAN\\b.*\\brecords\\b.*"_s);
        // The plan is printed when it lacks the indexed search or contains a scan.
        QVERIFY2(plan.indexOf(search) >= 0 && plan.indexOf(scan) < 0, qPrintable(plan.join(u'\n')));
    }

    // Keys are plain text: no character is a wildcard or ends the statement, and letter case
    // is folded beyond ASCII, also where an ASCII key meets other letters.
    void selectionContainsKeyLiterally_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("names");
        // With case folded, "abc" is found in "xABCy" and in "abc".
        QTest::newRow("ASCII letters") << u"备注"_s << u"abc"_s << QStringList{u"A"_s, u"B"_s};
        // é folds together with the É in CAFÉ, beyond ASCII.
        QTest::newRow("accented capital") << u"备注"_s << u"é"_s << QStringList{u"C"_s};
        // Record D holds only the Kelvin sign U+212A, which folds to k.
        QTest::newRow("Kelvin sign folds to k") << u"备注"_s << u"k"_s << QStringList{u"D"_s};
        QTest::newRow("Chinese") << u"备注"_s << u"午饭"_s << QStringList{u"E"_s};
        // "%" and "_" match only themselves, not any run of text or any single character.
        QTest::newRow("percent") << u"备注"_s << u"%"_s << QStringList{u"F"_s};
        QTest::newRow("underscore") << u"备注"_s << u"_"_s << QStringList{u"G"_s};
        // A quote neither ends the text nor breaks the statement.
        QTest::newRow("quote") << u"备注"_s << u"'"_s << QStringList{u"H"_s};
        QTest::newRow("backslash") << u"备注"_s << u"\\"_s << QStringList{u"I"_s};
        // Amounts are searched in their written form, so 12.5 holds "12.5".
        QTest::newRow("amount as written") << u"金额"_s << u"12.5"_s << QStringList{u"A"_s};
        // "3" is in 3 and in 30, but not in 12.5, 1.25 or 0.5.
        QTest::newRow("whole amount") << u"金额"_s << u"3"_s << QStringList{u"B"_s, u"I"_s};
        QTest::newRow("no match") << u"备注"_s << u"xyz"_s << QStringList{};
    }
    void selectionContainsKeyLiterally()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(QStringList, names);
        Fixture f;
        QVERIFY(f.createWith({{u"A"_s, u"支出"_s, 12.5, u"xABCy"_s},
                              {u"B"_s, u"支出"_s, 3, u"abc"_s},
                              {u"C"_s, u"收入"_s, 1.25, u"CAFÉ"_s},
                              {u"D"_s, u"支出"_s, 0.5, u"\u212A"_s},
                              {u"E"_s, u"支出"_s, 0.5, u"和同事吃午饭"_s},
                              {u"F"_s, u"支出"_s, 0.5, u"50%"_s},
                              {u"G"_s, u"支出"_s, 0.5, u"a_b"_s},
                              {u"H"_s, u"支出"_s, 0.5, u"it's"_s},
                              {u"I"_s, u"支出"_s, 30, u"C:\\d"_s}}));
        QStringList found;
        // Contains tests whether the field holds the key anywhere in its text.
        QVERIFY(f.database.selectRecords({{field, key, TableDatabase::FieldTest::Kind::Contains}},
                                         [&found](int, const TableDatabase::SelectedRow &record) {
                                             // value(1) is the 名称 of the selected record.
                                             found.append(record.value(1).toString());
                                             return true;
                                         }));
        QCOMPARE(found, names);
    }

    // Equal texts are exact; the numbers are the records' own after a purge renumbered them,
    // and the reading stops where the receiver says so.
    void selectionGivesRecordNumbers()
    {
        Fixture f;
        QVERIFY(f.createWith({{u"a"_s, u"支出"_s, 1, u""_s},
                              {u"A"_s, u"支出"_s, 2, u""_s},
                              {u"A"_s, u"收入"_s, 3, u""_s},
                              {u"A"_s, u"支出"_s, 4, u""_s},
                              {u"A"_s, u"支出"_s, 5, u""_s}}));
        // Record 1, the only lowercase "a", is purged, so the other records move up to 1 .. 4.
        QVERIFY(f.database.goTo(1) && f.database.markDeleted() && f.database.purge());
        const std::vector<TableDatabase::FieldTest> tests = {{u"名称"_s, u"A"_s},
                                                             {u"类别"_s, u"支出"_s}};
        QList<std::pair<int, double>> found;
        // The receiver asks to stop after its second record by returning false.
        const auto take = [&found](int number, const TableDatabase::SelectedRow &record) {
            found.append({number, record.number(3)});
            return found.size() < 2;
        };
        QVERIFY(f.database.selectRecords(tests, take));
        // Records 1 and 3 are A with 支出 (amounts 2 and 4); record 2 is income.
        QCOMPARE(found, (QList<std::pair<int, double>>{{1, 2}, {3, 4}}));
        found.clear();
        // With no tests the first two records come, again stopping after two.
        QVERIFY(f.database.selectRecords({}, take));
        QCOMPARE(found, (QList<std::pair<int, double>>{{1, 2}, {2, 3}}));
    }

    // Records holding one of the texts come by the texts' order, then in file order.
    void selectionByOneOfTheTexts_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("numbers");
        // Names C, A, B, A, C: B is record 3, the A records are 2 and 4, and the C records are 1
        // and 5.
        QTest::newRow("in the texts' order")
            << QStringList{u"B"_s, u"A"_s, u"C"_s} << QList<int>{3, 2, 4, 1, 5};
        QTest::newRow("one text") << QStringList{u"A"_s} << QList<int>{2, 4};
        // No texts select nothing.
        QTest::newRow("no texts") << QStringList{} << QList<int>{};
    }
    void selectionByOneOfTheTexts()
    {
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, numbers);
        Fixture f;
        QVERIFY(f.createWith(named({u"C"_s, u"A"_s, u"B"_s, u"A"_s, u"C"_s})));
        // A OneOf test on 名称: the single text is left empty and the alternatives go in texts.
        TableDatabase::FieldTest test{u"名称"_s, {}, TableDatabase::FieldTest::Kind::OneOf, texts};
        QList<int> found;
        QVERIFY(f.database.selectRecords({test}, [&found](int number, const auto &) {
            found.append(number);
            return true;
        }));
        QCOMPARE(found, numbers);
    }

    // A search that finds nothing for a long while still calls back, and stops when told.
    void selectionStopsWhileReading()
    {
        int calls = 0;
        bool taken = false;
        // 项目 never contains 找不到, so the receiver is never called; the third callable is still
        // called while rows are read, and it returns false on its second call.
        QVERIFY(m_ledger.database.selectRecords(
            {{u"项目"_s, u"找不到"_s, TableDatabase::FieldTest::Kind::Contains}},
            [&taken](int, const auto &) { return taken = true; },
            [&calls] { return ++calls < 2; }));
        // The selection stopped at the second call and still reported success.
        QCOMPARE(calls, 2);
        QVERIFY(!taken);
    }

    // Sums call back while their statement works; a stop at the first call or at the last one
    // leaves no sums and reports no failure, and the next sums are as before.
    void sumsStopWhileReading_data()
    {
        QTest::addColumn<bool>("byPrefix");
        QTest::newRow("by prefix") << true;
        QTest::newRow("by value") << false;
    }
    void sumsStopWhileReading()
    {
        QFETCH(bool, byPrefix);
        TableDatabase &database = m_ledger.database;
        const QStringList categories = {u"支出"_s, u"收入"_s};
        // Both kinds of sums are returned as one flat vector, so the same checks serve both.
        const auto sums =
            [&](const std::function<bool()> &whileReading) -> std::optional<std::vector<double>> {
            if (!byPrefix)
                return database.sumsByValue(u"类别"_s, categories, u"金额"_s, whileReading);
            // Two prefixes: a whole year, and the months of 2021 that begin with 0.
            const auto grouped =
                database.sumsByPrefix(u"日期"_s, {u"2020"_s, u"2021-0"_s}, u"类别"_s, categories,
                                      u"金额"_s, whileReading);
            if (!grouped)
                return std::nullopt;
            std::vector<double> flat;
            for (const std::vector<double> &group : *grouped)
                flat.insert(flat.end(), group.begin(), group.end());
            return flat;
        };
        const auto plain = sums({});
        QVERIFY(plain);
        int calls = 0;
        // A callback that never stops leaves the result unchanged.
        QCOMPARE(sums([&calls] { return ++calls > 0; }), plain);
        // Over 3000 records the callback is called more than once, so a stop at the last call
        // differs from a stop at the first.
        QVERIFY(calls > 1);
        // Whatever lastError() holds now must survive the stopped runs.
        const QString error = database.lastError();
        // Stops at the first call and at the last call the full run made.
        for (const int last : {1, calls}) {
            int made = 0;
            // A stopped run gives no sums, after exactly `last` calls.
            QVERIFY(!sums([&] { return ++made < last; }));
            QCOMPARE(made, last);
            QCOMPARE(database.lastError(), error);
        }
        // A later run is unaffected by the stopped ones.
        QCOMPARE(sums({}), plain);
    }

    void selectionRefusesWhatItCannotAnswer_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown field") << u"价格"_s << 0 << u"没有名为“价格”的字段"_s;
        // A text test on the number field is refused before any record is read.
        QTest::newRow("number compared as text")
            << u"金额"_s << 0 << u"字段“金额”不是文本字段，不能按文本查找"_s;
        QTest::newRow("number among texts")
            << u"金额"_s << 2 << u"字段“金额”不是文本字段，不能按文本查找"_s;
    }
    void selectionRefusesWhatItCannotAnswer()
    {
        QFETCH(QString, field);
        QFETCH(int, kind);
        QFETCH(QString, error);
        Fixture f;
        QVERIFY(f.createWith(named({u"A"_s})));
        bool called = false;
        QVERIFY(!f.database.selectRecords(
            {{field, u"1"_s, TableDatabase::FieldTest::Kind(kind)}},
            [&called](int, const TableDatabase::SelectedRow &) { return called = true; }));
        // The receiver never got a record.
        QVERIFY(!called);
        QCOMPARE(f.database.lastError(), error);
    }

    // Made by the engine with the cipher settings of TableDatabaseSql (page 4096, 4000 rounds
    // of PBKDF2_HMAC_SHA512, HMAC_SHA512): create() with the fields of a ledger (日期 text 20
    // indexed, 类别 text 4 indexed, 项目 text 100, 金额 number, 备注 text 1000) under the
    // password below, then append() of the two records read here, in the first format
    // version. Every store, ledger and backup ever written is keyed this way, so the engine
    // must open it as long as it lives.
    void openFileKeyedWithTheCipherSettings()
    {
        // The fixture file in the source tree, made as described above.
        const QString fixture =
            QStringLiteral(ORDANU_TEST_SOURCE_DIR) + u"/fixtures/ledger-sqlcipher4.men"_s;
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ledger.men"_s);
        // The test works on a copy, so the source file is never changed.
        QVERIFY(QFile::copy(fixture, path));
        // Opening gives the file the table of purged ids; the source tree may be read-only.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        TableDatabase database;
        // Opened with the password the fixture was keyed with; the error is printed if the open is
        // refused.
        QVERIFY2(database.open(path, u"money"_s, u"Ldgkqx731小明5208"_s),
                 qPrintable(database.lastError()));
        // Five fields as created, 备注 last.
        QCOMPARE(database.fieldCount(), 5);
        QCOMPARE(database.fieldName(5), u"备注"_s);
        QCOMPARE(database.recordCount(), 2);
        const QList<QVariantList> expected = {
            {u"2012-03-09 星期五"_s, u"支出"_s, u"早饭"_s, 12.5, u"豆浆油条"_s},
            {u"2012-03-10 星期六"_s, u"收入"_s, u"工资"_s, 3000.0, u"三月"_s}};
        // Each value reads back as it was appended, with amounts as doubles.
        for (int number = 1; number <= 2; ++number) {
            QVERIFY(database.goTo(number));
            for (int position = 1; position <= 5; ++position)
                QCOMPARE(database.read(position), expected[number - 1][position - 1]);
        }
        std::vector<int> income;
        // A search on the indexed 类别 field finds the income record.
        QVERIFY(
            database.selectRecords({{u"类别"_s, u"收入"_s}}, [&income](int number, const auto &) {
                income.push_back(number);
                return true;
            }));
        QCOMPARE(income, std::vector<int>{2});
    }

    // A file edited with other tools is refused when it is opened, before anything reads or
    // writes a record.
    void alteredFileRefused_data()
    {
        QTest::addColumn<QString>("edit"); // SQL run on the file with its key
        // writable_schema lets the statements below change the stored schema text directly.
        const QString schemaEdit = u"PRAGMA writable_schema = ON; UPDATE sqlite_master SET "_s;
        // The AUTOINCREMENT sequence table appears under another name.
        QTest::newRow("AUTOINCREMENT table renamed in the schema")
            << schemaEdit +
                   u"sql = 'CREATE TABLE sqlite_sequencd(name,seq)' WHERE name = 'sqlite_sequence'"_s;
        QTest::newRow("column type changed in the schema")
            << schemaEdit + u"sql = replace(sql, 'f3 REAL', 'f3 TEXT') WHERE name = 'records'"_s;
        QTest::newRow("schema text cut short")
            << schemaEdit + u"sql = 'CREATE TABLE records (' WHERE name = 'records'"_s;
        // Each field index and the order index must exist.
        QTest::newRow("search index dropped") << u"DROP INDEX records_f1"_s;
        QTest::newRow("order index dropped") << u"DROP INDEX records_order"_s;
        // An index with the expected name but over other columns.
        QTest::newRow("index of another shape")
            << u"DROP INDEX records_f2; CREATE INDEX records_f2 ON records (f2, f1)"_s;
        QTest::newRow("another table") << u"CREATE TABLE notes (note TEXT)"_s;
        QTest::newRow("trigger")
            << u"CREATE TRIGGER keep BEFORE DELETE ON records BEGIN SELECT 1; END"_s;
        QTest::newRow("another program's records")
            << u"DROP TABLE records; CREATE TABLE records (id INTEGER PRIMARY KEY, deleted, "
               "f1, f2, f3, f4)"_s;
        QTest::newRow("no field list") << u"DROP TABLE fields"_s;
        QTest::newRow("no purged ranges") << u"DROP TABLE purged"_s;
        // The file has only ids 1 and 2, so a purged range reaching 5 cannot fit it.
        QTest::newRow("purged range past the last id") << u"INSERT INTO purged VALUES (2, 5)"_s;
        // The ranges (1, 2) and (2, 2) share id 2.
        QTest::newRow("purged ranges overlap")
            << u"INSERT INTO purged VALUES (1, 2); INSERT INTO purged VALUES (2, 2)"_s;
        QTest::newRow("purged range as text") << u"INSERT INTO purged VALUES (1, 'x')"_s;
        QTest::newRow("column added") << u"ALTER TABLE records ADD COLUMN f5 TEXT"_s;
        QTest::newRow("column dropped") << u"ALTER TABLE records DROP COLUMN f4"_s;
        // A field row with no column behind it.
        QTest::newRow("field without a column")
            << u"INSERT INTO fields VALUES (5, '附注', 'text', 10, 0)"_s;
        QTest::newRow("column without a field") << u"DELETE FROM fields WHERE position = 4"_s;
        QTest::newRow("field type disagrees with the column")
            << u"UPDATE fields SET type = 'number', maxLength = 0 WHERE position = 4"_s;
        QTest::newRow("unknown field type")
            << u"UPDATE fields SET type = 'date' WHERE position = 4"_s;
        QTest::newRow("text field without a length")
            << u"UPDATE fields SET maxLength = 0 WHERE position = 4"_s;
        QTest::newRow("index flag disagrees with the indexes")
            << u"UPDATE fields SET indexed = 0 WHERE position = 1"_s;
        // Positions must run 1 .. n; moving 4 to 7 leaves a gap.
        QTest::newRow("positions with a gap")
            << u"UPDATE fields SET position = 7 WHERE position = 4"_s;
        // Renaming field 4 to 名称 gives two fields with that name.
        QTest::newRow("fields named twice")
            << u"UPDATE fields SET name = '名称' WHERE position = 4"_s;
    }
    void alteredFileRefused()
    {
        QFETCH(QString, edit);
        // An encrypted file, so the edits below go through the key as a real edit would.
        Fixture f(password);
        QVERIFY(f.createWith(named({u"A"_s, u"B"_s})));
        QVERIFY(f.database.close(u"t"_s));
        QVERIFY(RawFile(f.path, password).exec(edit));
        // The engine refuses the file at open time, with its own message.
        QVERIFY(!f.reopen());
        QCOMPARE(f.database.lastError(),
                 u"数据库文件已损坏或被改动过：%1"_s.arg(QDir::toNativeSeparators(f.path)));
        // A refused file leaves no current alias, "t" having been closed before.
        QCOMPARE(f.database.currentAlias(), QString());
    }

    // Runs once before the first test function; the ledger it builds stays open for the cases that
    // share it.
    void initTestCase() { QVERIFY(m_ledger.createWith(generatedLedger(3000), ledgerFields)); }

private:
    // Its temporary folder lives as long as the test object.
    Fixture m_ledger;
};

QTEST_GUILESS_MAIN(TestTableDatabase)
#include "test_tabledatabase.moc"
