/*
 * Runs the per-item breakdown dialog. The constructor builds one tab per kind, each with a list
 * model, a table view and a bar chart, then ties the span box to compute(). compute() sums the
 * chosen periods through LedgerTotals::perItem inside a LongPass. showPage() then fills each tab's
 * rows from ItemBreakdown::rows and rebuilds its chart from ItemBreakdown::slices. A double-click
 * goes through listRecords(), which turns the span into dates and opens a QueryWindow on that
 * item's records. chosenPeriods() maps the span box's index back to period texts and must match
 * the layout the constructor gives the box.
 */
#include "reports/itembreakdownwindow.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

#include "ledger/usersession.h"
#include "platform/appcontext.h"
#include "platform/dialogs.h"
#include "platform/reportlistmodel.h"
#include "platform/tabledatabase.h"
#include "platform/widgets/longpass.h"
#include "platform/widgets/reportview.h"
#include "reports/itembreakdown.h"
#include "reports/querywindow.h"

using namespace Qt::StringLiterals;

namespace {

// Fixed colours on a white ground, as in the statistics chart.
const QColor expenseColour(0xd9, 0x53, 0x4f);
const QColor incomeColour(0x2e, 0x8b, 0x57);

// Any kind other than Expense maps to the income query.
QuerySelection::Kind queryKind(RecordKind kind)
{
    return kind == RecordKind::Expense ? QuerySelection::Kind::Expense
                                       : QuerySelection::Kind::Income;
}

} // namespace

ItemBreakdownWindow::ItemBreakdownWindow(AppContext &context, const UserSession &session,
                                         const QStringList &periods, PeriodUnit unit, int chosen,
                                         QWidget *parent)
    : QDialog(parent), m_context(context), m_session(session), m_periods(periods), m_unit(unit),
      m_span(new QComboBox(this)), m_kinds(new QTabWidget(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"按项目统计 - %1"_s.arg(session.userName()));
    resize(760, 460);

    m_span->setObjectName(u"组合框_时段"_s);
    // With more than one period, the box starts with an all-periods entry, which moves every
    // period one index down. chosenPeriods() undoes that shift.
    if (m_periods.size() > 1)
        m_span->addItem(u"全部时段（%1 至 %2）"_s.arg(m_periods.first(), m_periods.last()));
    m_span->addItems(m_periods);
    // A `chosen` of −1 lands on index 0, the all-periods entry, and a `chosen` of 2 lands on index
    // 3. With a single period there is no all entry, and index 0 is that period.
    m_span->setCurrentIndex(m_periods.size() > 1 ? chosen + 1 : 0);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(u"时段"_s, this));
    top->addWidget(m_span);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_kinds);
    layout->addWidget(new QLabel(u"双击项目可查看它在这段时间的记录"_s, this));

    for (const RecordKind kind : {RecordKind::Expense, RecordKind::Income}) {
        // The kind's numeric value indexes the two-entry page array, and compute(), showPage() and
        // listRecords() all look pages up the same way.
        Page &page = m_pages[size_t(kind)];
        page.items = new ReportListModel(this);
        page.items->setColumns(ItemBreakdown::columns());
        auto *tab = new QWidget;
        page.view = new QTableView(tab);
        page.view->setObjectName(kind == RecordKind::Expense ? u"列表_支出项目"_s
                                                             : u"列表_收入项目"_s);
        page.view->setModel(page.items);
        setUpReportView(page.view, *page.items);
        page.view->setMinimumWidth(330);
        page.chart = new QChartView(new QChart, tab);
        page.chart->setRenderHint(QPainter::Antialiasing);
        auto *row = new QHBoxLayout(tab);
        row->addWidget(page.view);
        row->addWidget(page.chart, 1);
        m_kinds->addTab(tab, categoryText(kind));
        // `kind` is captured by value, so each tab's double-click lists records of its own kind.
        connect(page.view, &QTableView::doubleClicked, this,
                [this, kind](const QModelIndex &index) { listRecords(kind, index.row()); });
    }

    // The box is connected before the first fill. compute() is then called directly, because
    // setting the index above emitted nothing to any slot.
    connect(m_span, &QComboBox::currentIndexChanged, this, &ItemBreakdownWindow::compute);
    compute();
}

ItemBreakdownWindow::~ItemBreakdownWindow() = default;

QStringList ItemBreakdownWindow::chosenPeriods() const
{
    const int index = m_span->currentIndex();
    // Index 0 means every period only when the box has the all-periods entry.
    if (m_periods.size() > 1 && index == 0)
        return m_periods;
    // value() gives an empty text instead of failing when the index is out of range, as it is with
    // an empty period list.
    return {m_periods.value(m_periods.size() > 1 ? index - 1 : index)};
}

void ItemBreakdownWindow::compute()
{
    const QStringList periods = chosenPeriods();
    // It starts as an empty list so that a failed read can be replaced with it and both pages are
    // still cleared.
    Result<std::vector<ItemSums>> sums = std::vector<ItemSums>{};
    {
        // The pass is given the span box and both lists. Its goOn() answer, returned from each
        // reading callback, is what can stop the reading.
        LongPass pass(this, {m_span, m_pages[0].view, m_pages[1].view});
        sums = LedgerTotals::perItem(m_context.database, periods, [&pass] { return pass.goOn(); });
        // When the window went away during the reading, return at once without touching any
        // member.
        if (pass.windowGone())
            return;
        pass.release();
        // A stopped reading has no sums, so the pages keep what they showed before.
        if (pass.stopped())
            return;
    }
    // A failure is reported, and both pages are then shown empty.
    if (!sums) {
        m_context.dialogs.message(this, sums.error(), Dialogs::Icon::Error);
        sums = std::vector<ItemSums>{};
    }
    showPage(RecordKind::Expense, *sums);
    showPage(RecordKind::Income, *sums);
}

void ItemBreakdownWindow::showPage(RecordKind kind, const std::vector<ItemSums> &sums)
{
    const Page &page = m_pages[size_t(kind)];
    const std::vector<ReportRow> rows = ItemBreakdown::rows(sums, kind);
    page.items->clear();
    page.items->appendRows(rows);

    // A fresh chart is built on each call, and the view's previous chart is deleted once it has
    // been replaced.
    auto *chart = new QChart;
    chart->setTheme(QChart::ChartThemeLight);
    chart->setBackgroundBrush(Qt::white);
    chart->legend()->hide();
    auto *bars = new QBarSet(categoryText(kind));
    const QColor colour = kind == RecordKind::Expense ? expenseColour : incomeColour;
    bars->setColor(colour);
    bars->setBorderColor(colour);
    QStringList names;
    // Both bounds start at 0, so the amount axis always includes zero. A negative sum pulls
    // `lowest` below it.
    double lowest = 0;
    double highest = 0;
    // The largest at the top: Qt draws the first bar at the bottom.
    std::vector<ItemBreakdown::Slice> slices = ItemBreakdown::slices(rows, chartBars);
    std::reverse(slices.begin(), slices.end());
    for (const ItemBreakdown::Slice &slice : slices) {
        names.append(slice.name);
        bars->append(slice.amount);
        lowest = std::min(lowest, slice.amount);
        highest = std::max(highest, slice.amount);
    }
    auto *series = new QHorizontalBarSeries;
    series->append(bars);
    chart->addSeries(series);
    auto *itemAxis = new QBarCategoryAxis;
    itemAxis->append(names);
    itemAxis->setLabelsFont(font());
    itemAxis->setTruncateLabels(false);
    auto *amountAxis = new QValueAxis;
    // When every bar is 0, or there are no bars, the range would be empty, so it becomes 0 to 1.
    amountAxis->setRange(lowest, highest > lowest ? highest : lowest + 1);
    amountAxis->applyNiceNumbers();
    amountAxis->setLabelFormat(u"%.0f"_s);
    amountAxis->setLabelsFont(font());
    chart->addAxis(itemAxis, Qt::AlignLeft);
    chart->addAxis(amountAxis, Qt::AlignBottom);
    series->attachAxis(itemAxis);
    series->attachAxis(amountAxis);
    // setChart() releases the previous chart without deleting it, so it is deleted here after the
    // view holds the new one.
    QChart *old = page.chart->chart();
    page.chart->setChart(chart);
    delete old;
}

void ItemBreakdownWindow::listRecords(RecordKind kind, int row)
{
    const Page &page = m_pages[size_t(kind)];
    // Double-clicks during a long pass, and rows outside the list, are ignored.
    if (LongPass::runsFor(this) || row < 0 || row >= page.items->rowCount())
        return;
    const QStringList periods = chosenPeriods();
    // The span runs from the first period's first day to the last period's last day. Months
    // "2023-01" to "2023-03" give 1 January to 31 March.
    const auto first = ItemBreakdown::periodDays(periods.first(), m_unit);
    const auto last = ItemBreakdown::periodDays(periods.last(), m_unit);
    if (!first || !last)
        return;
    // The span is measured from its first day to its last day and compared with longestListedSpan.
    if (first->first.daysTo(last->second) > longestListedSpan) {
        m_context.dialogs.message(this, u"只能列出十年以内的记录，请选一个较短的时段。"_s,
                                  Dialogs::Icon::Warning);
        return;
    }
    const QString item = page.items->text(row, ItemBreakdown::ItemColumn);
    // The query window is a child of this one and runs modally over it.
    auto *query = new QueryWindow(m_context, m_session, this);
    // The call is queued, so listItemRecords() runs only once exec() has started the query
    // window's event loop and shown the window.
    QMetaObject::invokeMethod(
        query,
        [query, kind, item, from = first->first, to = last->second] {
            query->listItemRecords(queryKind(kind), item, from, to);
        },
        Qt::QueuedConnection);
    // This blocks until the query window closes. The query window set WA_DeleteOnClose in its
    // constructor, so it is deleted on close.
    query->exec();
}
