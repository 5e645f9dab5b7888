#pragma once

#include <QDialog>

#include <memory>

struct AppContext;
class LoginWindow;

namespace Ui {
class UserManagementWindow;
}

// Add a user, change a password, delete a user; opened modally from the login window.
// 确定 runs the action of the tab in front; a successful action closes the window.
class UserManagementWindow final : public QDialog
{
    Q_OBJECT
public:
    // loginWindow, when given, gets its user list refilled after a user is added or deleted.
    UserManagementWindow(AppContext &context, LoginWindow *loginWindow, QWidget *parent);
    ~UserManagementWindow() override;

private:
    void confirm();
    void addUser();
    void changePassword();
    void deleteUser();
    void refillLoginList();
    void showError(const QString &text);

    std::unique_ptr<Ui::UserManagementWindow> m_ui;
    AppContext &m_context;
    LoginWindow *m_loginWindow;
};
