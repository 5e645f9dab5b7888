/*
 * Tests the import path from a CSV file to the ledger without a window. ImportMapping says which
 * column feeds which ledger field, built from a title row, set by hand or read from the
 * configuration; ImportPlan::read turns the file's records into entries plus problems tied to file
 * lines. LedgerImport then marks entries the ledger already holds and appends the rest, and
 * ImportItems finds and adds item names missing from the expense and income lists. The reading and
 * writing calls take a pace callback of two qint64 values, and a false answer stops them. Fixture
 * files come from the source tree, while ledgers and configuration live in a TestHome.
 */
#include <QTest>

#include "import/csvfile.h"
#include "import/importitems.h"
#include "import/importmapping.h"
#include "import/importplan.h"
#include "import/ledgerimport.h"
#include "platform/inifile.h"

#include "testhome.h"
#include "userledger.h"

using namespace Qt::StringLiterals;

namespace {

const QString fixtures = QStringLiteral(ORDANU_TEST_SOURCE_DIR "/fixtures/");

// A pace that never stops; its two arguments are ignored.
bool goOn(qint64, qint64)
{
    return true;
}

CsvFile fixture(const QString &name)
{
    CsvFile file;
    // Without the fixture every later check is meaningless, so the whole run ends here.
    if (!file.load(fixtures + name))
        qFatal("the fixture cannot be read");
    return file;
}

CsvFile fileOf(const QString &text)
{
    CsvFile file;
    // The text goes in as UTF-8 bytes, so tests need no file on disk.
    file.setBytes(text.toUtf8());
    return file;
}

ImportPlan planOf(const CsvFile &file, const ImportMapping &mapping)
{
    // Dereferences read's optional result; with goOn, which never stops, a result comes back,
    // whereas readingStopsWhenThePaceSays shows a stopping pace yields none.
    return *ImportPlan::read(file, mapping, goOn);
}

// The mapping of a file with the ledger's field names as its titles.
ImportMapping ledgerColumns()
{
    // The titles are those of ledgerTitles, so the columns map to 0 to 4 in order.
    return *ImportMapping::fromTitles({u"日期"_s, u"类别"_s, u"项目"_s, u"金额"_s, u"备注"_s});
}

const QString ledgerTitles = u"日期,类别,项目,金额,备注\r\n"_s;

// One "line: reason" string per kept problem, for comparing against whole lists.
QStringList problemTexts(const ImportPlan &plan)
{
    QStringList texts;
    for (const ImportProblem &problem : plan.problems())
        texts.append(u"%1: %2"_s.arg(problem.line).arg(problem.reason));
    return texts;
}

// plan.line gives the file line each entry came from, not its index among the entries.
QList<int> linesOf(const ImportPlan &plan)
{
    QList<int> lines;
    for (std::size_t entry = 0; entry < plan.entries().size(); ++entry)
        lines.append(plan.line(entry));
    return lines;
}

QList<LedgerEntry> listOf(const std::vector<LedgerEntry> &entries)
{
    return {entries.begin(), entries.end()};
}

// The bank statement's columns: no kind, the sign of the amount says it.
ImportMapping bankMapping()
{
    // No category column and column 3 unused; the bank fixture's kind comes only from the sign of
    // the amount.
    ImportMapping mapping;
    mapping.day = 0;
    mapping.kindBySign = true;
    mapping.item = 1;
    mapping.amount = 2;
    mapping.remark = 4;
    return mapping;
}

// The day carries its weekday as the plan writes it, so this entry compares equal to imported
// records of 2026-12-13.
const LedgerEntry breakfast{u"2026-12-13 星期日"_s, LedgerStore::expense, u"早饭"_s, 12.5,
                            u"豆浆油条"_s};

} // namespace

// A CSV file read into records under a mapping and set against the ledger, without a window.
class ImportPlanTest : public QObject
{
    Q_OBJECT
private slots:
    void householdFileInUtf8()
    {
        const CsvFile file = fixture(u"household-utf8-bom.csv"_s);
        QCOMPARE(file.encoding(), CsvFile::Encoding::Utf8WithBom);
        QCOMPARE(file.separator(), QChar(u','));
        const std::optional<ImportMapping> mapping =
            ImportMapping::fromTitles(file.firstRecords(1).front());
        QVERIFY(mapping);
        // The fixture's titles lack 记录号, so formula marks are not removed, as titlesMakeTheMapping
        // also shows.
        QVERIFY(!mapping->formulaMarks);
        const ImportPlan plan = *ImportPlan::read(file, *mapping, goOn);
        QCOMPARE(entryTexts(listOf(plan.entries())),
                 QStringList({u"2026-12-13 星期日|支出|早饭|12.5|豆浆油条"_s,
                              u"2026-12-13 星期日|支出|午饭|1234|和同事一起, AA"_s,
                              u"2026-12-14 星期一|收入|工资|8000|无"_s,
                              u"2026-12-15 星期二|支出|打车|-23.5|夜里回家"_s,
                              u"2026-12-16 星期三|支出|晚饭|45|说\"好吃\""_s,
                              u"2026-12-21 星期一|支出|多行\r\n项目|3|第一行\r\n第二行"_s}));
        QCOMPARE(linesOf(plan), QList<int>({2, 3, 4, 5, 6, 13}));
        QCOMPARE(problemTexts(plan),
                 QStringList({u"7: 日期无法识别：“2026-13-01”"_s,
                              u"8: 类别不是“支出”或“收入”：“转账”"_s, u"9: 项目为空"_s,
                              u"10: 金额不是数字：“十块”"_s, u"12: 只有 3 列，读不到第 5 列"_s,
                              u"16: 引号没有结束，这一行一直读到了文件末尾"_s}));
        // Six problems were found and all six are kept, as six is within keptProblems.
        QCOMPARE(plan.problemCount(), 6);
    }

    void bankFileInGb18030ByTheSign()
    {
        const CsvFile file = fixture(u"bank-gb18030.csv"_s);
        QCOMPARE(file.encoding(), CsvFile::Encoding::Gb18030);
        QCOMPARE(file.separator(), QChar(u'\t'));
        // The bank's titles do not name the ledger fields, so no mapping comes from them and
        // bankMapping is used.
        QVERIFY(!ImportMapping::fromTitles(file.firstRecords(1).front()));
        const ImportPlan plan = *ImportPlan::read(file, bankMapping(), goOn);
        // With kindBySign the amount is stored without its sign, 32 for a spending, unlike the
        // household file, where a 类别 column left "-23.5" negative.
        QCOMPARE(entryTexts(listOf(plan.entries())),
                 QStringList({u"2026-12-01 星期二|收入|工资|8500|十二月"_s,
                              u"2026-12-02 星期三|支出|𠮷野家|32|午饭"_s,
                              u"2026-12-03 星期四|支出|超市|1028.4|无"_s,
                              u"2026-12-04 星期五|支出|水电|120|季度"_s,
                              u"2026-12-05 星期六|收入|退款|15.5|无"_s}));
        QCOMPARE(problemTexts(plan), QStringList({u"7: 日期无法识别：“2026年02月30日”"_s,
                                                  u"8: 金额为空"_s, u"9: 金额不是数字：“-1,5”"_s}));
    }

    void withoutTitleRowTheFirstLineIsARecord()
    {
        const CsvFile file = fileOf(u"2026-12-13,支出,x,1,\r\n"_s);
        ImportMapping mapping = ledgerColumns();
        // ledgerColumns has titleRow set, so the file's only line is taken as titles and no entry
        // is made.
        QVERIFY(planOf(file, mapping).entries().empty());
        mapping.titleRow = false;
        QCOMPARE(planOf(file, mapping).entries().size(), std::size_t(1));
    }

    void textsTooLongForTheLedgerAreProblemsOfTheirLine()
    {
        const CsvFile file =
            fileOf(ledgerTitles + u"2026-12-13,支出,%1,1,\r\n"_s.arg(QString(101, u'项')) +
                   u"2026-12-13,支出,%1,1,\r\n"_s.arg(QString(100, u'项')) +
                   u"2026-12-13,支出,x,1,%1\r\n"_s.arg(QString(1001, u'注')));
        const ImportPlan plan = planOf(file, ledgerColumns());
        QCOMPARE(linesOf(plan), QList<int>({3}));
        QCOMPARE(problemTexts(plan),
                 QStringList({u"2: 项目超过 100 个字符"_s, u"4: 备注超过 1000 个字符"_s}));
    }

    void manyBadLinesAreCountedNotAllKept()
    {
        QString text = ledgerTitles;
        for (int line = 0; line < ImportPlan::keptProblems + 5; ++line)
            text += u"不是日期,支出,x,1,\r\n"_s;
        const ImportPlan plan = planOf(fileOf(text), ledgerColumns());
        // The count includes every bad line, while problems() holds only the first keptProblems of
        // them.
        QCOMPARE(plan.problemCount(), ImportPlan::keptProblems + 5);
        QCOMPARE(int(plan.problems().size()), ImportPlan::keptProblems);
    }

    void formulaMarksComeOffOnlyInTheProgramsOwnExport_data()
    {
        QTest::addColumn<QString>("titles");
        QTest::addColumn<QString>("item");
        QTest::newRow("own export") << u"日期,类别,项目,金额,备注,记录号"_s << u"=SUM(A1)"_s;
        QTest::newRow("another file") << u"日期,类别,项目,金额,备注"_s << u"'=SUM(A1)"_s;
    }
    void formulaMarksComeOffOnlyInTheProgramsOwnExport()
    {
        QFETCH(QString, titles);
        QFETCH(QString, item);
        const CsvFile file =
            fileOf(titles + u"\r\n2026-12-13 星期日,支出,'=SUM(A1),1.00,'@x,1\r\n"_s +
                   u"2026-12-13 星期日,支出,'x,1.00,无,2\r\n"_s);
        const ImportPlan plan =
            planOf(file, *ImportMapping::fromTitles(file.firstRecords(1).front()));
        QCOMPARE(plan.entries().size(), std::size_t(2));
        QCOMPARE(plan.entries()[0].item, item);
        // In the program's own export the leading ' comes off both "'=SUM(A1)" and "'@x"; another
        // file keeps both as written.
        QCOMPARE(plan.entries()[0].remark, item.startsWith(u'=') ? u"@x"_s : u"'@x"_s);
        // A mark before a text that needs none is the text's own.
        QCOMPARE(plan.entries()[1].item, u"'x"_s);
    }

    void readingStopsWhenThePaceSays()
    {
        QString text = ledgerTitles;
        for (int line = 0; line < 1000; ++line)
            text += u"2026-12-13,支出,x,1,\r\n"_s;
        int calls = 0;
        const auto stopAtOnce = [&](qint64, qint64) {
            ++calls;
            return false;
        };
        // A thousand records, yet a pace that answers false on its first call is asked once and
        // read returns nothing.
        QVERIFY(!ImportPlan::read(fileOf(text), ledgerColumns(), stopAtOnce));
        QCOMPARE(calls, 1);
    }

    void titlesMakeTheMapping_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QList<int>>("columns"); // day, category, item, amount, remark
        QTest::addColumn<bool>("bySign");
        QTest::addColumn<bool>("marks");
        QTest::newRow("the program's own export")
            << QStringList{u"日期"_s, u"类别"_s, u"项目"_s, u"金额"_s, u"备注"_s, u"记录号"_s}
            << true << QList<int>{0, 1, 2, 3, 4} << false << true;
        // Titles are matched after trimming blanks, and the missing 备注 leaves remark at -1.
        QTest::newRow("other order, blanks around")
            << QStringList{u" 金额"_s, u"项目 "_s, u"日期"_s, u"类别"_s} << true
            << QList<int>{2, 3, 1, 0, -1} << false << false;
        QTest::newRow("no 类别: by the sign")
            << QStringList{u"日期"_s, u"项目"_s, u"金额"_s} << true << QList<int>{0, -1, 1, 2, -1}
            << true << false;
        // 金额 cannot be left out: without it there is no mapping at all.
        QTest::newRow("no 金额") << QStringList{u"日期"_s, u"类别"_s, u"项目"_s} << false
                                 << QList<int>{} << false << false;
    }
    void titlesMakeTheMapping()
    {
        QFETCH(QStringList, titles);
        QFETCH(bool, found);
        QFETCH(QList<int>, columns);
        QFETCH(bool, bySign);
        QFETCH(bool, marks);
        const std::optional<ImportMapping> mapping = ImportMapping::fromTitles(titles);
        QCOMPARE(mapping.has_value(), found);
        if (!found)
            return;
        QCOMPARE(QList<int>({mapping->day, mapping->category, mapping->item, mapping->amount,
                             mapping->remark}),
                 columns);
        QCOMPARE(mapping->kindBySign, bySign);
        QCOMPARE(mapping->formulaMarks, marks);
        QVERIFY(mapping->titleRow);
    }

    void mappingIsRememberedInTheConfiguration()
    {
        TestHome home;
        // With nothing remembered yet, the columns default to 0 to 4 in ledger order.
        const ImportMapping fresh = ImportMapping::remembered(home.context);
        QCOMPARE(QList<int>({fresh.day, fresh.category, fresh.item, fresh.amount, fresh.remark}),
                 QList<int>({0, 1, 2, 3, 4}));
        ImportMapping bank = bankMapping();
        bank.titleRow = false;
        QVERIFY(bank.remember(home.context));
        QCOMPARE(ImportMapping::remembered(home.context), bank);
        // The stored amount column is "3" for column index 2, so the configuration counts columns
        // from one.
        QCOMPARE(IniFile::read(home.context.configPath(), u"导入"_s, u"金额列"_s, {}), u"3"_s);
        // A file with fewer columns gets only the columns it has.
        const ImportMapping narrow = bank.within(3);
        QCOMPARE(narrow.remark, ImportMapping::none);
        QCOMPARE(narrow.amount, 2);
    }

    void mappingChecksTheFieldsThatMustComeFromAColumn_data()
    {
        QTest::addColumn<int>("missing"); // 0 day, 1 category, 2 item, 3 amount
        QTest::addColumn<QString>("error");
        QTest::newRow("day") << 0 << u"请选择日期所在的列！"_s;
        QTest::newRow("category") << 1 << u"请选择类别所在的列，或按金额正负分类！"_s;
        QTest::newRow("item") << 2 << u"请选择项目所在的列！"_s;
        QTest::newRow("amount") << 3 << u"请选择金额所在的列！"_s;
    }
    void mappingChecksTheFieldsThatMustComeFromAColumn()
    {
        QFETCH(int, missing);
        QFETCH(QString, error);
        ImportMapping mapping =
            *ImportMapping::fromTitles({u"日期"_s, u"类别"_s, u"项目"_s, u"金额"_s});
        QVERIFY(mapping.check());
        // Pointers let each data row clear one field by its number, after check passed with all
        // four set.
        int *columns[] = {&mapping.day, &mapping.category, &mapping.item, &mapping.amount};
        *columns[missing] = ImportMapping::none;
        QCOMPARE(mapping.check().error(), error);
    }

    // Each ledger record accounts for one equal record of the file, first to last; the amount
    // counts as shown.
    void duplicatesAreRecordsTheLedgerHolds()
    {
        TestHome home;
        const UserSession session(home.path(), u"小明"_s);
        LedgerEntry otherRemark = breakfast;
        otherRemark.remark = u"无"_s;
        LedgerEntry income = breakfast;
        income.category = LedgerStore::income;
        LedgerEntry shownAlike = breakfast;
        shownAlike.amount = 12.501;
        QVERIFY(prepareUserLedger(home, session, {breakfast, otherRemark, shownAlike}));
        const CsvFile file = fileOf(ledgerTitles + u"2026-12-13,支出,早饭,12.5,豆浆油条\r\n"_s +
                                    u"2026-12-13,收入,早饭,12.5,豆浆油条\r\n"_s +
                                    u"2026-12-13,支出,早饭,12.50,豆浆油条\r\n"_s +
                                    u"2026-12-13,支出,早饭,12.5,豆浆油条\r\n"_s +
                                    u"2026-12-14,支出,早饭,12.5,豆浆油条\r\n"_s);
        ImportPlan plan = planOf(file, ledgerColumns());
        QVERIFY(LedgerImport::markDuplicates(home.database, plan, goOn));
        // The ledger holds two records showing 早饭 12.5 豆浆油条 as expense, breakfast and shownAlike
        // (12.501 shows as 12.50); they account for file rows 0 and 2, leaving row 3 unmatched,
        // while row 1 differs in kind and row 4 in day.
        QCOMPARE(plan.duplicates(), std::vector<std::size_t>({0, 2}));
        QCOMPARE(entryTexts(listOf(plan.withoutDuplicates())),
                 QStringList({u"2026-12-13 星期日|收入|早饭|12.5|豆浆油条"_s,
                              u"2026-12-13 星期日|支出|早饭|12.5|豆浆油条"_s,
                              u"2026-12-14 星期一|支出|早饭|12.5|豆浆油条"_s}));
    }

    void appendedRecordsFollowTheLast()
    {
        TestHome home;
        const UserSession session(home.path(), u"小明"_s);
        QVERIFY(prepareUserLedger(home, session, {breakfast, breakfast}));
        const ImportPlan plan = planOf(fixture(u"bank-gb18030.csv"_s), bankMapping());
        const LedgerImport::Appended appended =
            LedgerImport::append(home.database, plan.entries(), goOn);
        QCOMPARE(appended.status, LedgerImport::Appended::Status::Done);
        // The ledger already holds two records, so the five appended ones start at record 3.
        QCOMPARE(appended.first, 3);
        QCOMPARE(appended.count, 5);
        const QList<LedgerEntry> records = ledgerEntries(home.database);
        QCOMPARE(entryTexts(records.sliced(2)), entryTexts(listOf(plan.entries())));
    }

    // Nothing of a stopped or failed append reaches the ledger, whenever it ends.
    void anAppendThatDoesNotFinishWritesNothing_data()
    {
        QTest::addColumn<int>("stopAtCall");   // 0: never
        QTest::addColumn<bool>("tooLongLast"); // the last record does not fit its field
        QTest::newRow("stopped at once") << 1 << false;
        QTest::newRow("stopped half-way") << 3 << false;
        QTest::newRow("the last record fails") << 0 << true;
    }
    void anAppendThatDoesNotFinishWritesNothing()
    {
        QFETCH(int, stopAtCall);
        QFETCH(bool, tooLongLast);
        TestHome home;
        const UserSession session(home.path(), u"小明"_s);
        QVERIFY(prepareUserLedger(home, session, {breakfast}));
        // The last record of 5000 copies is made to fail so that nearly all records come before
        // the failure.
        std::vector<LedgerEntry> entries(5000, breakfast);
        if (tooLongLast)
            entries.back().item = QString(101, u'项');
        int calls = 0;
        // The pace is asked about every 40 ms: a slow pace makes each call a look.
        const auto pace = [&](qint64, qint64) {
            if (stopAtCall == 0)
                return true;
            // Waiting 45 ms, longer than the 40 ms between asks, makes each call of the pace count
            // as one check.
            QTest::qWait(45);
            return ++calls != stopAtCall;
        };
        const LedgerImport::Appended appended = LedgerImport::append(home.database, entries, pace);
        QCOMPARE(appended.status, tooLongLast ? LedgerImport::Appended::Status::Failed
                                              : LedgerImport::Appended::Status::Stopped);
        // A stop reports no error text, and a failure reports one.
        QCOMPARE(appended.error.isEmpty(), !tooLongLast);
        // Whether stopped at the first or the third ask or failed at record 5000, the ledger holds
        // only its one earlier record.
        QCOMPARE(entryTexts(ledgerEntries(home.database)), entryTexts({breakfast}));
        // The ledger takes the next change as ever.
        QVERIFY(LedgerStore(home.database).append(breakfast));
        QCOMPARE(LedgerStore(home.database).recordCount(), 2);
    }

    void newItemsAreThoseTheListOfTheirKindLacks()
    {
        TestHome home;
        const UserSession session(home.path(), u"小明"_s);
        QVERIFY(prepareUserLedger(home, session, {}, {u"早饭"_s, u"午饭"_s}, {u"工资"_s}));
        const auto entry = [](const QString &category, const QString &item) {
            return LedgerEntry{u"2026-12-13 星期日"_s, category, item, 1, u"无"_s};
        };
        const std::vector<LedgerEntry> entries = {
            entry(LedgerStore::expense, u"早饭"_s),   entry(LedgerStore::expense, u" 打车 "_s),
            entry(LedgerStore::income, u"早饭"_s),    entry(LedgerStore::expense, u"打车"_s),
            entry(LedgerStore::expense, u"两\n行"_s), entry(LedgerStore::income, u"红包"_s),
        };
        ImportItems::NewItems found;
        QVERIFY(ImportItems::findNew(home.textFiles, session, entries, &found));
        // " 打车 " is trimmed and meets the later "打车", so the name is listed once; the item with a
        // line break is not listed.
        QCOMPARE(found.expense, QStringList({u"打车"_s}));
        // The lists are kept per kind: 早饭 is known only as an expense, so as income it is new.
        QCOMPARE(found.income, QStringList({u"早饭"_s, u"红包"_s}));
        QVERIFY(ImportItems::add(home.textFiles, session, found));
        // New names are added after the existing ones, and the lists are compared as GB18030
        // lines.
        QCOMPARE(readBytes(session.files().expenseItems),
                 gb18030Lines({u"早饭"_s, u"午饭"_s, u"打车"_s}));
        QCOMPARE(readBytes(session.files().incomeItems),
                 gb18030Lines({u"工资"_s, u"早饭"_s, u"红包"_s}));
        QVERIFY(ImportItems::findNew(home.textFiles, session, entries, &found));
        // Once added, the same entries find nothing new.
        QCOMPARE(found.count(), 0);
    }

    void newItemsNeedReadableLists()
    {
        TestHome home;
        const UserSession session(home.path(), u"小明"_s);
        ImportItems::NewItems found;
        // No item lists were prepared for this user, so findNew fails with the list-reading error.
        const Outcome read = ImportItems::findNew(home.textFiles, session, {breakfast}, &found);
        QVERIFY(!read);
        QVERIFY(read.error().startsWith(u"项目列表读取失败！"_s));
    }
};

QTEST_GUILESS_MAIN(ImportPlanTest)
#include "test_importplan.moc"
