/*
 * Keeps a table of periods (days, months or years) that ends at the reference date and fills it
 * with the ledger's expense, income and balance per period. Changing the unit, picking a count or
 * moving the start date only rebuilds the empty period rows, through rebuildPeriods and buildSpan.
 * The 统计 button rebuilds them and then fillRows reads the sums and the whole ledger's totals in a
 * long pass, during which the controls in passStarters are disabled. The totals alone are read
 * once, queued after the window first shows. The chart, the breakdown, printing and export all
 * read the same row model, so the chart is redrawn after each change to it.
 */
#include "reports/statisticswindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>

#include <cmath>

#include "export/reportexport.h"
#include "ledger/usersession.h"
#include "platform/appcontext.h"
#include "platform/clock.h"
#include "platform/conversions.h"
#include "platform/dialogs.h"
#include "platform/reportlistmodel.h"
#include "platform/tabledatabase.h"
#include "platform/widgets/growinglist.h"
#include "platform/widgets/longpass.h"
#include "platform/widgets/reportview.h"
#include "platform/widgets/uisetup.h"
#include "reports/itembreakdownwindow.h"
#include "reports/reportprinting.h"
#include "reports/statisticschart.h"
#include "reports/statisticstable.h"
#include "reports/totalslabels.h"
#include "ui_statisticswindow.h"

using namespace Qt::StringLiterals;

namespace {

// Tolerance for counts and for the day limit: a count within 1e-07 of zero counts as zero, and
// 92.00000005 days still pass the limit.
constexpr double zeroCount = 1e-07;

// Unit word for the too-long warning; a value outside the three units gives an empty word.
QString unitName(PeriodUnit unit)
{
    switch (unit) {
    case PeriodUnit::Day:
        return u"天"_s;
    case PeriodUnit::Month:
        return u"个月"_s;
    case PeriodUnit::Year:
        return u"年"_s;
    }
    return {};
}

} // namespace

StatisticsWindow::StatisticsWindow(AppContext &context, const UserSession &session, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::StatisticsWindow>()), m_context(context),
      m_session(session), m_periods(new ReportListModel(this))
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(578 - frameWidth, 333 - frameHeight);
    new GrowingList(m_context, this, m_ui->超级列表框_统计, u"收支统计"_s);

    m_periods->setColumns(StatisticsTable::columns());
    m_ui->超级列表框_统计->setModel(m_periods);
    setUpReportView(m_ui->超级列表框_统计, *m_periods);

    // The count starts as typed text, with no entry of its list picked. A typed count waits
    // for the next rebuild: the box is not to pick the entry that matches it when typing ends,
    // nor to complete it into one.
    QComboBox *count = m_ui->编辑框_数量;
    // The index is cleared before the text is set, because an editable box shows its current
    // entry's text (none for -1) in its edit field, and that would wipe the 6.
    count->setCurrentIndex(-1);
    count->setEditText(u"6"_s);
    count->setCompleter(nullptr);
    disconnect(count->lineEdit(), &QLineEdit::editingFinished, count, nullptr);

    // Both date boxes start at today; the end box holds the reference date that every span counts
    // back from.
    const QDate today = m_context.clock.now().date();
    m_ui->日期框_查询_结束->setDate(today);
    m_ui->日期框_查询_开始->setDate(today);

    // Typing a count and changing the reference date take effect at the next rebuild.
    connect(m_ui->组合框_查询方式, &QComboBox::currentIndexChanged, this,
            &StatisticsWindow::rebuildPeriods);
    // Only a pick from the list rebuilds at once.
    connect(m_ui->编辑框_数量, &QComboBox::activated, this, &StatisticsWindow::rebuildPeriods);
    // buildSpan blocks this box's signals when it sets the box itself, so this connection fires
    // only when the user changes the start date.
    connect(m_ui->日期框_查询_开始, &QDateEdit::dateChanged, this,
            &StatisticsWindow::rebuildPeriods);
    connect(m_ui->按钮_统计, &QPushButton::clicked, this, &StatisticsWindow::computeStatistics);
    connect(m_ui->按钮_图表, &QPushButton::clicked, this, &StatisticsWindow::openChart);
    connect(m_ui->按钮_导出Excel, &QPushButton::clicked, this, &StatisticsWindow::exportTable);
    addPrintAction(this, m_ui->超级列表框_统计, [this] { printTable(); });
    // The row bar has no room for another button: the breakdown opens from a row.
    m_ui->超级列表框_统计->setToolTip(u"双击一个时段，查看各项目的收支"_s);
    // An invalid index gives row -1, which openBreakdown refuses.
    connect(m_ui->超级列表框_统计, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { openBreakdown(index.row()); });

    // The totals read the whole ledger: they follow once the window shows, in a pass of
    // their own. Until then the labels name them without a figure.
    m_ui->标签_总支出->setText(u"总支出："_s);
    m_ui->标签_总收入->setText(u"总收入："_s);
    m_ui->标签_总结余->setText(u"总结余："_s);
    // Builds the first span of empty rows from the count 6 and the combo box's unit, so the window
    // opens with those periods listed.
    rebuildPeriods();
}

StatisticsWindow::~StatisticsWindow() = default;

void StatisticsWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The flag limits the totals to a single read, however often the window is shown again.
    if (m_totalsAsked)
        return;
    m_totalsAsked = true;
    // Queued, so that the window paints before the pass begins.
    QMetaObject::invokeMethod(this, &StatisticsWindow::fillLedgerTotals, Qt::QueuedConnection);
}

void StatisticsWindow::fillLedgerTotals()
{
    // A computation already running brings the totals with its sums.
    if (LongPass::runsFor(this))
        return;
    Result<LedgerSums> totals = LedgerSums();
    // The totals are shown only if the pass ran to its end; if the window was closed during the
    // pass, nothing of it is touched.
    if (runPass([&](const std::function<bool()> &whileReading) {
            totals = LedgerTotals::whole(m_context.database, whileReading);
        }))
        showLedgerTotals(totals);
}

double StatisticsWindow::count() const
{
    // For example "0.00000005" becomes exactly 0, which the callers take as no count, and they
    // leave the table alone.
    const double value = Conversions::textToNumber(m_ui->编辑框_数量->currentText());
    return std::fabs(value) <= zeroCount ? 0 : value;
}

void StatisticsWindow::rebuildPeriods()
{
    // The unit is taken before the zero check, so with a zero count m_unit can differ from the
    // unit of the rows still shown; m_rowsUnit keeps the rows' unit for the breakdown.
    m_unit = PeriodUnit(m_ui->组合框_查询方式->currentIndex());
    const double units = count();
    if (units == 0)
        return;
    buildSpan(units);
}

void StatisticsWindow::computeStatistics()
{
    const double units = count();
    if (units == 0)
        return;
    // The day limit applies to the unit last taken from the combo box. A count of 92 passes, 92.5
    // is refused, and the count box is then set to 90 with the focus on it.
    if (m_unit == PeriodUnit::Day && units - 92 > zeroCount) {
        m_context.dialogs.message(this, u"只能统计三个月的数据！"_s, Dialogs::Icon::Error);
        m_ui->编辑框_数量->setEditText(u"90"_s);
        m_ui->编辑框_数量->setFocus();
        return;
    }
    // Rebuilding first makes the sums follow the count that is typed now, even when that count has
    // not rebuilt the table yet.
    buildSpan(units);
    fillRows();
}

qint64 StatisticsWindow::boundedUnits(double count)
{
    const QDate reference = m_ui->日期框_查询_结束->date();
    QDateEdit *first = m_ui->日期框_查询_开始;
    // Back as far as the rows allow and the date box can show; forward (a negative count,
    // refused later) as far as the date box can show.
    const qint64 back = std::min<qint64>(
        maxPeriods - 1, PeriodList::interval(first->minimumDate(), reference, m_unit));
    const qint64 forward = PeriodList::interval(reference, first->maximumDate(), m_unit);
    // std::trunc cuts toward zero: 6.9 gives 6 and -2.9 gives -2.
    const double whole = std::trunc(count);
    // A forward count beyond the date box is clamped to the box's maximum without a message; the
    // span it gives starts after the reference date, and buildSpan refuses it.
    if (whole < double(-forward))
        return -forward;
    if (whole <= double(back))
        return qint64(whole);
    // setEditText emits no activated signal, so rewriting the box here does not start a second
    // rebuild.
    m_ui->编辑框_数量->setEditText(QString::number(back));
    m_context.dialogs.message(
        this, u"间隔时间太长，最多只能往前统计 %1%2，已改为 %1。"_s.arg(back).arg(unitName(m_unit)),
        Dialogs::Icon::Warning);
    return back;
}

void StatisticsWindow::buildSpan(double count)
{
    const QDate reference = m_ui->日期框_查询_结束->date();
    // The first date is the reference date moved back by the bounded count; a negative count moves
    // it forward.
    const QDate first = PeriodList::add(reference, -boundedUnits(count), m_unit);
    {
        // Set here, not by the user: the rows follow below without a second rebuild.
        const QSignalBlocker quiet(m_ui->日期框_查询_开始);
        m_ui->日期框_查询_开始->setDate(first);
    }
    // buildTexts gives no list when the first date lies after the reference date. In that case the
    // start box keeps the later date while the rows stay as they were.
    const auto texts = PeriodList::buildTexts(first, reference, m_unit);
    if (!texts) {
        m_context.dialogs.message(this, u"开始日期 不能比 结束日期晚！！"_s, Dialogs::Icon::Error);
        return;
    }
    std::vector<ReportRow> rows;
    rows.reserve(texts->size());
    // Each row gets its period text in the first cell and its position counted from 1.
    for (size_t i = 0; i < texts->size(); ++i)
        rows.push_back({{(*texts)[i]}, qint64(i) + 1});
    // Clearing before appending also drops the old sums; the new rows hold only period texts until
    // 统计 fills them.
    m_periods->clear();
    m_periods->appendRows(rows);
    // Set only after the rows are replaced, so it stays the unit of the rows shown when a span is
    // refused.
    m_rowsUnit = m_unit;
    // The chart holds the model by reference and redraws from it now.
    redrawChart();
}

void StatisticsWindow::fillRows()
{
    const int rows = m_periods->rowCount();
    // With no rows there is nothing to sum, and the totals are not read either.
    if (rows == 0)
        return;
    // The sums are indexed by row below, in the same order as these texts.
    const QStringList periods = periodTexts();
    Result<std::vector<LedgerSums>> sums = std::vector<LedgerSums>(size_t(rows));
    Result<LedgerSums> totals = LedgerSums();
    // Both reads run in one pass, so the controls stay disabled from the first read to the last.
    const bool finished = runPass([&](const std::function<bool()> &whileReading) {
        sums = LedgerTotals::perPeriod(m_context.database, periods, whileReading);
        totals = LedgerTotals::whole(m_context.database, whileReading);
    });
    // If the window was closed during the pass, nothing of it may be touched; if the pass was
    // stopped, the rows keep what they had.
    if (!finished)
        return;
    if (!sums) {
        // Rows the ledger cannot give sums for show zeros, as the totals do.
        m_context.dialogs.message(this, sums.error(), Dialogs::Icon::Error);
        sums = std::vector<LedgerSums>(size_t(rows));
    }
    for (int row = 0; row < rows; ++row) {
        const LedgerSums &period = (*sums)[size_t(row)];
        m_periods->setCell(row, StatisticsTable::ExpenseColumn, ReportCell::amount(period.expense));
        m_periods->setCell(row, StatisticsTable::IncomeColumn, ReportCell::amount(period.income));
        m_periods->setCell(row, StatisticsTable::BalanceColumn,
                           ReportCell::amount(period.balance()));
    }
    // The totals come from the same pass as the rows; an error in them shows its own message and
    // the labels show zeros.
    showLedgerTotals(totals);
    redrawChart();
}

bool StatisticsWindow::runPass(
    const std::function<void(const std::function<bool()> &whileReading)> &pass)
{
    LongPass running(this, passStarters());
    // The callback handed to the pass is running.goOn(), which the reading code calls between its
    // steps.
    pass([&running] { return running.goOn(); });
    // Checked first: when the window is gone, the function returns at once, with no release and no
    // other access.
    if (running.windowGone())
        return false;
    running.release();
    // stopped() decides the result only after release; a stopped pass gives false, as a closed
    // window does.
    return !running.stopped();
}

QList<QWidget *> StatisticsWindow::passStarters() const
{
    // The count box and the start date are listed because changing either of them rebuilds the
    // table while a pass is running.
    return {m_ui->按钮_统计,       m_ui->按钮_导出Excel, m_ui->按钮_图表,
            m_ui->组合框_查询方式, m_ui->编辑框_数量,    m_ui->日期框_查询_开始};
}

void StatisticsWindow::showLedgerTotals(const Result<LedgerSums> &totals)
{
    // The error is reported first and zeros are shown afterwards, so the labels do not keep an
    // older figure.
    if (!totals)
        m_context.dialogs.message(this, totals.error(), Dialogs::Icon::Error);
    // Without sums the labels show zeros.
    const LedgerSums shown = totals ? *totals : LedgerSums();
    showTotals(m_ui->标签_总支出, m_ui->标签_总收入, m_ui->标签_总结余, shown.expense,
               shown.income);
}

void StatisticsWindow::openChart()
{
    // One chart per window: the QPointer empties when the chart is deleted, and the next request
    // builds a new one over the current table.
    if (!m_chart)
        m_chart = new StatisticsChart(*m_periods, m_session.userName(), this);
    // Showing an existing chart again brings it to the front instead of opening a second one.
    m_chart->show();
    m_chart->raise();
    m_chart->activateWindow();
}

void StatisticsWindow::openBreakdown(int row)
{
    // Refused while a pass runs, and for rows outside the table, such as -1.
    if (LongPass::runsFor(this) || row < 0 || row >= m_periods->rowCount())
        return;
    (new ItemBreakdownWindow(m_context, m_session, periodTexts(), m_rowsUnit, row, this))->exec();
}

QStringList StatisticsWindow::periodTexts() const
{
    QStringList periods;
    periods.reserve(m_periods->rowCount());
    for (int row = 0; row < m_periods->rowCount(); ++row)
        periods.append(m_periods->text(row, StatisticsTable::PeriodColumn));
    return periods;
}

void StatisticsWindow::redrawChart()
{
    if (m_chart)
        m_chart->showTable();
}

void StatisticsWindow::printTable()
{
    const QStringList periods = periodTexts();
    // Before the totals arrive, the labels hold only their names and print that way; an empty
    // table prints no span line.
    printReport(
        m_context, this, passStarters(),
        {u"收支统计 - %1"_s.arg(m_session.userName()),
         periods.isEmpty() ? QString() : u"时段：%1 至 %2"_s.arg(periods.first(), periods.last()),
         m_periods,
         {m_ui->标签_总支出->text(), m_ui->标签_总收入->text(), m_ui->标签_总结余->text()}});
}

void StatisticsWindow::exportTable()
{
    // The exporter exists only for this call and gets the pass starters along with the table.
    ReportExport(m_context, m_session, this, passStarters()).toSpreadsheet(*m_periods);
}
