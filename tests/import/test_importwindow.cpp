/*
 * Drives the CSV import window through its controls, with files chosen through the test home's
 * scripted dialogs. Each test builds an ImportFixture, which prepares a ledger for 小明 with the
 * expense items 早饭 and 午饭, opens a fixture file and reads back the format label, column choosers,
 * result label and problem list. Message boxes are queued with expect or expectText before the
 * click that raises them, and done() is checked afterwards. The tests cover confirmation before
 * anything is written, duplicates of ledger records, columns chosen by hand and remembered, and
 * files that cannot be read.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "import/importwindow.h"
#include "platform/inifile.h"

#include "controlchecks.h"
#include "guitestmain.h"
#include "testhome.h"
#include "userledger.h"

using namespace Qt::StringLiterals;

namespace {

// ORDANU_TEST_SOURCE_DIR must expand to a string literal, since it is joined to the following
// literal at compile time.
const QString fixtures = QStringLiteral(ORDANU_TEST_SOURCE_DIR "/fixtures/");
// The household file is UTF-8 with a BOM and comma-separated, and its titles name the ledger's
// fields; the bank file is GB18030 and tab-separated, with titles that do not.
const QString household = fixtures + u"household-utf8-bom.csv"_s;
const QString bank = fixtures + u"bank-gb18030.csv"_s;

const LedgerEntry breakfast{u"2026-12-13 星期日"_s, LedgerStore::expense, u"早饭"_s, 12.5,
                            u"豆浆油条"_s};
// 打车 and 晚饭 are the household file's items that are missing from the fixture's expense list of 早饭
// and 午饭.
const QString newItemsQuestion =
    u"导入的记录中有 2 个项目不在项目列表里：打车、晚饭。\r\n是否把它们加入项目列表？"_s;

// The import window over a ledger holding `records`, with short item lists.
struct ImportFixture
{
    explicit ImportFixture(const QList<LedgerEntry> &records = {})
    {
        // qFatal stops the whole run, because every test here depends on the user's files being in
        // place.
        if (!prepareUserLedger(home, session, records, {u"早饭"_s, u"午饭"_s}, {u"工资"_s}))
            qFatal("the user's files cannot be prepared");
        window = new ImportWindow(home.context, session);
        window->show();
    }
    // window is a QPointer, so this delete does nothing if the window was already destroyed.
    ~ImportFixture() { delete window; }

    // Queues the file dialog's answer before the click, so the window loads path as if the user
    // had picked it.
    void open(const QString &path)
    {
        home.dialogs.expectFile({true, path});
        button(u"按钮_选择文件"_s)->click();
    }
    QPushButton *button(const QString &name) const { return control<QPushButton>(window, name); }
    QComboBox *chooser(const QString &name) const { return control<QComboBox>(window, name); }
    QString result() const { return control<QLabel>(window, u"标签_结果"_s)->text(); }
    QStringList listed() const
    {
        QStringList lines;
        const auto *list = control<QListWidget>(window, u"列表框_问题"_s);
        for (int row = 0; row < list->count(); ++row)
            lines.append(list->item(row)->text());
        return lines;
    }
    // Chooses an entry as the user does.
    void choose(const QString &name, const QString &text)
    {
        QComboBox *box = chooser(name);
        const int index = box->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Each record becomes one day|kind|item|amount|remark line, as compared in the tests below.
    QStringList records() { return entryTexts(ledgerEntries(home.database)); }

    TestHome home;
    // Declared after home because its initializer calls home.path(), and members are built in
    // declaration order.
    const UserSession session{home.path(), u"小明"_s};
    QPointer<ImportWindow> window;
};

} // namespace

class ImportWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void fileIsCheckedAndImportedOnlyWhenConfirmed()
    {
        ImportFixture f;
        f.open(household);
        QCOMPARE(control<QLabel>(f.window, u"标签_格式"_s)->text(),
                 u"编码：UTF-8（带 BOM）　分隔符：逗号"_s);
        QCOMPARE(f.chooser(u"组合框_日期"_s)->currentText(), u"第1列：日期"_s);
        QCOMPARE(f.chooser(u"组合框_备注"_s)->currentText(), u"第5列：备注"_s);
        QCOMPARE(control<QTableView>(f.window, u"超级列表框_预览"_s)->model()->rowCount(), 13);
        QCOMPARE(f.result(), u"可以导入 6 条记录；无法读取 6 行；与已有记录相同 0 行。"_s);
        QCOMPARE(f.listed(),
                 QStringList({u"第 7 行：日期无法识别：“2026-13-01”"_s,
                              u"第 8 行：类别不是“支出”或“收入”：“转账”"_s, u"第 9 行：项目为空"_s,
                              u"第 10 行：金额不是数字：“十块”"_s,
                              u"第 12 行：只有 3 列，读不到第 5 列"_s,
                              u"第 16 行：引号没有结束，这一行一直读到了文件末尾"_s}));
        // Reading and checking the file writes nothing; records reach the ledger only after the
        // confirmation below.
        QVERIFY(f.records().isEmpty());

        f.home.dialogs.expect(u"将导入 6 条记录。\r\n无法读取的 6 行不导入。\r\n是否导入？"_s,
                              Dialogs::Icon::Question);
        f.home.dialogs.expect(newItemsQuestion, Dialogs::Icon::Question);
        f.home.dialogs.expect(u"导入成功！共导入 6 条记录。"_s, Dialogs::Icon::Information);
        // The click raises three dialogs in turn: the import confirmation, the question about the
        // two new items, and the success notice. The new items are appended after the existing
        // list in the expense item file.
        f.button(u"按钮_导入"_s)->click();
        QVERIFY(f.home.dialogs.done());
        QCOMPARE(f.records().size(), 6);
        QCOMPARE(f.records().first(), u"2026-12-13 星期日|支出|早饭|12.5|豆浆油条"_s);
        QCOMPARE(readBytes(f.session.files().expenseItems),
                 gb18030Lines({u"早饭"_s, u"午饭"_s, u"打车"_s, u"晚饭"_s}));
        // The result label gives the record numbers the import received, and the import button is
        // then disabled, so the same plan cannot be imported twice.
        QCOMPARE(f.result(), u"已导入 6 条记录（记录号 1 至 6）。"_s);
        QVERIFY(!f.button(u"按钮_导入"_s)->isEnabled());
        // The file said by its titles what each column holds: nothing to remember.
        QCOMPARE(IniFile::read(f.home.context.configPath(), u"导入"_s, u"日期列"_s, u"-"_s),
                 u"-"_s);
        // One step of 撤销 takes the whole import back, and 重做 brings it again.
        QVERIFY(f.session.history().undo(f.home.database));
        QVERIFY(f.records().isEmpty());
        QVERIFY(f.session.history().redo(f.home.database));
        QCOMPARE(f.records().size(), 6);
    }

    void cancelledQuestionsChangeNothingOfTheirs_data()
    {
        QTest::addColumn<bool>("importAnswer");
        QTest::addColumn<bool>("itemsAnswer");
        QTest::newRow("import cancelled") << false << false;
        QTest::newRow("items refused") << true << false;
    }
    // Cancelling the first question raises no further dialogs and leaves the button enabled.
    // Refusing the items question still imports all six records but leaves the expense item file
    // as it was.
    void cancelledQuestionsChangeNothingOfTheirs()
    {
        QFETCH(bool, importAnswer);
        QFETCH(bool, itemsAnswer);
        ImportFixture f;
        f.open(household);
        const auto answer = [](bool ok) {
            return ok ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel;
        };
        f.home.dialogs.expectText(u"将导入 6 条记录。\r\n无法读取的 6 行不导入。\r\n是否导入？"_s,
                                  answer(importAnswer));
        if (importAnswer) {
            f.home.dialogs.expectText(newItemsQuestion, answer(itemsAnswer));
            f.home.dialogs.expectText(u"导入成功！共导入 6 条记录。"_s);
        }
        f.button(u"按钮_导入"_s)->click();
        QVERIFY(f.home.dialogs.done());
        QCOMPARE(f.records().size(), importAnswer ? 6 : 0);
        QCOMPARE(readBytes(f.session.files().expenseItems), gb18030Lines({u"早饭"_s, u"午饭"_s}));
        QCOMPARE(f.button(u"按钮_导入"_s)->isEnabled(), !importAnswer);
    }

    void recordsTheLedgerHoldsAreSkippedUnlessKept_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("skipped") << false;
        QTest::newRow("kept") << true;
    }
    // The duplicate is still counted among the six importable rows, and it adds a seventh line at
    // the top of the problem list. When the keep box is unchecked, it is left out of the import: 1
    // existing + 5 gives 6 records. When checked, 1 + 6 gives 7, with breakfast stored twice.
    void recordsTheLedgerHoldsAreSkippedUnlessKept()
    {
        QFETCH(bool, keep);
        ImportFixture f({breakfast});
        f.open(household);
        QCOMPARE(f.result(), u"可以导入 6 条记录；无法读取 6 行；与已有记录相同 1 行。"_s);
        QCOMPARE(f.listed().first(),
                 u"第 2 行：与账本中已有的记录相同（2026-12-13 支出 早饭 12.50）"_s);
        QCOMPARE(f.listed().size(), 7);
        auto *keepBox = control<QCheckBox>(f.window, u"选择框_保留重复"_s);
        QVERIFY(keepBox->isEnabled());
        keepBox->setChecked(keep);
        f.home.dialogs.expectText(
            keep
                ? u"将导入 6 条记录。\r\n无法读取的 6 行不导入。\r\n是否导入？"_s
                : u"将导入 5 条记录。\r\n无法读取的 6 行不导入。\r\n与已有记录相同的 1 行不导入。\r\n是否导入？"_s);
        f.home.dialogs.expectText(newItemsQuestion, Dialogs::Answer::Cancel);
        f.home.dialogs.expectText(u"导入成功！共导入 %1 条记录。"_s.arg(keep ? 6 : 5));
        f.button(u"按钮_导入"_s)->click();
        const QStringList records = f.records();
        QCOMPARE(records.size(), keep ? 7 : 6);
        QCOMPARE(records.count(entryTexts({breakfast}).first()), keep ? 2 : 1);
    }

    // A file whose titles name no ledger field: the user says which column holds what, and the
    // next file gets the same choice.
    void chosenColumnsAreRememberedForTheNextFile()
    {
        ImportFixture f;
        f.open(bank);
        QCOMPARE(control<QLabel>(f.window, u"标签_格式"_s)->text(),
                 u"编码：GB18030　分隔符：制表符"_s);
        // The ledger's order is taken first: the second column holds no kind.
        QVERIFY(f.result().startsWith(u"可以导入 0 条记录；无法读取 8 行"_s));
        // With nothing importable, the import button stays disabled.
        QVERIFY(!f.button(u"按钮_导入"_s)->isEnabled());
        f.choose(u"组合框_类别"_s, u"按金额正负（负数为支出）"_s);
        // Changing a mapping does not re-check by itself; the label asks for 检查 and the count is
        // stale until then.
        QCOMPARE(f.result(), u"列的对应改变了，请按“检查”重新检查。"_s);
        f.choose(u"组合框_项目"_s, u"第2列：摘要"_s);
        f.choose(u"组合框_金额"_s, u"第3列：金额"_s);
        f.choose(u"组合框_备注"_s, u"第5列：附言"_s);
        f.button(u"按钮_检查"_s)->click();
        // Taking the kind from the amount's sign leaves 5 of the 8 rows readable.
        QCOMPARE(f.result(), u"可以导入 5 条记录；无法读取 3 行；与已有记录相同 0 行。"_s);
        f.home.dialogs.expectText(u"将导入 5 条记录。\r\n无法读取的 3 行不导入。\r\n是否导入？"_s);
        f.home.dialogs.expectText(u"导入的记录中有 4 个项目不在项目列表里：𠮷野家、超市、水电、"
                                  u"退款。\r\n是否把它们加入项目列表？"_s,
                                  Dialogs::Answer::Cancel);
        f.home.dialogs.expectText(u"导入成功！共导入 5 条记录。"_s);
        f.button(u"按钮_导入"_s)->click();
        QVERIFY(f.home.dialogs.done());
        // The item starts with a character outside the Basic Multilingual Plane; reading it from
        // GB18030 and storing it must keep it whole.
        QCOMPARE(f.records().at(1), u"2026-12-02 星期三|支出|𠮷野家|32|午饭"_s);

        f.window->close();
        // A fresh window over the same session reads the choices saved from the first one.
        f.window = new ImportWindow(f.home.context, f.session);
        f.window->show();
        f.open(bank);
        QCOMPARE(f.chooser(u"组合框_类别"_s)->currentText(), u"按金额正负（负数为支出）"_s);
        QCOMPARE(f.chooser(u"组合框_备注"_s)->currentText(), u"第5列：附言"_s);
        // Checked at once, against the records now in the ledger.
        QCOMPARE(f.result(), u"可以导入 5 条记录；无法读取 3 行；与已有记录相同 5 行。"_s);
    }

    void unreadableFilesAreRefused_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("message"); // %1: the path
        QTest::newRow("a folder") << true << u"“%1”不是可以读取的文件"_s;
        QTest::newRow("an empty file") << false << u"文件中没有可以导入的内容！"_s;
    }
    // A folder or an empty file at the chosen path each raises one error dialog, and the check
    // button stays disabled because there is nothing to check.
    void unreadableFilesAreRefused()
    {
        QFETCH(bool, folder);
        QFETCH(QString, message);
        ImportFixture f;
        const QString path = f.home.path(u"空.csv"_s);
        // For the folder row, mkpath creates a directory under the .csv name, so the path looks
        // like a file but cannot be read as one.
        QVERIFY(folder ? QDir().mkpath(path) : writeBytes(path, {}));
        f.home.dialogs.expect(message.contains(u"%1"_s) ? message.arg(path) : message,
                              Dialogs::Icon::Error);
        f.open(path);
        QVERIFY(f.home.dialogs.done());
        QVERIFY(!f.button(u"按钮_检查"_s)->isEnabled());
    }

    // With only two columns and titles naming no field, no item column can be found: the window
    // only states this in the label on opening, and shows it as an error dialog when 检查 is
    // pressed.
    void incompleteMappingWaitsForTheUser()
    {
        ImportFixture f;
        const QString path = f.home.path(u"两列.csv"_s);
        QVERIFY(writeBytes(path, "a,b\r\n1,2\r\n"));
        f.open(path);
        QCOMPARE(f.result(), u"请选择项目所在的列！"_s);
        QVERIFY(f.home.dialogs.shown().isEmpty());
        f.home.dialogs.expect(u"请选择项目所在的列！"_s, Dialogs::Icon::Error);
        f.button(u"按钮_检查"_s)->click();
        QVERIFY(f.home.dialogs.done());
    }
};

ORDANU_GUI_TEST_MAIN(ImportWindowTest)
#include "test_importwindow.moc"
