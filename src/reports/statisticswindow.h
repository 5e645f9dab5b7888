#pragma once

#include <QDialog>

#include <memory>

struct AppContext;
class ReportListModel;

namespace Ui {
class StatisticsWindow;
}

// Expense, income and balance per day, month or year over a span ending at a chosen date.
// Opened modally from the main window.
class StatisticsWindow final : public QDialog
{
    Q_OBJECT
public:
    StatisticsWindow(AppContext &context, QWidget *parent = nullptr);
    ~StatisticsWindow() override;

private:
    std::unique_ptr<Ui::StatisticsWindow> m_ui;
    AppContext &m_context;
    ReportListModel *m_periods;
};
