#pragma once

#include <QDialog>

#include <memory>

#include "ledger/usersession.h"

struct AppContext;

namespace Ui {
class LoginWindow;
}

// The start window: pick a user, type the password, log in. Not modal; it is created at
// program start and after every logout, once the program's files are in place.
class LoginWindow final : public QDialog
{
    Q_OBJECT
public:
    LoginWindow(AppContext &context, QWidget *parent = nullptr);
    ~LoginWindow() override;

signals:
    // The user is logged in and all databases are closed; the window closes right after. The
    // session holds the user's lock: while it or a copy of it lives, no other program logs in
    // as the same user.
    // The program answers by showing the splash window, then opens the session.
    void loggedIn(const UserSession &session);
    // 取消 was pressed; the window closes right after and the program is to end at once.
    void quitRequested();

private:
    void logIn();
    void openUserManagement();
    // Fills the user list again from the store (after a user was added or deleted).
    void refillUsers();
    void quit();

    std::unique_ptr<Ui::LoginWindow> m_ui;
    AppContext &m_context;
};
