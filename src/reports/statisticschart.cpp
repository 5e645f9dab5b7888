#include "reports/statisticschart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QLabel>
#include <QLineSeries>
#include <QScrollArea>
#include <QScrollBar>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/reportlistmodel.h"
#include "reports/statisticstable.h"

using namespace Qt::StringLiterals;

namespace {

// Fixed colours on a white ground: the skin's hue turns the window, not the chart's meaning.
const QColor expenseColour(0xd9, 0x53, 0x4f);
const QColor incomeColour(0x2e, 0x8b, 0x57);
const QColor balanceColour(0x1f, 0x5f, 0xaf);
const QColor textColour(0x20, 0x20, 0x20);
const QColor gridColour(0xdd, 0xdd, 0xdd);

// Room beside the periods: the amounts, the legend, the margins.
constexpr int chartMargins = 200;

void colourAxis(QAbstractAxis *axis)
{
    axis->setLabelsBrush(textColour);
    axis->setLinePenColor(textColour);
    axis->setGridLineColor(gridColour);
}

} // namespace

StatisticsChart::StatisticsChart(const ReportListModel &table, const QString &userName,
                                 QWidget *parent)
    : QDialog(parent), m_table(table), m_note(new QLabel(this)), m_scroll(new QScrollArea(this)),
      m_view(new QChartView(new QChart))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(userName.isEmpty() ? u"收支图表"_s : u"收支图表 - %1"_s.arg(userName));
    resize(900, 520);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_view);
    // The latest periods matter most: a chart wider than the window opens at its right end.
    QScrollBar *across = m_scroll->horizontalScrollBar();
    connect(across, &QScrollBar::rangeChanged, across,
            [across](int, int maximum) { across->setValue(maximum); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_note->setContentsMargins(8, 4, 8, 0);
    layout->addWidget(m_note);
    layout->addWidget(m_scroll);
    showTable();
}

void StatisticsChart::showTable()
{
    auto *chart = new QChart;
    chart->setTheme(QChart::ChartThemeLight);
    chart->setBackgroundBrush(Qt::white);
    // Legend and amounts at the right, in sight beside the latest periods where a long chart
    // opens.
    chart->legend()->setFont(font());
    chart->legend()->setLabelColor(textColour);
    chart->legend()->setAlignment(Qt::AlignRight);

    auto *expense = new QBarSet(u"支出"_s);
    auto *income = new QBarSet(u"收入"_s);
    auto *balance = new QLineSeries;
    balance->setName(u"结余"_s);
    expense->setColor(expenseColour);
    expense->setBorderColor(expenseColour);
    income->setColor(incomeColour);
    income->setBorderColor(incomeColour);
    balance->setPen(QPen(balanceColour, 2));
    balance->setPointsVisible(true);

    // Qt Charts takes seconds for thousands of periods.
    const int rows = m_table.rowCount();
    const int firstRow = std::max(0, rows - maxPeriods);
    m_note->setText(u"表中共有 %1 个时段，图表只画出最后 %2 个。"_s.arg(rows).arg(maxPeriods));
    m_note->setVisible(firstRow > 0);
    QStringList periods;
    double lowest = 0;
    double highest = 0;
    for (int row = firstRow; row < rows; ++row) {
        periods.append(m_table.text(row, StatisticsTable::PeriodColumn));
        const double spent = m_table.cell(row, StatisticsTable::ExpenseColumn).number();
        const double earned = m_table.cell(row, StatisticsTable::IncomeColumn).number();
        const double left = m_table.cell(row, StatisticsTable::BalanceColumn).number();
        expense->append(spent);
        income->append(earned);
        balance->append(row - firstRow, left);
        lowest = std::min({lowest, spent, earned, left});
        highest = std::max({highest, spent, earned, left});
    }
    auto *bars = new QBarSeries;
    bars->append(expense);
    bars->append(income);
    chart->addSeries(bars);
    chart->addSeries(balance);

    auto *periodAxis = new QBarCategoryAxis;
    periodAxis->append(periods);
    periodAxis->setLabelsFont(font());
    // Each period is given room for its whole text below; Qt would still cut upright texts
    // to the width of their period.
    periodAxis->setTruncateLabels(false);
    colourAxis(periodAxis);
    auto *amountAxis = new QValueAxis;
    amountAxis->setRange(lowest, highest > lowest ? highest : lowest + 1);
    amountAxis->applyNiceNumbers();
    amountAxis->setLabelFormat(amountAxis->max() - amountAxis->min() < 10 ? u"%.2f"_s : u"%.0f"_s);
    amountAxis->setLabelsFont(font());
    colourAxis(amountAxis);
    chart->addAxis(periodAxis, Qt::AlignBottom);
    chart->addAxis(amountAxis, Qt::AlignRight);
    for (QAbstractSeries *series : chart->series()) {
        series->attachAxis(periodAxis);
        series->attachAxis(amountAxis);
    }

    // Texts side by side when they fit the window, else upright, each period as wide as a line.
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString &period : periods)
        widest = std::max(widest, metrics.horizontalAdvance(period));
    const int available = std::max(m_scroll->viewport()->width(), width()) - chartMargins;
    int slot = widest + metrics.averageCharWidth() * 2;
    if (qsizetype(slot) * periods.size() > available) {
        periodAxis->setLabelsAngle(-90);
        slot = metrics.lineSpacing() + 6;
    }
    m_view->setMinimumWidth(slot * int(periods.size()) + chartMargins);

    QChart *old = m_view->chart();
    m_view->setChart(chart);
    delete old;
}
