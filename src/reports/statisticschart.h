#pragma once

#include <QDialog>

class QChartView;
class QScrollArea;
class ReportListModel;

// A chart of the statistics table: per period an expense bar and an income bar, the balance
// as a line, the period texts along the bottom. Each period gets room for its text however
// many periods there are; a chart wider than the window scrolls.
class StatisticsChart final : public QDialog
{
    Q_OBJECT
public:
    StatisticsChart(const ReportListModel &table, const QString &userName,
                    QWidget *parent = nullptr);

    // Draws the table as it is now: an empty table gives an empty chart.
    void showTable();

private:
    const ReportListModel &m_table;
    QScrollArea *m_scroll;
    QChartView *m_view;
};
