#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

#include "reports/ledgersums.h"
#include "reports/periodlist.h"

struct AppContext;
class ReportListModel;
class StatisticsChart;
class UserSession;

namespace Ui {
class StatisticsWindow;
}

// Expense, income and balance per day, month or year over a span ending at a chosen date, the
// whole ledger's totals below, and on request a chart of the table. Opened modally from the
// main window over the session's open ledger.
class StatisticsWindow final : public QDialog
{
    Q_OBJECT
public:
    // The most periods a span may hold: a count that reaches further back is cut down to it.
    static constexpr int maxPeriods = 10000;

    StatisticsWindow(AppContext &context, const UserSession &session, QWidget *parent = nullptr);
    ~StatisticsWindow() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The whole ledger's totals, read in a pass that lets the window repaint.
    void fillLedgerTotals();
    // The count box as a number; zero for a count of at most 1e-07 either way.
    double count() const;
    void rebuildPeriods();
    void computeStatistics();
    // Sets the first date count units before the reference date and puts one empty row per
    // period in the table. A span that starts after the reference date is refused with a
    // message and leaves the table as it was.
    void buildSpan(double count);
    // The whole units of the count, cut toward zero; a count reaching further back than the
    // rows or the date boxes allow is cut down to their limit, the count box shows the new
    // count and a message says so.
    qint64 boundedUnits(double count);
    void fillRows();
    // The period texts of the table's rows, in order.
    QStringList periodTexts() const;
    // Runs the pass as a long pass of the window with passStarters() disabled, handing it the
    // call that lets the window repaint now and then; closing the window stops it. False when
    // the window was closed or went away meanwhile: nothing of it may be touched then.
    bool runPass(const std::function<void(const std::function<bool()> &whileReading)> &pass);
    // The controls that would start another pass or rebuild the table.
    QList<QWidget *> passStarters() const;
    // The whole ledger's totals in the labels; zeros, after the ledger's error, when there are
    // none.
    void showLedgerTotals(const Result<LedgerSums> &totals);
    void openChart();
    // The items of the table's periods, that of the row first.
    void openBreakdown(int row);
    void redrawChart();
    void exportTable();
    // 打印: the table as it is shown, with its span and the ledger totals.
    void printTable();

    std::unique_ptr<Ui::StatisticsWindow> m_ui;
    AppContext &m_context;
    const UserSession &m_session;
    ReportListModel *m_periods;
    PeriodUnit m_unit = PeriodUnit::Month;
    // The unit of the periods the table holds.
    PeriodUnit m_rowsUnit = PeriodUnit::Month;
    QPointer<StatisticsChart> m_chart;
    bool m_totalsAsked = false;
};
