#pragma once

#include <QDialog>

#include <memory>

struct AppContext;

namespace Ui {
class ModifyRecordWindow;
}

// Changes or deletes the ledger record behind a row of the query window's result list.
// Opened modally by the query window.
class ModifyRecordWindow final : public QDialog
{
    Q_OBJECT
public:
    ModifyRecordWindow(AppContext &context, QWidget *parent = nullptr);
    ~ModifyRecordWindow() override;

private:
    std::unique_ptr<Ui::ModifyRecordWindow> m_ui;
    AppContext &m_context;
};
