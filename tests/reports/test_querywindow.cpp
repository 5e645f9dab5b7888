// The query window over a real ledger: its checks, what each kind lists, the totals, and the
// list following a change or a deletion made in the modify-record window.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <optional>
#include <vector>

#include "ledger/daytext.h"
#include "ledger/modifyrecordwindow.h"
#include "platform/files.h"
#include "platform/gb18030.h"
#include "platform/reportlistmodel.h"
#include "reports/querywindow.h"

#include "guitestmain.h"
#include "testhome.h"
#include "userledger.h"

using namespace Qt::StringLiterals;

using Icon = Dialogs::Icon;

namespace {

// The clock's day: a Saturday.
const QDate today(2024, 6, 15);

// Builds a LedgerEntry whose day text comes from DayText::fromDate on the given date, the same
// construction checksBeforeARun uses when it compares day texts in the day list.
LedgerEntry entry(QDate day, const QString &category, const QString &item, double amount,
                  const QString &remark)
{
    return {DayText::fromDate(QDateTime(day, QTime())), category, item, amount, remark};
}

// Record numbers and days disagree: record 1 is of a later day than record 2.
const QList<LedgerEntry> sampleLedger = {
    entry(QDate(2024, 6, 10), u"支出"_s, u"午饭"_s, 12.5, u"ABC"_s),
    entry(QDate(2024, 6, 8), u"收入"_s, u"工资"_s, 100, u"无"_s),
    entry(QDate(2024, 6, 10), u"支出"_s, u"所有项目"_s, 3, u"50%"_s),
    entry(QDate(2024, 6, 8), u"支出"_s, u"早饭"_s, 250.5, u"a_b"_s),
    entry(QDate(2024, 6, 9), u"支出"_s, u"午饭"_s, 7, u"it's"_s),
    entry(QDate(2024, 6, 15), u"支出"_s, u"早饭"_s, 1, u"x"_s),
};

// A logged-in user with item lists and a ledger, and the query window open over them.
class QueryFixture
{
public:
    // Each fixture gets its own TestHome, so no test sees another's files, clock or dialog
    // expectations; with no argument the six-record sample ledger is used.
    explicit QueryFixture(const QList<LedgerEntry> &entries = sampleLedger)
    {
        // Every date rule in the window counts from this clock: a refused three-month range is
        // reset to end on this day.
        home.clock.time = QDateTime(today, QTime(20, 15));
        // The first list holds the expense items and the second the income items; kindsList relies
        // on their order, since item index 2 picks 午饭, index 3 picks 所有项目, and index 0 lists every
        // expense.
        if (!prepareUserLedger(home, session, entries, {u"早饭"_s, u"午饭"_s, u"所有项目"_s},
                               {u"工资"_s}))
            qFatal("the user's files cannot be prepared");
        // The fixture owns the window, but the window may delete itself when closed, which is why
        // it is held in a QPointer.
        window = new QueryWindow(home.context, session);
        window->show();
        // Geometry and visualRect are only meaningful once the window is exposed, and the mouse
        // clicks in modifyRow depend on them.
        if (!QTest::qWaitForWindowExposed(window))
            qFatal("the query window is not shown");
        // These lookups go by object name; a renamed object leaves the pointer null and the tests
        // crash on first use rather than fail cleanly.
        list = window->findChild<QTableView *>(u"超级列表框1"_s);
        // qobject_cast yields null if the table's model is not a ReportListModel.
        results = qobject_cast<ReportListModel *>(list->model());
        start = window->findChild<QDateEdit *>(u"日期框_查询_开始"_s);
        end = window->findChild<QDateEdit *>(u"日期框_查询_结束"_s);
        range = window->findChild<QCheckBox *>(u"选择框1"_s);
    }
    // If the window already deleted itself on close, data() is null and the delete does nothing.
    ~QueryFixture() { delete window.data(); }

    template <class Widget = QWidget> Widget *control(const QString &name) const
    {
        return window->findChild<Widget *>(name);
    }
    // Tests read the list straight after this call, so they depend on a run finishing within the
    // click.
    void run() const { control<QPushButton>(u"按钮_查询"_s)->click(); }
    void chooseKind(const QString &radio) const { control<QRadioButton>(radio)->click(); }
    // The box is clicked, not set, so the window reacts as it would to a user; it is touched only
    // when its state must change, since a click toggles it.
    void setRange(bool on, QDate from, QDate to) const
    {
        if (range->isChecked() != on)
            range->click();
        start->setDate(from);
        end->setDate(to);
    }
    // The hidden record-number column, row by row.
    QList<int> numbers() const
    {
        // Texts that are not whole numbers read as 0 here.
        QList<int> numbers;
        for (const QString &text : column(5))
            numbers.append(text.toInt());
        return numbers;
    }
    // Texts come in model row order, which is the order a header sort leaves behind, as
    // headerSorts and the export test show.
    QStringList column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < results->rowCount(); ++row)
            texts.append(results->text(row, column));
        return texts;
    }
    // Always three texts, in the order expense, income, balance.
    QStringList totals() const
    {
        return {control<QLabel>(u"标签_总支出"_s)->text(),
                control<QLabel>(u"标签_总收入"_s)->text(),
                control<QLabel>(u"标签_总结余"_s)->text()};
    }
    // ensurePolished applies any style sheet before the palette is read; otherwise the colour
    // would be the default rather than the one the window set.
    QColor balanceColour() const
    {
        auto *label = control<QLabel>(u"标签_总结余"_s);
        label->ensurePolished();
        return label->palette().color(label->foregroundRole());
    }
    // Double-clicks the row; `act` runs inside the modify window opened by it.
    void modifyRow(int row, const std::function<void(ModifyRecordWindow *)> &act)
    {
        // Carries the outcome out of the timer's lambda, because a QVERIFY inside the lambda only
        // returns from the lambda.
        bool opened = false;
        // The zero-delay timer fires inside the modal event loop that the double-click starts, so
        // the lambda runs while the modify window is open.
        QTimer::singleShot(0, window, [&] {
            auto *modify = qobject_cast<ModifyRecordWindow *>(QApplication::activeModalWidget());
            QVERIFY(modify);
            opened = true;
            act(modify);
            // act may already have closed the window by saving or deleting; otherwise closing it
            // here ends the modal loop so the double-click returns.
            if (modify->isVisible())
                modify->close();
        });
        // Column 1 of the row; visualRect is in viewport coordinates, which is where the clicks
        // are sent.
        const QRect cell = list->visualRect(results->index(row, 1));
        // A double-click is the second click of a pair, as a person makes it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        // Fails if no modal ModifyRecordWindow appeared, or if the lambda's own check failed.
        QVERIFY(opened);
    }

    TestHome home;
    // Declared after home because it is built from home.path(); member order decides construction
    // order.
    const UserSession session{home.path(), u"小明"_s};
    QPointer<QueryWindow> window;
    QTableView *list = nullptr;
    ReportListModel *results = nullptr;
    QDateEdit *start = nullptr;
    QDateEdit *end = nullptr;
    QCheckBox *range = nullptr;
};

} // namespace

// Every slot builds its own fixture, so slots share no window, ledger or clock.
class QueryWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // With withRange set, the days are 8 to 10 June. For example, "all, day by day" lists day by
    // day: records 2 and 4 (8 June), 5 (9 June), then 1 and 3 (10 June), while record 6 of 15 June
    // falls outside.
    void kindsList_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("withRange");
        QTest::addColumn<QList<int>>("numbers");
        const QString all = u"单选框4"_s, expense = u"单选框1"_s, income = u"单选框2"_s,
                      field = u"单选框3"_s;
        using L = QList<int>;
        QTest::newRow("all, in record order")
            << all << 0 << QString() << QString() << false << L{1, 2, 3, 4, 5, 6};
        QTest::newRow("all, day by day")
            << all << 0 << QString() << QString() << true << L{2, 4, 5, 1, 3};
        // Every record except record 2, the only income.
        QTest::newRow("every expense, never an income")
            << expense << 0 << QString() << QString() << false << L{1, 3, 4, 5, 6};
        QTest::newRow("every expense of the days")
            << expense << 0 << QString() << QString() << true << L{4, 5, 1, 3};
        // Index 3 is the item literally named 所有项目; it matches only record 3 and does not act as
        // "every item".
        QTest::newRow("an item named 所有项目 filters by its name")
            << expense << 3 << QString() << QString() << false << L{3};
        QTest::newRow("one item") << expense << 2 << QString() << QString() << false << L{1, 5};
        QTest::newRow("every income") << income << 0 << QString() << QString() << false << L{2};
        // Matching ignores letter case.
        QTest::newRow("abc finds ABC") << field << 0 << u"备注"_s << u"abc"_s << false << L{1};
        // The day text carries the weekday, so 星期六 matches 8 and 15 June: records 2, 4 and 6.
        QTest::newRow("Saturdays") << field << 0 << u"日期"_s << u"星期六"_s << false << L{2, 4, 6};
        QTest::newRow("Saturdays of the days")
            << field << 0 << u"日期"_s << u"星期六"_s << true << L{2, 4};
        // %, _ and ' are matched as plain characters, each occurring in exactly one remark.
        QTest::newRow("percent") << field << 0 << u"备注"_s << u"%"_s << false << L{3};
        QTest::newRow("underscore") << field << 0 << u"备注"_s << u"_"_s << false << L{4};
        QTest::newRow("quote") << field << 0 << u"备注"_s << u"'"_s << false << L{5};
        // Amounts are matched in their general form, so 12.5 finds record 1, while 3.00, the text
        // the list shows for record 3, finds nothing.
        QTest::newRow("amount in its general form")
            << field << 0 << u"金额"_s << u"12.5"_s << false << L{1};
        QTest::newRow("no two-decimal text")
            << field << 0 << u"金额"_s << u"3.00"_s << false << L{};
    }
    // The range is set before the kind, and the field and key are filled in for every kind, even
    // when the chosen kind ignores them.
    void kindsList()
    {
        QFETCH(QString, kind);
        QFETCH(int, item);
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(bool, withRange);
        QFETCH(QList<int>, numbers);
        QueryFixture f;
        f.setRange(withRange, QDate(2024, 6, 8), QDate(2024, 6, 10));
        f.chooseKind(kind);
        // The item box only matters for the expense and income radios.
        if (kind == u"单选框1"_s || kind == u"单选框2"_s)
            f.control<QComboBox>(u"组合框_项目"_s)->setCurrentIndex(item);
        f.control<QComboBox>(u"组合框_字段"_s)->setCurrentText(field);
        f.control<QLineEdit>(u"编辑框_查询内容"_s)->setText(key);
        f.run();
        QCOMPARE(f.numbers(), numbers);
        // A valid query shows no dialog at all.
        QVERIFY(f.home.dialogs.shown().isEmpty());
        // The item value is the record number, too.
        for (int row = 0; row < f.results->rowCount(); ++row)
            QCOMPARE(f.results->itemValue(row), numbers[row]);
    }

    // With no range, the first row is record 1; its cells are the day with its weekday, category,
    // item, the amount with two decimals, the remark and the hidden record number.
    void rowsShowTheRecord()
    {
        QueryFixture f;
        f.run();
        QCOMPARE(f.results->rowCount(), 6);
        for (int column = 0; column < 6; ++column)
            QCOMPARE(f.results->text(0, column),
                     (QStringList{u"2024-06-10 星期一"_s, u"支出"_s, u"午饭"_s, u"12.50"_s,
                                  u"ABC"_s, u"1"_s})[column]);
        // Expenses are 12.5+3+250.5+7+1=274 and income 100, so the balance is 100−274=−174.
        QCOMPARE(f.totals(),
                 (QStringList{u"总支出：274.00"_s, u"总收入：100.00"_s, u"总结余：-174.00"_s}));
    }

    // The checks before a run, in their order; a failed one leaves the list and totals as the
    // last run left them.
    void checksBeforeARun_data()
    {
        QTest::addColumn<bool>("withRange");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("days"); // day texts kept after the run
        // From 15 March to 15 June is 92 days, and the day list holds both ends: 17+30+31+15=93
        // day texts.
        QTest::newRow("92 days apart")
            << true << QDate(2024, 3, 15) << QDate(2024, 6, 15) << QString() << 93;
        // One day earlier makes 93 days apart, which exceeds the limit.
        QTest::newRow("93 days apart")
            << true << QDate(2024, 3, 14) << QDate(2024, 6, 15) << u"只能查询三个月的记录"_s << 0;
        QTest::newRow("one day") << true << today << today << QString() << 1;
        QTest::newRow("start after end") << true << QDate(2024, 6, 16) << QDate(2024, 6, 15)
                                         << u"开始日期 不能比 结束日期晚！！"_s << 0;
        QTest::newRow("start after end, no range")
            << false << QDate(2024, 6, 16) << QDate(2024, 6, 15)
            << u"开始日期 不能比 结束日期晚！！"_s << 0;
        // Without the range, the dates are not held to the three-month limit and no day list is
        // built, even across these extremes.
        QTest::newRow("year 100, no range builds no days")
            << false << QDate(100, 1, 1) << QDate(9999, 12, 31) << QString() << 0;
    }
    void checksBeforeARun()
    {
        QFETCH(bool, withRange);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, message);
        QFETCH(int, days);
        QueryFixture f;
        f.chooseKind(u"单选框2"_s);
        f.run(); // the incomes: what a refused run must leave in place
        const QList<int> before = f.numbers();
        const QStringList totalsBefore = f.totals();
        f.chooseKind(u"单选框4"_s);
        f.setRange(withRange, from, to);
        // The error dialog is expected only for refused runs; a run that is accepted must show
        // none.
        if (!message.isEmpty())
            f.home.dialogs.expect(message, Icon::Error);
        f.run();
        QVERIFY(f.home.dialogs.done());
        auto *dayList = f.control<QComboBox>(u"组合框_日期范围"_s);
        // A refused run leaves the day list empty.
        QCOMPARE(dayList->count(), days);
        if (days > 0) {
            QCOMPARE(dayList->itemText(0), DayText::fromDate(QDateTime(from, QTime())));
            QCOMPARE(dayList->itemText(days - 1), DayText::fromDate(QDateTime(to, QTime())));
            // The last day's item data equals the number of days.
            QCOMPARE(dayList->itemData(days - 1).toLongLong(), days);
        }
        if (message.isEmpty()) {
            // An accepted run replaces the incomes-only list with the one for all records.
            QVERIFY(f.numbers() != before);
            return;
        }
        QCOMPARE(f.numbers(), before);
        QCOMPARE(f.totals(), totalsBefore);
        // Only the three-month refusal resets the dates, to today and the earliest start allowed,
        // 15 March; start-after-end keeps the dates as entered.
        const bool reset = message == u"只能查询三个月的记录"_s;
        QCOMPARE(f.end->date(), reset ? today : to);
        QCOMPARE(f.start->date(), reset ? QDate(2024, 3, 15) : from);
    }

    // A missing keyword stops the run before the list is touched; the totals follow the list.
    void keywordRequired()
    {
        // This first run lists all six records, the list the refused run must leave untouched.
        QueryFixture f;
        f.run();
        f.chooseKind(u"单选框3"_s);
        auto *keyword = f.control<QLineEdit>(u"编辑框_查询内容"_s);
        // Focus starts on the button so that a move of focus to the keyword box can be seen.
        f.control<QPushButton>(u"按钮_查询"_s)->setFocus();
        f.home.dialogs.expect(u"请输入被查询的关键字"_s, Icon::Error);
        f.run();
        QVERIFY(f.home.dialogs.done());
        QCOMPARE(f.results->rowCount(), 6);
        // After the error, focus goes to the empty keyword box.
        QCOMPARE(f.window->focusWidget(), keyword);
    }

    // The balance turns red only when it is negative; a zero balance, as in "even", stays black.
    void totalsAndBalanceColour_data()
    {
        QTest::addColumn<QList<LedgerEntry>>("entries");
        QTest::addColumn<QStringList>("totals");
        QTest::addColumn<bool>("red");
        QTest::newRow("empty ledger")
            << QList<LedgerEntry>{}
            << QStringList{u"总支出：0.00"_s, u"总收入：0.00"_s, u"总结余：0.00"_s} << false;
        QTest::newRow("overspent")
            << QList<LedgerEntry>{entry(today, u"收入"_s, u"工资"_s, 100, u"无"_s),
                                  entry(today, u"支出"_s, u"午饭"_s, 250.5, u"无"_s)}
            << QStringList{u"总支出：250.50"_s, u"总收入：100.00"_s, u"总结余：-150.50"_s} << true;
        QTest::newRow("even")
            << QList<LedgerEntry>{entry(today, u"收入"_s, u"工资"_s, 40.25, u"无"_s),
                                  entry(today, u"支出"_s, u"午饭"_s, 40.25, u"无"_s)}
            << QStringList{u"总支出：40.25"_s, u"总收入：40.25"_s, u"总结余：0.00"_s} << false;
    }
    void totalsAndBalanceColour()
    {
        QFETCH(QList<LedgerEntry>, entries);
        QFETCH(QStringList, totals);
        QFETCH(bool, red);
        QueryFixture f(entries);
        f.run();
        // The fixture lists every record by default, so the row count matches the ledger size.
        QCOMPARE(f.results->rowCount(), entries.size());
        QCOMPARE(f.totals(), totals);
        QCOMPARE(f.balanceColour(), red ? QColor(255, 0, 0) : QColor(0, 0, 0));
    }

    // Amounts sort as numbers and record numbers as whole numbers; a click on an empty list
    // does nothing.
    void headerSorts()
    {
        // On an empty ledger with no run, the header click must neither fail nor add rows.
        QueryFixture f(QList<LedgerEntry>{});
        // Emitting the signal directly drives the window's sort without a real mouse click.
        f.list->horizontalHeader()->sectionClicked(3);
        QCOMPARE(f.results->rowCount(), 0);
        QueryFixture g;
        g.run();
        g.list->horizontalHeader()->sectionClicked(3);
        // Numeric order puts 12.50 after 7.00, where a text sort would put it before.
        QCOMPARE(g.column(3), (QStringList{u"1.00"_s, u"3.00"_s, u"7.00"_s, u"12.50"_s, u"100.00"_s,
                                           u"250.50"_s}));
        g.list->horizontalHeader()->sectionClicked(5);
        QCOMPARE(g.numbers(), (QList<int>{1, 2, 3, 4, 5, 6}));
    }

    // A second click on the same header turns the order round, equal rows staying as they
    // stood; a third sorts ascending again; the header's arrow says which; a new run clears it.
    void headerTogglesTheOrder()
    {
        QueryFixture f;
        f.run();
        QHeaderView *header = f.list->horizontalHeader();
        const QStringList ascending{u"1.00"_s,  u"3.00"_s,   u"7.00"_s,
                                    u"12.50"_s, u"100.00"_s, u"250.50"_s};
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        // Three clicks on the same column alternate ascending, descending, ascending, and the
        // arrow always stays on column 3.
        for (const auto &[order, amounts] :
             {std::pair(Qt::AscendingOrder, ascending), std::pair(Qt::DescendingOrder, descending),
              std::pair(Qt::AscendingOrder, ascending)}) {
            header->sectionClicked(3);
            QCOMPARE(f.column(3), amounts);
            QVERIFY(header->isSortIndicatorShown());
            QCOMPARE(header->sortIndicatorSection(), 3);
            QCOMPARE(header->sortIndicatorOrder(), order);
        }

        // Another column starts ascending; its second click keeps equal kinds in their order.
        header->sectionClicked(1);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        // Records the expense and income record numbers in the order the ascending sort by
        // category left them.
        QList<int> expense;
        QList<int> income;
        for (int row = 0; row < f.results->rowCount(); ++row)
            (f.results->text(row, 1) == u"支出"_s ? expense : income).append(f.numbers()[row]);
        header->sectionClicked(1);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        // Descending puts the expense rows first, each group in its earlier order, so the sort is
        // stable and not just a reversal of the rows.
        QCOMPARE(f.numbers(), expense + income);

        // A fresh run forgets the sort, so the next click on column 3 starts ascending instead of
        // toggling to descending.
        f.run();
        QVERIFY(!header->isSortIndicatorShown());
        header->sectionClicked(3);
        QCOMPARE(f.column(3), ascending);
    }

    // The window can grow and be maximised: the list takes the room, the controls above keep
    // their places, those below move down, and the size it is left at is its first size next time.
    void windowGrowsAndRemembersItsSize()
    {
        QueryFixture f;
        QPointer<QueryWindow> window = f.window;
        const QSize first = window->size();
        // The window's opening size is also its minimum size.
        QCOMPARE(window->minimumSize(), first);
        QVERIFY(window->windowFlags() & Qt::WindowMaximizeButtonHint);
        const QRect list = f.list->geometry();
        auto *run = f.control<QPushButton>(u"按钮_查询"_s);
        auto *expense = f.control<QLabel>(u"标签_总支出"_s);
        const QRect button = run->geometry();
        const QRect label = expense->geometry();

        window->resize(first + QSize(300, 200));
        // Only the list absorbs the extra room, growing by the full 300×200.
        QCOMPARE(f.list->geometry(), list.adjusted(0, 0, 300, 200));
        QCOMPARE(run->geometry(), button);
        QCOMPARE(expense->geometry(), label.translated(0, 200));
        window->close();
        // The window deletes itself on close; QTRY waits for the deferred deletion, so the
        // fixture's destructor then has nothing to delete.
        QTRY_VERIFY(!window);

        // Built without being shown, its size already reflects the size saved when the previous
        // window closed.
        QueryWindow again(f.home.context, f.session);
        QCOMPARE(again.size(), first + QSize(300, 200));
        QCOMPARE(again.findChild<QTableView *>(u"超级列表框1"_s)->geometry(),
                 list.adjusted(0, 0, 300, 200));
        // Smaller than its layout it cannot be.
        again.resize(first - QSize(100, 100));
        // A resize below the minimum is clamped to the first size.
        QCOMPARE(again.size(), first);
    }

    // 打印 (Ctrl+P, or the list's menu) shows the list in Qt's print preview.
    void printShowsThePreview()
    {
        QueryFixture f;
        f.run();
        auto *print = f.window->findChild<QAction *>(u"动作_打印"_s);
        QVERIFY(print);
        // The action uses the platform's standard Print key sequence.
        QCOMPARE(print->shortcut(), QKeySequence(QKeySequence::Print));
        // The action is attached to the list itself as well as the window.
        QVERIFY(f.list->actions().contains(print));
        bool previewed = false;
        // This timer has no context object; it fires inside the preview's modal loop, and closing
        // the preview lets trigger() return.
        QTimer::singleShot(0, [&] {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            QVERIFY(preview);
            previewed = true;
            preview->close();
        });
        print->trigger();
        QVERIFY(previewed);
    }

    // A header click sorts under the same lock as a query: while the sort lets the window
    // repaint, the controls that start a pass are disabled, the cursor is busy, and a second
    // header click or a double-click on a row does nothing.
    void sortHoldsOffASecondPass_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("second header click") << false;
        QTest::newRow("double-click on a row") << true;
    }
    void sortHoldsOffASecondPass()
    {
        QFETCH(bool, doubleClick);
        QueryFixture f;
        f.run();
        // Long enough for the sort to let events run.
        std::vector<ReportRow> rows(150000);
        for (std::size_t row = 0; row < rows.size(); ++row) {
            // Copies cycle through the six real rows; they are appended after them, so the list
            // holds 150006 rows.
            const int from = int(row % 6);
            for (int column = 0; column < f.results->columnCount(); ++column)
                rows[row].cells.append(f.results->cell(from, column));
            rows[row].itemValue = f.results->itemValue(from);
        }
        f.results->appendRows(rows);
        const QStringList starters = {u"按钮_查询"_s, u"按钮_导出Excel"_s, u"按钮_导出CSV1"_s};
        // Stays empty until the timer runs; still empty afterwards means the sort never let events
        // run.
        std::optional<QStringList> enabledMeanwhile;
        bool busyMeanwhile = false;
        // Closes at once a modify window that the double-click opened.
        bool opened = false;
        // Started only for the double-click case; if a modal window did open, it closes it so the
        // test cannot hang, and records that it opened.
        QTimer closeOpened;
        closeOpened.setSingleShot(true);
        connect(&closeOpened, &QTimer::timeout, this, [&opened] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        // Nothing spins the event loop between here and the header click below, so this runs only
        // while that sort is in progress.
        QTimer::singleShot(0, f.window, [&] {
            enabledMeanwhile.emplace();
            for (const QString &name : starters) {
                if (f.control(name)->isEnabled())
                    enabledMeanwhile->append(name);
            }
            const QCursor *cursor = QApplication::overrideCursor();
            // The busy cursor is an application override that must show the wait shape during the
            // sort.
            busyMeanwhile = cursor && cursor->shape() == Qt::WaitCursor;
            if (doubleClick) {
                closeOpened.start(0);
                const QPoint cell = f.list->visualRect(f.results->index(0, 1)).center();
                QTest::mouseClick(f.list->viewport(), Qt::LeftButton, {}, cell);
                QTest::mouseDClick(f.list->viewport(), Qt::LeftButton, {}, cell);
            } else {
                // Ignoring this second click is shown by the final check that column 3, not column
                // 4, is sorted.
                f.list->horizontalHeader()->sectionClicked(4);
            }
        });
        f.list->horizontalHeader()->sectionClicked(3);
        QVERIFY2(enabledMeanwhile, "the sort let no events run");
        QCOMPARE(*enabledMeanwhile, QStringList());
        QVERIFY(busyMeanwhile);
        QVERIFY(!opened);
        // The override cursor is removed once the sort ends.
        QVERIFY(!QApplication::overrideCursor());
        for (const QString &name : starters)
            QVERIFY2(f.control(name)->isEnabled(), qPrintable(name));
        // Every amount here is positive, so −1 lies below the first one.
        double previous = -1;
        for (const QString &amount : f.column(3)) {
            QVERIFY2(amount.toDouble() >= previous, qPrintable(amount));
            previous = amount.toDouble();
        }
    }

    // Both export buttons write the list in its shown order, the hidden record number too.
    void exportsWriteTheList_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("firstRow");
        QTest::newRow("csv") << u"按钮_导出CSV1"_s << u"a.csv"_s
                             << u"2024-06-08 星期六,收入,工资,100.00,无,2\r\n"_s;
        QTest::newRow("xls") << u"按钮_导出Excel"_s << u"a.xls"_s
                             << u"54pt'>2024-06-08 星期六</td>"_s;
    }
    void exportsWriteTheList()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, firstRow);
        QueryFixture f;
        f.run();
        // Sorting by day puts 8 June first, and a stable sort keeps record 2 ahead of record 4,
        // giving the expected CSV row with the hidden number 2 at the end.
        f.list->horizontalHeader()->sectionClicked(0);
        const QString path = f.home.path(name);
        // The file dialog is answered in advance with acceptance and the path.
        f.home.dialogs.expectFile({true, path});
        f.home.dialogs.expect(u"导出成功！！"_s, Icon::Information);
        f.control<QPushButton>(button)->click();
        QVERIFY(f.home.dialogs.done());
        // Files are written in GB18030, so they are read back the same way.
        const QString written = Gb18030::decode(Files::readAll(path));
        QVERIFY2(written.contains(firstRow), qPrintable(written.left(400)));
        // The first row comes before the 15 June row, so the file follows the shown order.
        QVERIFY(written.indexOf(firstRow) < written.indexOf(u"2024-06-15 星期六"_s));
    }

    // The row shows the new remark and amount; the record keeps its number, place and category.
    void changedRowFollows()
    {
        QueryFixture f;
        f.run();
        // Row 0 is record 1, since no sort followed the run.
        f.modifyRow(0, [&f](ModifyRecordWindow *modify) {
            modify->findChild<QPlainTextEdit *>(u"编辑框_备注"_s)->setPlainText(u"新备注"_s);
            modify->findChild<QLineEdit *>(u"编辑框_金额"_s)->setText(u"20"_s);
            // The question is expected before the click because the click is what raises it.
            f.home.dialogs.expect(u"是否修改当前记录？？"_s, Icon::Question);
            modify->findChild<QPushButton *>(u"按钮_修改"_s)->click();
        });
        QVERIFY(f.home.dialogs.done());
        QCOMPARE(f.column(4).first(), u"新备注"_s);
        QCOMPARE(f.column(3).first(), u"20.00"_s);
        QCOMPARE(f.numbers().first(), 1);
        QList<LedgerEntry> expected = sampleLedger;
        expected[0].remark = u"新备注"_s;
        expected[0].amount = 20;
        // The stored ledger equals the sample with only record 1 changed: no record moved, was
        // added or was lost.
        QCOMPARE(entryTexts(ledgerEntries(f.home.database)), entryTexts(expected));
    }

    // Deleting the record of row 3 of 5 runs the query again: 4 rows, the later record
    // numbers one lower.
    void deletedRowGoes()
    {
        QueryFixture f;
        f.chooseKind(u"单选框1"_s);
        f.run();
        // Row 2 is record 4, 250.5 for 早饭 on 8 June.
        QCOMPARE(f.numbers(), (QList<int>{1, 3, 4, 5, 6}));
        f.modifyRow(2, [&f](ModifyRecordWindow *) {
            f.home.dialogs.expect(
                u"删除后，在注销或退出之前可以用“撤销”恢复。\r\n是否删除该记录？？"_s,
                Icon::Question);
            QApplication::activeModalWidget()->findChild<QPushButton *>(u"按钮_删除"_s)->click();
        });
        QVERIFY(f.home.dialogs.done());
        // The old records 5 and 6 become 4 and 5 after the deletion; their items are 午饭 and 早饭.
        QCOMPARE(f.numbers(), (QList<int>{1, 3, 4, 5}));
        QCOMPARE(f.column(2), (QStringList{u"午饭"_s, u"所有项目"_s, u"午饭"_s, u"早饭"_s}));
        // Remaining expenses: 12.5+3+7+1=23.5.
        QCOMPARE(f.totals().first(), u"总支出：23.50"_s);
    }

    // A deletion after the inputs changed so that the query cannot run again leaves no row of
    // the earlier run behind: their record numbers no longer name the records they show.
    void deletionLeavesNoStaleRow()
    {
        QueryFixture f;
        // 5 to 15 June covers all six records.
        f.setRange(true, today.addDays(-10), today);
        f.run();
        QVERIFY(f.results->rowCount() > 1);
        // A start after the end makes the automatic rerun after the deletion fail with the error
        // expected inside the lambda.
        f.start->setDate(today.addDays(1));
        f.modifyRow(0, [&f](ModifyRecordWindow *) {
            f.home.dialogs.expect(
                u"删除后，在注销或退出之前可以用“撤销”恢复。\r\n是否删除该记录？？"_s,
                Icon::Question);
            f.home.dialogs.expect(u"开始日期 不能比 结束日期晚！！"_s, Icon::Error);
            QApplication::activeModalWidget()->findChild<QPushButton *>(u"按钮_删除"_s)->click();
        });
        QVERIFY(f.home.dialogs.done());
        // The list is emptied rather than keeping rows whose record numbers have shifted.
        QCOMPARE(f.results->rowCount(), 0);
        QCOMPARE(f.totals().first(), u"总支出：0.00"_s);
    }

    // The totals and the balance's colour are those of the rows shown, right after a change
    // and after a deletion.
    void totalsFollowChanges()
    {
        QueryFixture f({entry(today, u"收入"_s, u"工资"_s, 30, u"无"_s),
                        entry(today, u"支出"_s, u"午饭"_s, 5, u"无"_s),
                        entry(today, u"支出"_s, u"早饭"_s, 2, u"无"_s)});
        f.run();
        // Expenses 5+2=7 and income 30 leave a balance of 23, so black.
        QCOMPARE(f.totals(),
                 (QStringList{u"总支出：7.00"_s, u"总收入：30.00"_s, u"总结余：23.00"_s}));
        QCOMPARE(f.balanceColour(), QColor(0, 0, 0));

        f.modifyRow(1, [&f](ModifyRecordWindow *modify) {
            modify->findChild<QLineEdit *>(u"编辑框_金额"_s)->setText(u"35.5"_s);
            f.home.dialogs.expect(u"是否修改当前记录？？"_s, Icon::Question);
            modify->findChild<QPushButton *>(u"按钮_修改"_s)->click();
        });
        QVERIFY(f.home.dialogs.done());
        QCOMPARE(f.column(3), (QStringList{u"30.00"_s, u"35.50"_s, u"2.00"_s}));
        // Changing 5 to 35.5 makes expenses 37.5 and the balance −7.5, which turns it red.
        QCOMPARE(f.totals(),
                 (QStringList{u"总支出：37.50"_s, u"总收入：30.00"_s, u"总结余：-7.50"_s}));
        QCOMPARE(f.balanceColour(), QColor(255, 0, 0));

        f.modifyRow(1, [&f](ModifyRecordWindow *modify) {
            f.home.dialogs.expect(
                u"删除后，在注销或退出之前可以用“撤销”恢复。\r\n是否删除该记录？？"_s,
                Icon::Question);
            modify->findChild<QPushButton *>(u"按钮_删除"_s)->click();
        });
        QVERIFY(f.home.dialogs.done());
        QCOMPARE(f.column(3), (QStringList{u"30.00"_s, u"2.00"_s}));
        // Deleting that row leaves expenses of 2 and a balance of 28, back to black.
        QCOMPARE(f.totals(),
                 (QStringList{u"总支出：2.00"_s, u"总收入：30.00"_s, u"总结余：28.00"_s}));
        QCOMPARE(f.balanceColour(), QColor(0, 0, 0));
    }

    // At rest the day bar is full after a run with the range; the record bar is full once a day
    // of the range holds any record (whether selected or not), else it keeps its place. Income
    // queries: the only income record is record 2 of 6.
    void barsAtRest_data()
    {
        QTest::addColumn<bool>("fullBefore");
        QTest::addColumn<bool>("range");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("dayBar");
        QTest::addColumn<int>("recordBar");
        // Income queries throughout: 8 June holds record 2, 9 and 10 June hold only expenses, and
        // 11 to 14 June hold nothing.
        QTest::newRow("listed on the first day")
            << false << true << QDate(2024, 6, 8) << QDate(2024, 6, 14) << 1000 << 1000;
        QTest::newRow("days with records of the other kind")
            << false << true << QDate(2024, 6, 9) << QDate(2024, 6, 10) << 1000 << 1000;
        // No day of the range has a record, so the record bar is never touched and stays at 0.
        QTest::newRow("days without records")
            << false << true << QDate(2024, 6, 11) << QDate(2024, 6, 14) << 1000 << 0;
        // The earlier run already filled the record bar, and an untouched bar keeps that place.
        QTest::newRow("days without records, after a full run")
            << true << true << QDate(2024, 6, 11) << QDate(2024, 6, 14) << 1000 << 1000;
        // Without days the day bar is left untouched at 0.
        QTest::newRow("no range") << false << false << QDate(2024, 6, 8) << QDate(2024, 6, 14) << 0
                                  << 1000;
    }
    void barsAtRest()
    {
        QFETCH(bool, fullBefore);
        QFETCH(bool, range);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, dayBar);
        QFETCH(int, recordBar);
        QueryFixture f;
        if (fullBefore)
            f.run();
        f.setRange(range, from, to);
        f.chooseKind(u"单选框2"_s);
        f.run();
        const auto filled = [&f](const QString &name) {
            const auto *bar = f.control<QProgressBar>(name);
            // The fill in thousandths: for example, a value of 5 on a 0 to 5 bar gives 1000.
            return (bar->value() - bar->minimum()) * 1000 / (bar->maximum() - bar->minimum());
        };
        QCOMPARE(filled(u"进度条1"_s), dayBar);
        QCOMPARE(filled(u"进度条2"_s), recordBar);
    }
};

ORDANU_GUI_TEST_MAIN(QueryWindowTest)

#include "test_querywindow.moc"
