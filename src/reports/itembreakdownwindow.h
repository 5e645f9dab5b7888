#pragma once

#include <QDialog>
#include <QStringList>

#include <array>

#include "ledger/recordkind.h"
#include "reports/ledgersums.h"
#include "reports/periodlist.h"

struct AppContext;
class QChartView;
class QComboBox;
class QTabWidget;
class QTableView;
class ReportListModel;
class UserSession;

// Where the money of the statistics table's span went: per item its expense (one page) or
// income (the other), with its share, largest first, and a bar chart of the same. The span is
// every period of the table or one of them; double-clicking an item lists its records of that
// span in a query window. Opened modally from the statistics window.
class ItemBreakdownWindow final : public QDialog
{
    Q_OBJECT
public:
    // Bars in the chart: the largest items, the rest gathered as "其他".
    static constexpr int chartBars = 12;
    // The longest span whose records a double-click lists, in days.
    static constexpr qint64 longestListedSpan = 3660;

    // `periods` are the table's period texts of the unit, oldest first; `chosen` is the one
    // shown first, or −1 for all of them.
    ItemBreakdownWindow(AppContext &context, const UserSession &session, const QStringList &periods,
                        PeriodUnit unit, int chosen, QWidget *parent = nullptr);
    ~ItemBreakdownWindow() override;

private:
    struct Page
    {
        ReportListModel *items;
        QTableView *view;
        QChartView *chart;
    };
    // Sums the chosen span per item as a long pass and shows both pages.
    void compute();
    void showPage(RecordKind kind, const std::vector<ItemSums> &sums);
    void listRecords(RecordKind kind, int row);
    // The periods of the span chosen in the span box.
    QStringList chosenPeriods() const;

    AppContext &m_context;
    const UserSession &m_session;
    const QStringList m_periods;
    const PeriodUnit m_unit;
    QComboBox *m_span;
    QTabWidget *m_kinds;
    std::array<Page, 2> m_pages;
};
