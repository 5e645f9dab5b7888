#pragma once

#include <QDialog>

#include <memory>

struct AppContext;
class ReportListModel;

namespace Ui {
class QueryWindow;
}

// Lists the ledger's records by kind, item, keyword and day range, with totals.
// Opened modally from the main window.
class QueryWindow final : public QDialog
{
    Q_OBJECT
public:
    QueryWindow(AppContext &context, QWidget *parent = nullptr);
    ~QueryWindow() override;

private:
    void enableDateRange(bool enabled);
    void switchToFieldKind();
    void switchToAllKind();

    std::unique_ptr<Ui::QueryWindow> m_ui;
    AppContext &m_context;
    ReportListModel *m_results;
};
