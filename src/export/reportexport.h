#pragma once

#include <QString>

#include "export/exportprogress.h"

struct AppContext;
class QProgressBar;
class QWidget;
class ReportListModel;
class UserSession;

// The export buttons of the report windows: asks where to save, writes the list there and
// says how it went. Messages and the file dialog go through the context's dialogs, parented
// to `parent`. While a file is written, `progressBar` (when given) moves and the windows
// repaint; user input waits until the export is done, so the list cannot change under it.
class ReportExport
{
public:
    ReportExport(AppContext &context, const UserSession &session, QWidget *parent,
                 QProgressBar *progressBar = nullptr);

    // 导出Excel: the spreadsheet document (.xls), or a workbook when the chosen name ends in
    // ".xlsx". True when a file was written.
    bool toSpreadsheet(const ReportListModel &list);
    // 导出CSV. True when a file was written.
    bool toCsv(const ReportListModel &list);

private:
    // The path the user chose, or empty: for an empty list or an open database file (both
    // said so) or a cancelled dialog.
    QString chooseTarget(const ReportListModel &list, const QString &title, const QString &filter,
                         const QString &suffix);
    ExportProgress progress() const;
    // Shows the outcome; the ledger is made current again first.
    bool finish(bool written, const QString &error);

    AppContext &m_context;
    const UserSession &m_session;
    QWidget *m_parent;
    QProgressBar *m_progressBar;
};
