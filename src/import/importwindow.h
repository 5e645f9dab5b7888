#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

#include "import/csvfile.h"
#include "import/importmapping.h"
#include "import/importplan.h"

struct AppContext;
class QComboBox;
class ReportListModel;
class UserSession;

namespace Ui {
class ImportWindow;
}

// Brings the records of a CSV file into the ledger: the user picks the file, looks at its first
// rows, says which column holds what, sees which lines cannot be read and which records the
// ledger holds already, and only then imports, all records in one step. Opened modally from
// the main window.
class ImportWindow final : public QDialog
{
    Q_OBJECT
public:
    ImportWindow(AppContext &context, const UserSession &session, QWidget *parent = nullptr);
    ~ImportWindow() override;

private:
    void chooseFile();
    // The choices of columns and the preview, for the file and mapping now held.
    void showColumns();
    void showPreview();
    // The user changed which column holds what: the last check no longer holds.
    void mappingChosen();
    ImportMapping chosenMapping() const;
    // Reads the whole file under the chosen mapping and compares it with the ledger.
    void check();
    void showPlan();
    void dropPlan(const QString &note);
    void importRecords();
    // Offers the items the imported records brought that the item lists lack.
    void offerNewItems(const std::vector<LedgerEntry> &imported);

    using Pace = std::function<bool(qint64 done, qint64 total)>;
    // Runs `work` as a long pass: the controls that start one are disabled, 停止 is enabled, and
    // the pace it gets moves the progress bar. False when the window was closed or went away
    // meanwhile: nothing of it may be touched then.
    bool runPass(const std::function<void(const Pace &)> &work);
    QList<QWidget *> passStarters() const;
    QList<QComboBox *> columnChoosers() const;
    void showError(const QString &text);

    std::unique_ptr<Ui::ImportWindow> m_ui;
    AppContext &m_context;
    const UserSession &m_session;
    ReportListModel *m_preview;
    CsvFile m_file;
    QStringList m_titles;
    int m_columns = 0;
    ImportMapping m_mapping;
    // What the file's titles say by themselves; a mapping the user chose beyond it is kept
    // for the next file.
    std::optional<ImportMapping> m_titleMapping;
    std::optional<ImportPlan> m_plan;
    bool m_stopAsked = false;
};
