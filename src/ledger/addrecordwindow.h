#pragma once

#include <QDialog>

#include <memory>

struct AppContext;

namespace Ui {
class AddRecordWindow;
}

// Enters new expenses or incomes, one ledger record per 确认. The opener sets
// context.tags.addRecord to "支出" or "收入" before creating the window; it decides the
// caption, the item list offered and the category written. With "连续添加" ticked the window
// stays open for the next entry. The date picker starts at the clock's current date.
class AddRecordWindow final : public QDialog
{
    Q_OBJECT
public:
    AddRecordWindow(AppContext &context, QWidget *parent = nullptr);
    ~AddRecordWindow() override;

private:
    void addRecord();
    void saveTypedItem();
    void editItems();
    void showError(const QString &text);

    std::unique_ptr<Ui::AddRecordWindow> m_ui;
    AppContext &m_context;
    // The tag as the window was created with it; the shared tag is reset on destruction.
    const QString m_category;
};
