#pragma once

#include <QDialog>

#include <memory>
#include <optional>

#include "ledger/ledgerstore.h"
#include "ledger/recordkind.h"

struct AppContext;
class UserSession;

namespace Ui {
class ModifyRecordWindow;
}

// Changes or deletes one ledger record: the one behind a row of the query window's result
// list, known by its record number and category. Opened modally by the query window, which
// learns of a change or a deletion through the signals. When the record cannot be loaded,
// 修改 and 删除 stay disabled, so no other record is ever written or removed.
class ModifyRecordWindow final : public QDialog
{
    Q_OBJECT
public:
    ModifyRecordWindow(AppContext &context, const UserSession &session, const QString &category,
                       int recordNumber, QWidget *parent = nullptr);
    ~ModifyRecordWindow() override;

signals:
    // The record was rewritten; `entry` is what the ledger now holds.
    void recordChanged(const LedgerEntry &entry);
    // The record was removed and the later ones renumbered.
    void recordDeleted();

private:
    bool loadRecord();
    void changeRecord();
    void deleteRecord();
    void saveTypedItem();
    void editItems();
    void showError(const QString &text);

    std::unique_ptr<Ui::ModifyRecordWindow> m_ui;
    AppContext &m_context;
    const UserSession &m_session;
    const QString m_category;
    const int m_recordNumber;
    // The item list of the category; none for a category that is neither expense nor income.
    const std::optional<RecordKind> m_kind;
};
