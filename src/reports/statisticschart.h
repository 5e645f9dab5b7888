#pragma once

#include <QDialog>

class QChartView;
class QLabel;
class QScrollArea;
class ReportListModel;

// A chart of the statistics table: per period an expense bar and an income bar, the balance
// as a line, the period texts along the bottom. Each period gets room for its text however
// many periods there are; a chart wider than the window scrolls. A table of more periods than
// a chart can draw at ease has its latest periods drawn, and a note says so.
class StatisticsChart final : public QDialog
{
    Q_OBJECT
public:
    static constexpr int maxPeriods = 366;

    StatisticsChart(const ReportListModel &table, const QString &userName,
                    QWidget *parent = nullptr);

    // Draws the table as it is now: an empty table gives an empty chart.
    void showTable();

private:
    const ReportListModel &m_table;
    QLabel *m_note;
    QScrollArea *m_scroll;
    QChartView *m_view;
};
