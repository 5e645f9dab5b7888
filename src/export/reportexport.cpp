#include "export/reportexport.h"

#include <QDir>
#include <QPointer>
#include <QProgressBar>

#include "export/csvexport.h"
#include "export/reporttexts.h"
#include "export/spreadsheetexport.h"
#include "export/workbookexport.h"
#include "ledger/usersession.h"
#include "platform/appcontext.h"
#include "platform/config.h"
#include "platform/dialogs.h"
#include "platform/reportlistmodel.h"
#include "platform/tabledatabase.h"
#include "platform/widgets/longpass.h"

using namespace Qt::StringLiterals;

// Runs the report exports in three steps. chooseTarget() asks for a path. writeAsPass() runs the
// writer with a progress callback that moves the bar and lets events run. finish() resets the bar
// and reports the outcome. toSpreadsheet() and toCsv() call these in that order; an empty path
// from chooseTarget() ends the export with false and no file written.
ReportExport::ReportExport(AppContext &context, const UserSession &session, QWidget *parent,
                           const QList<QWidget *> &passStarters, QProgressBar *progressBar)
    : m_context(context), m_session(session), m_parent(parent), m_passStarters(passStarters),
      m_progressBar(progressBar)
{}

std::optional<Outcome>
ReportExport::writeAsPass(const std::function<Outcome(ExportProgress &)> &write)
{
    LongPass pass(m_parent, m_passStarters);
    // A QPointer, because letting events run can destroy the bar; every use checks it first.
    const QPointer<QProgressBar> bar = m_progressBar;
    if (bar)
        LongPass::showProgress(bar, 0, 1);
    // Each progress report from the writer both updates the bar and runs pending events, which
    // keeps the windows repainting during the write.
    ExportProgress progress(0, [&](qint64 done, qint64 total) {
        if (bar)
            LongPass::showProgress(bar, done, total);
        pass.letEventsRun();
    });
    const Outcome written = write(progress);
    // This check comes only after the write has finished; once the window is gone, neither the
    // outcome nor this object may be used.
    if (pass.windowGone())
        return std::nullopt;
    return written;
}

bool ReportExport::finish(bool written, const QString &error)
{
    if (m_progressBar != nullptr)
        m_progressBar->reset();
    if (written)
        m_context.dialogs.message(m_parent, u"导出成功！！"_s, Dialogs::Icon::Information);
    else
        m_context.dialogs.message(m_parent, error, Dialogs::Icon::Error);
    return written;
}

QString ReportExport::chooseTarget(const ReportListModel &list, const QString &title,
                                   const QString &filter, const QString &suffix,
                                   const QString &folderKey)
{
    // An empty list is refused before any dialog opens.
    if (list.rowCount() == 0) {
        m_context.dialogs.message(m_parent, u"没有可导出的查找数据！！"_s, Dialogs::Icon::Error);
        return {};
    }
    Dialogs::FileRequest request;
    request.kind = Dialogs::FileRequest::Kind::Save;
    request.title = title;
    request.filter = filter;
    request.defaultSuffix = suffix;
    // For a user named ab and the suffix xls, the suggested name is ab_查找数据.xls.
    request.fileName = m_session.userName() + u"_查找数据."_s + suffix;
    request.folder = Config::folder(m_context, folderKey);
    const Dialogs::FileResult chosen = m_context.dialogs.file(m_parent, request);
    if (!chosen.confirmed)
        return {};
    // Replacing the file of an open database would leave the program writing to a removed file.
    if (m_context.database.isFileOpen(chosen.path)) {
        m_context.dialogs.message(
            m_parent,
            u"不能导出到正在使用的数据库文件：%1"_s.arg(QDir::toNativeSeparators(chosen.path)),
            Dialogs::Icon::Error);
        return {};
    }
    // The folder is remembered only for a path that passed every check above.
    Config::rememberFolder(m_context, folderKey, chosen.path);
    return chosen.path;
}

bool ReportExport::toSpreadsheet(const ReportListModel &list)
{
    const QString path = chooseTarget(list, u"选择需要导出的Excel表格保存路径"_s,
                                      u"Excel文件 (*.xls);;Excel 工作簿(*.xlsx)"_s, u"xls"_s,
                                      Config::spreadsheetFolderKey);
    if (path.isEmpty())
        return false;
    const ReportTexts texts(list);
    const std::optional<Outcome> written = writeAsPass([&](ExportProgress &progress) {
        // The file name picks the format: .xlsx in any letter case goes to WorkbookExport, and
        // every other name, the default .xls included, goes to SpreadsheetExport, which also needs
        // the database.
        return path.endsWith(u".xlsx"_s, Qt::CaseInsensitive)
                   ? WorkbookExport::write(texts, path, progress)
                   : SpreadsheetExport::write(m_context.database, texts, path, progress);
    });
    // No outcome means the window went away, so false comes back and no message is shown.
    return written && finish(bool(*written), written->error());
}

bool ReportExport::toCsv(const ReportListModel &list)
{
    const QString path = chooseTarget(list, u"选择需要导出的CSV保存路径"_s, u"CSV文件 (*.csv)"_s,
                                      u"csv"_s, Config::csvFolderKey);
    if (path.isEmpty())
        return false;
    const std::optional<Outcome> written = writeAsPass([&](ExportProgress &progress) {
        return CsvExport::write(ReportTexts(list), path, progress);
    });
    return written && finish(bool(*written), written->error());
}
