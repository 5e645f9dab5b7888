#pragma once

#include <QDialog>

#include <memory>

#include "ledger/recordkind.h"

struct AppContext;
class UserSession;

namespace Ui {
class AddRecordWindow;
}

// Enters new expenses or incomes, one ledger record per 确认. The kind, chosen by the opener,
// decides the caption, the item list offered and the category written. With "连续添加" ticked
// the window stays open for the next entry. The date picker starts at the clock's current date.
class AddRecordWindow final : public QDialog
{
    Q_OBJECT
public:
    AddRecordWindow(AppContext &context, const UserSession &session, RecordKind kind,
                    QWidget *parent = nullptr);
    ~AddRecordWindow() override;

private:
    void addRecord();
    void saveTypedItem();
    void editItems();
    void showError(const QString &text);

    std::unique_ptr<Ui::AddRecordWindow> m_ui;
    AppContext &m_context;
    const UserSession &m_session;
    const RecordKind m_kind;
};
