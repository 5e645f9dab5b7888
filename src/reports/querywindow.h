#pragma once

#include <QDialog>

#include <memory>

#include "reports/recordquery.h"

struct AppContext;
class ReportExport;
class ReportListModel;
class UserSession;

namespace Ui {
class QueryWindow;
}

// Lists the ledger's records by kind, item, keyword and day range, with totals; a row opens
// the modify-record window. Opened modally from the main window.
class QueryWindow final : public QDialog
{
    Q_OBJECT
public:
    QueryWindow(AppContext &context, const UserSession &session, QWidget *parent = nullptr);
    ~QueryWindow() override;

    // Lists the records the inputs select, as 查询 does.
    void runQuery();
    // Closing stops a pass that is running.
    void done(int result) override;

private:
    void flipDateRange();
    void switchToItemKind(QuerySelection::Kind kind);
    void switchToFieldKind();
    void switchToAllKind();
    void editItems();
    void sortByColumn(int column);
    void modifyRow(int row);

    // The selection of the inputs, or nothing after a message said what is missing.
    std::optional<QuerySelection> selection();
    // Runs the selection with the controls that would start another pass disabled. False when
    // the window went away meanwhile: nothing of it may be touched then.
    bool fill(const QuerySelection &selection);
    void showTotals();
    // The export of the result list, with the record bar showing its progress.
    ReportExport exporter();
    void showError(const QString &text);

    std::unique_ptr<Ui::QueryWindow> m_ui;
    AppContext &m_context;
    const UserSession &m_session;
    ReportListModel *m_results;
    bool m_running = false;
    bool m_closing = false;
};
