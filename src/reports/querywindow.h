#pragma once

#include <QDate>
#include <QDialog>

#include <functional>
#include <memory>
#include <utility>

#include "reports/recordquery.h"

struct AppContext;
class LongPass;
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
    // Sets the inputs to the expense or income records of one item from `first` to `last` and
    // lists them; that range may be longer than a typed one.
    void listItemRecords(QuerySelection::Kind kind, const QString &item, QDate first, QDate last);

private:
    void flipDateRange();
    void switchToItemKind(QuerySelection::Kind kind);
    void switchToFieldKind();
    void switchToAllKind();
    void editItems();
    void sortByColumn(int column);
    // The header's arrow on the column the list was last sorted by, if any.
    void showSortArrow();
    void modifyRow(int row);

    // The selection of the inputs, or nothing after a message said what is missing.
    std::optional<QuerySelection> selection();
    // Runs the selection as a long pass. False when the window was closed or went away
    // meanwhile: nothing of it may be touched then.
    bool fill(const QuerySelection &selection);
    // The controls that would start a second pass over the result list.
    QList<QWidget *> passStarters() const;
    // Runs `work` as a long pass of the window with passStarters() disabled; false when the
    // window was closed or went away meanwhile: nothing of it may be touched then.
    bool runPass(const std::function<void(LongPass &)> &work);
    void showTotals();
    // 打印: the result list as it is shown, with the days of the last run and the totals.
    void printList();
    // Exports the result list (.xls or .xlsx, else CSV) as a long pass, with the record bar
    // showing its progress.
    void exportList(bool spreadsheet);
    // 编辑项目 follows the kind, which may have changed during a pass.
    void followKind();
    void showError(const QString &text);

    std::unique_ptr<Ui::QueryWindow> m_ui;
    AppContext &m_context;
    const UserSession &m_session;
    ReportListModel *m_results;
    // The column the list was last sorted by (−1: none since it was filled) and how.
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    // The range listItemRecords() was given: it stays allowed while the date boxes show it.
    std::pair<QDate, QDate> m_givenRange;
};
