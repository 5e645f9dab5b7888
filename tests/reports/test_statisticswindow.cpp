// The statistics window on a real ledger: the periods each input builds, the sums of each
// period, the whole ledger's totals, and the chart of the table.
#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCheckBox>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "ledger/daytext.h"
#include "ledger/itemlists.h"
#include "ledger/ledgerstore.h"
#include "ledger/usersession.h"
#include "platform/databaseuse.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/gb18030.h"
#include "platform/reportlistmodel.h"
#include "platform/widgets/longpass.h"
#include "reports/ledgersums.h"
#include "reports/itembreakdownwindow.h"
#include "reports/statisticschart.h"
#include "reports/statisticswindow.h"

#include "guitestmain.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

namespace {

QString day(int year, int month, int dayOfMonth)
{
    return DayText::fromDate(QDate(year, month, dayOfMonth).startOfDay());
}

// The two messages the window shows for a rejected span: a day count over the limit, and a start
// date that falls after the end date.
const QString tooManyDays = u"只能统计三个月的数据！"_s;
const QString startAfterEnd = u"开始日期 不能比 结束日期晚！！"_s;

// The whole ledger's totals as the window shows them.
QStringList totalsOf(const StatisticsWindow *window)
{
    // Reads the labels by object name in expense, income, balance order. Each label must exist,
    // because the result of findChild is used without a check.
    QStringList texts;
    for (const QString &name : {u"标签_总支出"_s, u"标签_总收入"_s, u"标签_总结余"_s})
        texts.append(window->findChild<QLabel *>(name)->text());
    return texts;
}

// The labels name the totals without a figure until the totals are read.
bool totalsShown(const StatisticsWindow *window)
{
    // Before the totals are read, the expense label ends in the full-width colon, as in 总支出：. Once
    // a figure follows, as in 总支出：250.50, it no longer does. Only the first label is checked.
    return !totalsOf(window).constFirst().endsWith(u'：');
}

// A user's ledger with the records, and the statistics window opened over it on the day.
class Statistics
{
public:
    explicit Statistics(QDate today = QDate(2026, 3, 15),
                        const std::vector<LedgerEntry> &entries = {})
    {
        // The test clock fixes now at 9:30 on the given day, so the reference date and the opening
        // span follow it. On 2026-03-15 the span starts on 2025-09-15.
        home.clock.time = QDateTime(today, QTime(9, 30));
        // The database directory must exist before openLedger is called on it.
        QDir().mkpath(home.context.databaseDir());
        if (!session.openLedger(home.database))
            qFatal("the ledger cannot be opened");
        // Records go in before the window is made, so the opening totals already include them.
        LedgerStore ledger(home.database);
        for (const LedgerEntry &entry : entries)
            ledger.append(entry);
        window = new StatisticsWindow(home.context, session);
        window->show();
        // The whole ledger's totals follow the shown window.
        if (!QTest::qWaitFor([this] { return totalsShown(window); }))
            qFatal("the totals never came");
    }
    // window is a QPointer, so a test that deleted the window leaves it null, and deleting null
    // does nothing.
    ~Statistics() { delete window; }

    template <class Control> Control *find(const QString &name) const
    {
        // Failing loudly with the name is better than handing a null control to a test.
        auto *control = window->findChild<Control *>(name);
        if (control == nullptr)
            qFatal("no control %s", qPrintable(name));
        return control;
    }
    ReportListModel &table() const
    {
        // Every row and value helper reads the table view's model as the ReportListModel the
        // window fills.
        return *qobject_cast<ReportListModel *>(find<QTableView>(u"超级列表框_统计"_s)->model());
    }
    // The count is an editable combo box: its list holds counts to pick, and its line edit takes
    // typed ones.
    QComboBox *count() const { return find<QComboBox>(u"编辑框_数量"_s); }
    // In the data rows below, index 0 counts days, 1 months and 2 years.
    QComboBox *unit() const { return find<QComboBox>(u"组合框_查询方式"_s); }
    // The reference date ends the span. The window derives the first date from it and the count.
    QDateEdit *reference() const { return find<QDateEdit>(u"日期框_查询_结束"_s); }
    QDateEdit *first() const { return find<QDateEdit>(u"日期框_查询_开始"_s); }
    // Clicking 统计 returns only after the sums arrive, though events run meanwhile, as
    // controlsWaitForTheComputation relies on.
    void compute() const { find<QPushButton>(u"按钮_统计"_s)->click(); }

    QStringList periods() const
    {
        QStringList titles;
        // Column 0 holds the period texts, oldest first.
        for (int row = 0; row < table().rowCount(); ++row)
            titles.append(table().text(row, 0));
        return titles;
    }
    // The value cells of the period's row, as shown.
    QStringList values(const QString &period) const
    {
        const int row = table().findRow(period);
        // Columns 1 to 3 hold expense, income and balance. Before any computation they are empty
        // strings.
        return {table().text(row, 1), table().text(row, 2), table().text(row, 3)};
    }
    QStringList totals() const { return totalsOf(window); }
    QColor balanceColour() const
    {
        // The tests expect red for a negative balance and black otherwise.
        return find<QLabel>(u"标签_总结余"_s)->palette().color(QPalette::WindowText);
    }
    // Enough records in one month for a computation to call back many times while it reads.
    void addMonthOfRecords(int count)
    {
        // 4000 records of 0.25 add up to an expense of 1000.00. The day cycles through 1 to 28, so
        // every date is valid in March.
        std::vector<QList<QVariant>> records;
        for (int i = 0; i < count; ++i)
            records.push_back(
                {day(2026, 3, 1 + i % 28), LedgerStore::expense, u"午饭"_s, 0.25, QString()});
        // The database use on the ledger alias must hold before appendRecords runs.
        const DatabaseUse ledger(home.database, LedgerStore::alias);
        if (!ledger || !home.database.appendRecords(records))
            qFatal("the records cannot be added");
    }
    StatisticsChart *openChart() const
    {
        // The chart window is found as the window's first StatisticsChart child, or null if there
        // is none.
        find<QPushButton>(u"按钮_图表"_s)->click();
        return window->findChild<StatisticsChart *>();
    }

    // home is declared before session because session's initializer reads home.context, and
    // members initialize in declaration order.
    TestHome home;
    UserSession session{home.context.databaseDir(), u"小明"_s};
    // A QPointer lets tests close or delete the window and then check whether it still exists.
    QPointer<StatisticsWindow> window;
};

// What a chart shows: the period texts and, per period, expense, income and balance.
struct ChartContent
{
    QStringList periods;
    QList<QList<double>> values; // expense, income, balance
};

ChartContent chartContent(const StatisticsChart *chart)
{
    // The drawn chart is the one inside the chart window's QChartView.
    const QChart *drawn = chart->findChild<QChartView *>()->chart();
    ChartContent content;
    QList<double> expense;
    QList<double> income;
    QList<double> balance;
    for (QAbstractSeries *series : drawn->series()) {
        // Bar sets go by label: the set labelled 支出 feeds expense, and any other label feeds
        // income.
        if (auto *bars = qobject_cast<QAbstractBarSeries *>(series)) {
            for (QBarSet *set : bars->barSets()) {
                QList<double> &values = set->label() == u"支出"_s ? expense : income;
                for (int i = 0; i < set->count(); ++i)
                    values.append(set->at(i));
            }
        } else if (auto *line = qobject_cast<QLineSeries *>(series)) {
            // The line series' y values are the balances.
            for (const QPointF &point : line->points())
                balance.append(point.y());
        }
    }
    // Periods come from the first horizontal axis when it is a category axis. Otherwise periods,
    // and so values, stay empty.
    const auto axes = drawn->axes(Qt::Horizontal);
    if (auto *axis = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis *>(axes.first()))
        content.periods = axis->categories();
    for (qsizetype i = 0; i < content.periods.size(); ++i)
        content.values.append({expense.value(i, -1), income.value(i, -1), balance.value(i, -1)});
    return content;
}

} // namespace

class StatisticsWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void openingShowsSevenMonthsAndTheTotals()
    {
        // The 2019 income lies outside the seven months, yet it counts toward the whole ledger's
        // totals.
        Statistics statistics(QDate(2026, 3, 15),
                              {{day(2019, 5, 1), LedgerStore::income, u"工资"_s, 100, {}},
                               {day(2026, 3, 1), LedgerStore::expense, u"房租"_s, 250.5, {}}});
        QCOMPARE(statistics.reference()->date(), QDate(2026, 3, 15));
        // Six months before the reference day, which gives seven month rows.
        QCOMPARE(statistics.first()->date(), QDate(2025, 9, 15));
        QCOMPARE(statistics.periods(),
                 (QStringList{u"2025-09"_s, u"2025-10"_s, u"2025-11"_s, u"2025-12"_s, u"2026-01"_s,
                              u"2026-02"_s, u"2026-03"_s}));
        // The last row's item value equals the number of rows.
        QCOMPARE(statistics.table().itemValue(6), 7);
        // The opening rows name their periods but carry no sums.
        QCOMPARE(statistics.values(u"2026-03"_s), (QStringList{{}, {}, {}}));
        // An expense of 250.50 against an income of 100.00 leaves a balance of -150.50, so the
        // balance shows in red.
        QCOMPARE(statistics.totals(),
                 (QStringList{u"总支出：250.50"_s, u"总收入：100.00"_s, u"总结余：-150.50"_s}));
        QCOMPARE(statistics.balanceColour(), QColor(Qt::red));
        QVERIFY(statistics.home.dialogs.shown().isEmpty());
    }

    // The window shows at once, the totals without figures; they follow in a pass that lets
    // events run, with the controls that would start another pass disabled meanwhile.
    void totalsFollowTheShownWindow()
    {
        Statistics statistics;
        // With this many records, the totals take long enough to read that the timer gets a look
        // in while they are read.
        statistics.addMonthOfRecords(4000);
        // A second window over the same session, made here so that its first moments can be
        // watched. The fixture's own window waits for its totals before a test starts.
        StatisticsWindow window(statistics.home.context, statistics.session);
        window.show();
        QVERIFY(window.isVisible());
        // Straight after show the labels have no figures, so showing the window does not wait for
        // the totals.
        QCOMPARE(totalsOf(&window), (QStringList{u"总支出："_s, u"总收入："_s, u"总结余："_s}));
        // Looks whenever events run.
        std::optional<bool> computeEnabledMeanwhile;
        // A 0 ms timer fires on every turn of the event loop, including the turns inside the pass.
        QTimer look;
        connect(&look, &QTimer::timeout, &window, [&] {
            if (LongPass::runsFor(&window) && !totalsShown(&window))
                computeEnabledMeanwhile =
                    window.findChild<QPushButton *>(u"按钮_统计"_s)->isEnabled();
        });
        look.start(0);
        QTRY_VERIFY(totalsShown(&window));
        // The optional stays empty if the timer never saw the pass, so this comparison checks both
        // that events ran and that the button was disabled.
        QCOMPARE(computeEnabledMeanwhile, false);
        QCOMPARE(totalsOf(&window),
                 (QStringList{u"总支出：1000.00"_s, u"总收入：0.00"_s, u"总结余：-1000.00"_s}));
        QVERIFY(window.findChild<QPushButton *>(u"按钮_统计"_s)->isEnabled());
    }

    // How the count, the unit and the reference date become rows: by picking a unit (a
    // rebuild) or by clicking 统计.
    void periods_data()
    {
        // count is the typed text; unit is the combo index; compute chooses 统计 over a unit pick;
        // message is the expected dialog text, empty for none; countAfter is the count box's text
        // afterwards.
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("compute");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("firstRow");
        QTest::addColumn<QString>("lastRow");
        QTest::addColumn<QString>("countAfter");

        const QDate today(2026, 3, 15);
        // 92 days back from 2026-03-15 gives 93 rows: 19 December days from the 13th, plus 31, 28
        // and 15.
        QTest::newRow("92 days") << today << u"92"_s << 0 << true << QString() << 93
                                 << day(2025, 12, 13) << day(2026, 3, 15) << u"92"_s;
        // The opening rows stay: seven months.
        // The rows that picking 天 built stay: seven days.
        QTest::newRow("93 days") << today << u"93"_s << 0 << true << tooManyDays << 7
                                 << day(2026, 3, 9) << day(2026, 3, 15) << u"90"_s;
        // A fraction over the limit is refused as well.
        QTest::newRow("92.5 days") << today << u"92.5"_s << 0 << true << tooManyDays << 7
                                   << day(2026, 3, 9) << day(2026, 3, 15) << u"90"_s;
        // Picking a unit applies no day limit: 200 days builds 201 rows.
        QTest::newRow("200 days, picked") << today << u"200"_s << 0 << false << QString() << 201
                                          << day(2025, 8, 27) << day(2026, 3, 15) << u"200"_s;
        // A count n gives n + 1 periods ending at the reference period, so one year gives 2025 and
        // 2026.
        QTest::newRow("one year") << today << u"1"_s << 2 << true << QString() << 2 << u"2025"_s
                                  << u"2026"_s << u"1"_s;
        QTest::newRow("twelve months") << today << u"12"_s << 1 << true << QString() << 13
                                       << u"2025-03"_s << u"2026-03"_s << u"12"_s;
        // 2.5 months back from 15 March gives three rows, January to March.
        QTest::newRow("2.5 months") << today << u"2.5"_s << 1 << true << QString() << 3
                                    << u"2026-01"_s << u"2026-03"_s << u"2.5"_s;
        // From 31 March, one month back gives February and March.
        QTest::newRow("a month back from a month end")
            << QDate(2026, 3, 31) << u"1"_s << 1 << true << QString() << 2 << u"2026-02"_s
            << u"2026-03"_s << u"1"_s;
        // Half a day yields one row, the reference day.
        QTest::newRow("a fraction of a day") << today << u"0.5"_s << 0 << true << QString() << 1
                                             << day(2026, 3, 15) << day(2026, 3, 15) << u"0.5"_s;
        // A negative count is refused at 统计, and the opening seven months stay.
        QTest::newRow("-3 at 统计") << today << u"-3"_s << 1 << true << startAfterEnd << 7
                                    << u"2025-09"_s << u"2026-03"_s << u"-3"_s;
        // A pick refuses a negative count too, and the rows stay the opening ones.
        QTest::newRow("-3 picked") << today << u"-3"_s << 2 << false << startAfterEnd << 7
                                   << u"2025-09"_s << u"2026-03"_s << u"-3"_s;
        // The seven year rows that picking 年 built with the opening count remain, and no message
        // appears.
        QTest::newRow("zero") << today << u"0.00000001"_s << 2 << true << QString() << 7
                              << u"2020"_s << u"2026"_s << u"0.00000001"_s;
        // A count that is not a number shows nothing when picked, rebuilds nothing and keeps its
        // text.
        QTest::newRow("not a number") << today << u"六"_s << 0 << false << QString() << 7
                                      << u"2025-09"_s << u"2026-03"_s << u"六"_s;
        // Bounded before it becomes rows: no more than the most periods, no earlier than the
        // first date the date boxes hold (14 September 1752).
        QTest::newRow("1e9 days, picked")
            << today << u"1e9"_s << 0 << false
            << u"间隔时间太长，最多只能往前统计 9999天，已改为 9999。"_s << 10000
            << day(1998, 10, 29) << day(2026, 3, 15) << u"9999"_s;
        // 274 years back from 2026 reaches 1752, the earliest year the date boxes hold, giving 275
        // rows. Likewise 9999 days from 2026-03-15 reaches 1998-10-29.
        QTest::newRow("100000 years") << today << u"100000"_s << 2 << true
                                      << u"间隔时间太长，最多只能往前统计 274年，已改为 274。"_s
                                      << 275 << u"1752"_s << u"2026"_s << u"274"_s;
        // 3282 months back from 2026-03 is 273 years and 6 months, which lands on 1752-09. That
        // gives 3283 rows.
        QTest::newRow("1e300 months") << today << u"1e300"_s << 1 << true
                                      << u"间隔时间太长，最多只能往前统计 3282个月，已改为 3282。"_s
                                      << 3283 << u"1752-09"_s << u"2026-03"_s << u"3282"_s;
        // A huge negative count gets the start-after-end message, not the bound message.
        QTest::newRow("-1e9 days") << today << u"-1e9"_s << 0 << false << startAfterEnd << 7
                                   << u"2025-09"_s << u"2026-03"_s << u"-1e9"_s;
    }
    void periods()
    {
        QFETCH(QDate, today);
        QFETCH(QString, count);
        QFETCH(int, unit);
        QFETCH(bool, compute);
        QFETCH(QString, message);
        QFETCH(int, rows);
        QFETCH(QString, firstRow);
        QFETCH(QString, lastRow);
        QFETCH(QString, countAfter);

        Statistics statistics(today);
        if (compute) {
            // The unit picked first rebuilds with the opening count; 统计 takes the typed one.
            statistics.unit()->setCurrentIndex(unit);
            statistics.count()->setEditText(count);
            // The expected text is registered before the action that shows it.
            if (!message.isEmpty())
                statistics.home.dialogs.expectText(message);
            statistics.compute();
        } else {
            // Another unit first, unseen, so that the pick changes it.
            {
                // The blocker keeps this change from rebuilding. Because (unit + 1) % 3 always
                // differs from unit, the later setCurrentIndex(unit) changes the index and emits.
                const QSignalBlocker quiet(statistics.unit());
                statistics.unit()->setCurrentIndex((unit + 1) % 3);
            }
            statistics.count()->setEditText(count);
            if (!message.isEmpty())
                statistics.home.dialogs.expectText(message);
            statistics.unit()->setCurrentIndex(unit);
        }

        // done() holds only when every expected message was shown.
        QVERIFY(statistics.home.dialogs.done());
        const QStringList built = statistics.periods();
        QCOMPARE(built.size(), rows);
        QCOMPARE(built.first(), firstRow);
        QCOMPARE(built.last(), lastRow);
        QCOMPARE(statistics.table().itemValue(rows - 1), rows);
        // For example, a typed 93 reads 90 afterwards, and 1e9 reads 9999.
        QCOMPARE(statistics.count()->currentText(), countAfter);
    }

    void tooManyDaysPutsTheFocusInTheCount()
    {
        Statistics statistics;
        // Focus goes only to widgets of the active window, so the window is activated first.
        statistics.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(statistics.window));
        // Focus starts on the button, so moving it to the count box is the window's doing.
        statistics.find<QPushButton>(u"按钮_统计"_s)->setFocus();
        statistics.unit()->setCurrentIndex(0);
        // 120 days is over the day limit.
        statistics.count()->setEditText(u"120"_s);
        statistics.home.dialogs.expect(tooManyDays, Dialogs::Icon::Error);
        statistics.compute();
        QVERIFY(statistics.count()->hasFocus());
    }

    // Typing a count and changing the reference date wait for 统计; picking a count from the
    // list rebuilds at once.
    void onlyPicksRebuild()
    {
        Statistics statistics;
        statistics.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(statistics.window));
        const QStringList opening = statistics.periods();
        // "2" is also an entry of the list: typing it and leaving the box picks nothing.
        statistics.count()->lineEdit()->selectAll();
        statistics.count()->setFocus();
        QTest::keyClicks(statistics.count()->lineEdit(), u"2"_s);
        // Moving focus away ends the typing without a pick.
        statistics.reference()->setFocus();
        QVERIFY(!statistics.count()->hasFocus());
        // Changing the reference date alone does not rebuild either.
        statistics.reference()->setDate(QDate(2024, 7, 1));
        QCOMPARE(statistics.count()->currentText(), u"2"_s);
        QCOMPARE(statistics.periods(), opening);

        statistics.count()->setFocus();
        QTest::keyClick(statistics.count(), Qt::Key_Down); // picks "1", the list's first entry
        QCOMPARE(statistics.count()->currentText(), u"1"_s);
        // With the reference now 2024-07-01, the pick of 1 builds two months ending in July.
        QCOMPARE(statistics.periods(), (QStringList{u"2024-06"_s, u"2024-07"_s}));
        QCOMPARE(statistics.first()->date(), QDate(2024, 6, 1));
    }

    void sumsPerPeriodAndTotals()
    {
        Statistics statistics(QDate(2026, 3, 15),
                              {
                                  {day(2026, 3, 10), LedgerStore::expense, u"午饭"_s, 30, {}},
                                  {day(2026, 3, 11), LedgerStore::expense, u"零食"_s, 0.004, {}},
                                  {day(2026, 3, 10), LedgerStore::income, u"工资"_s, 100, {}},
                                  {day(2026, 3, 11), LedgerStore::expense, u"零食"_s, 0.004, {}},
                                  {day(2026, 3, 10), u"转账"_s, u"存款"_s, 1000, {}},
                                  // Outside the span, inside the totals.
                                  {day(2019, 1, 2), LedgerStore::income, u"奖金"_s, 500, {}},
                              });
        // Ten days back from 15 March gives 11 day rows, 5 to 15 March.
        statistics.unit()->setCurrentIndex(0);
        statistics.count()->setEditText(u"10"_s);
        statistics.compute();

        QCOMPARE(statistics.periods().size(), 11);
        QCOMPARE(statistics.values(day(2026, 3, 10)),
                 (QStringList{u"30.00"_s, u"100.00"_s, u"70.00"_s}));
        // Two expenses of 0.004 make 0.008, which shows as 0.01 with a balance of -0.01.
        QCOMPARE(statistics.values(day(2026, 3, 11)),
                 (QStringList{u"0.01"_s, u"0.00"_s, u"-0.01"_s}));
        QCOMPARE(statistics.values(day(2026, 3, 12)),
                 (QStringList{u"0.00"_s, u"0.00"_s, u"0.00"_s}));
        // Expense 30.008 shows as 30.01. Income is 100 + 500. The balance of 569.992 shows as
        // 569.99, and the 转账 record counts in neither.
        QCOMPARE(statistics.totals(),
                 (QStringList{u"总支出：30.01"_s, u"总收入：600.00"_s, u"总结余：569.99"_s}));
        QCOMPARE(statistics.balanceColour(), QColor(Qt::black));

        // Each computation reads the ledger afresh, the totals too.
        LedgerStore(statistics.home.database)
            .append({day(2026, 3, 12), LedgerStore::expense, u"衣服"_s, 700, {}});
        statistics.compute();
        QCOMPARE(statistics.values(day(2026, 3, 12)),
                 (QStringList{u"700.00"_s, u"0.00"_s, u"-700.00"_s}));
        // Expense becomes 730.008, so the balance is -130.008, shown as -130.01 in red.
        QCOMPARE(statistics.totals(),
                 (QStringList{u"总支出：730.01"_s, u"总收入：600.00"_s, u"总结余：-130.01"_s}));
        QCOMPARE(statistics.balanceColour(), QColor(Qt::red));
    }

    // The export button writes the table as it is shown, and the ledger stays current.
    void exportWritesTheTable()
    {
        Statistics statistics(QDate(2026, 3, 15),
                              {{day(2026, 3, 10), LedgerStore::expense, u"午饭"_s, 30, {}}});
        // The opening months unit and count apply.
        statistics.compute();
        const QString path = statistics.home.path(u"统计.xls"_s);
        // The file dialog is answered with acceptance and this path. The success message follows.
        statistics.home.dialogs.expectFile({true, path});
        statistics.home.dialogs.expect(u"导出成功！！"_s, Dialogs::Icon::Information);
        statistics.find<QPushButton>(u"按钮_导出Excel"_s)->click();
        QVERIFY(statistics.home.dialogs.done());
        // The written file is decoded as GB18030.
        const QString document = Gb18030::decode(Files::readAll(path));
        QVERIFY(document.contains(u"2026-03"_s));
        // -30.00 is March's balance.
        QVERIFY(document.contains(u"-30.00"_s));
        // After the export, the database's current alias is the ledger's again.
        QCOMPARE(statistics.home.database.currentAlias(), LedgerStore::alias);
    }

    void aComputationWithoutRowsChangesNothing()
    {
        Statistics statistics(QDate(2026, 3, 15),
                              {{day(2026, 3, 10), LedgerStore::expense, u"午饭"_s, 30, {}}});
        // Emptying the table by hand shows that a computation which builds no rows leaves it
        // empty.
        statistics.table().clear();
        // This 12.00 expense is added after the totals were read.
        LedgerStore(statistics.home.database)
            .append({day(2026, 3, 11), LedgerStore::expense, u"午饭"_s, 12, {}});
        // A span that cannot be built leaves the table empty.
        statistics.count()->setEditText(u"-1"_s);
        statistics.home.dialogs.expectText(startAfterEnd);
        statistics.compute();
        QCOMPARE(statistics.table().rowCount(), 0);
        // The totals still show 30.00, so the refused computation did not read them again.
        QCOMPARE(statistics.totals(),
                 (QStringList{u"总支出：30.00"_s, u"总收入：0.00"_s, u"总结余：-30.00"_s}));
    }

    // A ledger that cannot be read: its error, and zeros where sums would be.
    void anUnreadableLedgerShowsZeros()
    {
        Statistics statistics(QDate(2026, 3, 15),
                              {{day(2026, 3, 10), LedgerStore::expense, u"午饭"_s, 30, {}}});
        // Closing the ledger's alias makes every read fail.
        QVERIFY(statistics.home.database.close(LedgerStore::alias));
        const QString error = u"没有别名为 money 的数据库"_s;
        // The same error is expected twice in a row.
        statistics.home.dialogs.expect(error, Dialogs::Icon::Error);
        statistics.home.dialogs.expect(error, Dialogs::Icon::Error);
        statistics.compute();
        QVERIFY(statistics.home.dialogs.done());
        // The sums read as zeros, not as the empty cells of the opening.
        QCOMPARE(statistics.values(u"2026-03"_s), (QStringList{u"0.00"_s, u"0.00"_s, u"0.00"_s}));
        QCOMPARE(statistics.totals(),
                 (QStringList{u"总支出：0.00"_s, u"总收入：0.00"_s, u"总结余：0.00"_s}));
        // A zero balance shows black.
        QCOMPARE(statistics.balanceColour(), QColor(Qt::black));
    }

    // While a computation reads, the window repaints with every control that would start
    // another or rebuild the table disabled; they come back with the sums.
    void controlsWaitForTheComputation()
    {
        Statistics statistics;
        statistics.addMonthOfRecords(4000);
        // Both lists are walked in this order, so a full match means all six controls were
        // disabled.
        const QStringList controls = {u"按钮_统计"_s,   u"按钮_导出Excel"_s,
                                      u"按钮_图表"_s,   u"组合框_查询方式"_s,
                                      u"编辑框_数量"_s, u"日期框_查询_开始"_s};
        std::optional<QStringList> disabledMeanwhile;
        // This runs on the first event turn, which happens inside the click below. Run afterwards,
        // it would find all the controls enabled again.
        QTimer::singleShot(0, statistics.window, [&] {
            disabledMeanwhile.emplace();
            for (const QString &name : controls) {
                if (!statistics.find<QWidget>(name)->isEnabled())
                    disabledMeanwhile->append(name);
            }
        });
        statistics.compute();
        QCOMPARE(disabledMeanwhile, controls);
        for (const QString &name : controls)
            QVERIFY2(statistics.find<QWidget>(name)->isEnabled(), qPrintable(name));
        QCOMPARE(statistics.values(u"2026-03"_s),
                 (QStringList{u"1000.00"_s, u"0.00"_s, u"-1000.00"_s}));
        QCOMPARE(statistics.totals(),
                 (QStringList{u"总支出：1000.00"_s, u"总收入：0.00"_s, u"总结余：-1000.00"_s}));
    }

    // Closing the window, or losing it, while a computation reads stops the computation: no
    // message, the window goes, and the ledger reads as before.
    void closingStopsTheComputation_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("closed") << false;
        QTest::newRow("deleted") << true;
    }
    void closingStopsTheComputation()
    {
        QFETCH(bool, deleted);
        Statistics statistics;
        statistics.addMonthOfRecords(4000);
        bool filledMeanwhile = false;
        // Mid-computation, the window is either deleted outright or closed.
        QTimer::singleShot(0, statistics.window, [&] {
            if (deleted)
                delete statistics.window;
            else
                statistics.window->close();
        });
        // table() is resolved before the window goes. Any dataChanged would mean sums reached the
        // table.
        connect(&statistics.table(), &QAbstractItemModel::dataChanged, this,
                [&filledMeanwhile] { filledMeanwhile = true; });
        statistics.compute();
        // Deferred deletions are run now. The QPointer check after this expects the closed window
        // to be gone too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!statistics.window);
        QVERIFY(!filledMeanwhile);
        QVERIFY(statistics.home.dialogs.shown().isEmpty());
        // Reading the ledger directly still gives 4000 × 0.25 of expense.
        const auto totals = LedgerTotals::whole(statistics.home.database);
        QVERIFY(totals);
        QCOMPARE(totals->expense, 1000.0);
    }

    void chartFollowsTheTable()
    {
        Statistics statistics(QDate(2026, 3, 15),
                              {{day(2026, 1, 10), LedgerStore::expense, u"午饭"_s, 30.5, {}},
                               {day(2026, 3, 1), LedgerStore::income, u"工资"_s, 100, {}},
                               {day(2026, 3, 2), LedgerStore::expense, u"衣服"_s, 250, {}}});
        StatisticsChart *chart = statistics.openChart();
        QVERIFY(chart);
        QVERIFY(chart->isVisible());
        // Before a computation: the periods, no amounts.
        ChartContent content = chartContent(chart);
        QCOMPARE(content.periods, statistics.periods());
        // The chart draws zeros where the table shows empty cells.
        QCOMPARE(content.values.last(), (QList<double>{0, 0, 0}));

        // With the months unit, a count of 2 gives January to March.
        statistics.count()->setEditText(u"2"_s);
        statistics.compute();
        content = chartContent(chart);
        QCOMPARE(content.periods, (QStringList{u"2026-01"_s, u"2026-02"_s, u"2026-03"_s}));
        // January: 30.5 of expense. February: nothing. March: 250 of expense and 100 of income, a
        // balance of -150.
        QCOMPARE(content.values,
                 (QList<QList<double>>{{30.5, 0, -30.5}, {0, 0, 0}, {250, 100, -150}}));
        // A second click shows the same chart.
        QCOMPARE(statistics.openChart(), chart);
        // A second click adds no further chart window.
        QCOMPARE(statistics.window->findChildren<StatisticsChart *>().size(), 1);
    }

    void chartOfAnEmptyTableIsEmpty()
    {
        Statistics statistics;
        // The table is emptied before the chart opens, so the chart starts from no rows.
        statistics.table().clear();
        StatisticsChart *chart = statistics.openChart();
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        const ChartContent content = chartContent(chart);
        QVERIFY(content.periods.isEmpty());
        QVERIFY(content.values.isEmpty());
    }

    // A table longer than a chart draws at ease: its latest periods, and a note.
    void chartOfALongTableDrawsItsEnd()
    {
        Statistics statistics;
        StatisticsChart *chart = statistics.openChart();
        // The note is the chart window's first QLabel.
        auto *note = chart->findChild<QLabel *>();
        QVERIFY(note->isHidden());
        // The typed 400 takes effect when days is picked below, building 401 rows with no day
        // limit.
        statistics.count()->setEditText(u"400"_s);
        statistics.unit()->setCurrentIndex(0);
        const ChartContent content = chartContent(chart);
        // Only the last maxPeriods periods are drawn. The note names 366 as that number.
        QCOMPARE(content.periods, statistics.periods().mid(401 - StatisticsChart::maxPeriods));
        QVERIFY(note->isVisibleTo(chart));
        QCOMPARE(note->text(), u"表中共有 401 个时段，图表只画出最后 366 个。"_s);
    }

    // Every one of 93 days shows its whole text on the axis, apart from the others.
    void ninetyThreeDaysStayLegible()
    {
        Statistics statistics;
        statistics.unit()->setCurrentIndex(0);
        // 92 days gives 93 day rows.
        statistics.count()->setEditText(u"92"_s);
        statistics.compute();
        StatisticsChart *chart = statistics.openChart();
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        const QChart *drawn = chart->findChild<QChartView *>()->chart();
        // The plot area is empty until the chart has been laid out.
        QTRY_VERIFY(!drawn->plotArea().isEmpty());

        QList<std::pair<QString, QRectF>> labels;
        for (const QGraphicsItem *item : drawn->scene()->items()) {
            const auto *text = qgraphicsitem_cast<const QGraphicsTextItem *>(item);
            // Day period texts contain 星期. Comparing them with the periods below shows that the
            // kept items are exactly the axis labels.
            if (text != nullptr && text->isVisible() && text->toPlainText().contains(u"星期"_s))
                labels.append({text->toPlainText(), text->sceneBoundingRect()});
        }
        // Sorting by left edge puts the labels in their order on the axis.
        std::sort(labels.begin(), labels.end(),
                  [](const auto &a, const auto &b) { return a.second.left() < b.second.left(); });
        QStringList texts;
        for (const auto &[text, rect] : labels)
            texts.append(text);
        QCOMPARE(texts, statistics.periods());
        // Each label must not overlap the one before it.
        for (qsizetype i = 1; i < labels.size(); ++i)
            QVERIFY2(!labels[i].second.intersects(labels[i - 1].second), qPrintable(texts[i]));
    }

    // The table takes the room of a larger window; the date box kept out of sight stays so.
    void tableGrowsWithTheWindow()
    {
        Statistics statistics;
        QTableView *table = statistics.find<QTableView>(u"超级列表框_统计"_s);
        const QRect laidOut = table->geometry();
        const QPoint totals = statistics.find<QLabel>(u"标签_总支出"_s)->pos();
        statistics.window->resize(statistics.window->size() + QSize(400, 150));
        // The table keeps its top-left corner and grows by the same 400 × 150.
        QCOMPARE(table->geometry(), laidOut.adjusted(0, 0, 400, 150));
        // The totals label moves down only.
        QCOMPARE(statistics.find<QLabel>(u"标签_总支出"_s)->pos(), totals + QPoint(0, 150));
        // The start date box stays beyond the window's right edge even after the resize.
        QVERIFY(statistics.first()->x() >= statistics.window->width());
    }

    // A row's double-click opens the items of its period, largest first with their shares; the
    // span box switches to every period of the table; an item's double-click lists its records
    // of that span in a query window whose inputs say so, beyond the typed three months.
    void breakdownPerItem()
    {
        Statistics statistics(QDate(2026, 3, 15),
                              {
                                  {day(2026, 3, 10), LedgerStore::expense, u"午饭"_s, 30, {}},
                                  {day(2026, 3, 11), LedgerStore::expense, u"房租"_s, 90, {}},
                                  {day(2026, 3, 10), LedgerStore::income, u"工资"_s, 100, {}},
                                  {day(2026, 3, 12), LedgerStore::expense, u"午饭"_s, 0.004, {}},
                                  {day(2025, 10, 2), LedgerStore::expense, u"午饭"_s, 200, {}},
                                  {day(2026, 3, 10), u"转账"_s, u"存款"_s, 1000, {}},
                                  // Before the span.
                                  {day(2025, 8, 31), LedgerStore::expense, u"午饭"_s, 5, {}},
                              });
        // 房租 is no longer in the list: the query window adds it.
        QVERIFY(writeItems(statistics.home.textFiles,
                           statistics.session.itemsPath(RecordKind::Expense), {u"午饭"_s}));
        QTableView *table = statistics.find<QTableView>(u"超级列表框_统计"_s);
        // The period texts are unique, so this is the one March row.
        const int march = statistics.table().findRow(u"2026-03"_s);

        // Each row as the texts of its first three columns.
        const auto rowsOf = [](QTableView *view) {
            QList<QStringList> rows;
            for (int row = 0; row < view->model()->rowCount(); ++row)
                rows.append({view->model()->index(row, 0).data().toString(),
                             view->model()->index(row, 1).data().toString(),
                             view->model()->index(row, 2).data().toString()});
            return rows;
        };
        bool checked = false;
        // Runs inside the event loop of the modal breakdown window that the double-click at the
        // end opens. That double-click returns only after the window closes.
        QTimer::singleShot(0, [&] {
            auto *breakdown =
                qobject_cast<ItemBreakdownWindow *>(QApplication::activeModalWidget());
            QVERIFY(breakdown);
            // The guard closes the breakdown window on every exit, including an early return from
            // a failing QVERIFY, so the outer double-click returns.
            const auto closeAtEnd = qScopeGuard([&] { breakdown->close(); });
            auto *span = breakdown->findChild<QComboBox *>(u"组合框_时段"_s);
            auto *expense = breakdown->findChild<QTableView *>(u"列表_支出项目"_s);
            auto *income = breakdown->findChild<QTableView *>(u"列表_收入项目"_s);
            QCOMPARE(span->currentText(), u"2026-03"_s);
            // March expenses are 90 and 30.004, so the shares are 75% and 25%. The 5.00 of 31
            // August lies outside the span.
            QCOMPARE(rowsOf(expense), (QList<QStringList>{{u"房租"_s, u"90.00"_s, u"75.00%"_s},
                                                          {u"午饭"_s, u"30.00"_s, u"25.00%"_s}}));
            QCOMPARE(rowsOf(income), (QList<QStringList>{{u"工资"_s, u"100.00"_s, u"100.00%"_s}}));

            // Index 0 is the entry for every period of the table.
            span->setCurrentIndex(0);
            QCOMPARE(span->currentText(), u"全部时段（2025-09 至 2026-03）"_s);
            // 30.004 + 200 = 230.004 of 320.004 total expense, which is 71.88%.
            QCOMPARE(rowsOf(expense).first(), (QStringList{u"午饭"_s, u"230.00"_s, u"71.88%"_s}));

            // This runs inside the modal query window that the item double-click below opens.
            QTimer::singleShot(0, [&] {
                auto *query = QApplication::activeModalWidget();
                QVERIFY(query && query != breakdown);
                const auto closeQuery = qScopeGuard([&] { query->close(); });
                // QTRY waits for the rows. There are three 午饭 records in the span: 2 October, 10
                // March and 12 March.
                QTRY_COMPARE(query->findChild<QTableView *>(u"超级列表框1"_s)->model()->rowCount(),
                             3);
                QVERIFY(query->findChild<QRadioButton *>(u"单选框1"_s)->isChecked());
                QCOMPARE(query->findChild<QComboBox *>(u"组合框_项目"_s)->currentText(), u"午饭"_s);
                QVERIFY(query->findChild<QCheckBox *>(u"选择框1"_s)->isChecked());
                // The dates run from the first day of the first month to the last day of the last,
                // more than three months.
                QCOMPARE(query->findChild<QDateEdit *>(u"日期框_查询_开始"_s)->date(),
                         QDate(2025, 9, 1));
                QCOMPARE(query->findChild<QDateEdit *>(u"日期框_查询_结束"_s)->date(),
                         QDate(2026, 3, 31));
                checked = true;
            });
            emit expense->doubleClicked(expense->model()->index(0, 0));
            // checked proves the query check ran before the double-click returned.
            QVERIFY(checked);
            span->setCurrentIndex(span->findText(u"2026-03"_s));
            // Reset so that the check after the outer double-click reflects this second query.
            checked = false;
            QTimer::singleShot(0, [&] {
                auto *query = QApplication::activeModalWidget();
                const auto closeQuery = qScopeGuard([&] { query->close(); });
                QTRY_COMPARE(query->findChild<QTableView *>(u"超级列表框1"_s)->model()->rowCount(),
                             1);
                // 房租 shows even though the written item list holds only 午饭.
                QCOMPARE(query->findChild<QComboBox *>(u"组合框_项目"_s)->currentText(), u"房租"_s);
                checked = true;
            });
            emit expense->doubleClicked(expense->model()->index(0, 0));
        });
        emit table->doubleClicked(table->model()->index(march, 0));
        // checked is true here only if the second query window was checked.
        QVERIFY(checked);
    }
};

ORDANU_GUI_TEST_MAIN(StatisticsWindowTest)

#include "test_statisticswindow.moc"
