#pragma once

#include <QDialog>

#include <memory>

struct AppContext;

namespace Ui {
class UserManagementWindow;
}

// Add a user, change a password, delete a user; opened modally from the login window.
// 确定 runs the action of the tab in front; a successful action closes the window.
// A user added or deleted is announced through usersChanged(), for the opener's user list.
class UserManagementWindow final : public QDialog
{
    Q_OBJECT
public:
    explicit UserManagementWindow(AppContext &context, QWidget *parent = nullptr);
    ~UserManagementWindow() override;

signals:
    // The store holds other names now; emitted before the window closes.
    void usersChanged();

private:
    void confirm();
    void addUser();
    void changePassword();
    void deleteUser();
    void showError(const QString &text);

    std::unique_ptr<Ui::UserManagementWindow> m_ui;
    AppContext &m_context;
};
