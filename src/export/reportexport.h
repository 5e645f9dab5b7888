#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "export/exportprogress.h"
#include "platform/outcome.h"

struct AppContext;
class QProgressBar;
class QWidget;
class ReportListModel;
class UserSession;

// The export buttons of the report windows: asks where to save, writes the list there and
// says how it went. Messages and the file dialog go through the context's dialogs, parented
// to `parent`. A file is written as a long pass of `parent`, with `passStarters` disabled:
// `progressBar` (when given) moves and the windows repaint.
class ReportExport
{
public:
    ReportExport(AppContext &context, const UserSession &session, QWidget *parent,
                 const QList<QWidget *> &passStarters = {}, QProgressBar *progressBar = nullptr);

    // 导出Excel: the spreadsheet document (.xls), or a workbook when the chosen name ends in
    // ".xlsx". True when a file was written.
    bool toSpreadsheet(const ReportListModel &list);
    // 导出CSV. True when a file was written.
    bool toCsv(const ReportListModel &list);

private:
    // The path the user chose, or empty: for an empty list or an open database file (both
    // said so) or a cancelled dialog. The dialog opens in the folder remembered under
    // `folderKey` (a Config folder key), which then remembers the chosen folder.
    QString chooseTarget(const ReportListModel &list, const QString &title, const QString &filter,
                         const QString &suffix, const QString &folderKey);
    // What `write` gives, run as a long pass that hands it the progress; nothing when the
    // parent went away meanwhile, and then nothing of it may be touched.
    std::optional<Outcome> writeAsPass(const std::function<Outcome(ExportProgress &)> &write);
    // Shows the outcome; the ledger is made current again first.
    bool finish(bool written, const QString &error);

    AppContext &m_context;
    const UserSession &m_session;
    QWidget *m_parent;
    QList<QWidget *> m_passStarters;
    QProgressBar *m_progressBar;
};
