#pragma once

#include <QObject>
#include <QPointer>

#include "ledger/usersession.h"
#include "shell/startup.h"

struct AppContext;
class LoginWindow;
class MainWindow;
class SplashWindow;

// The program's window flow: login, splash, main window, and back to login on logout.
// The windows have no parent; the program ends when the last one closes, or at once (through
// endRequested) on 取消 in the login window, on the exit command, or when the user's ledger
// cannot be opened.
class Application final : public QObject
{
    Q_OBJECT
public:
    explicit Application(AppContext &context, QObject *parent = nullptr);
    // Closes what is still open of the program's windows while the services still exist.
    ~Application() override;

    // Prepares the program's files and the skin, then shows the login window.
    void showLogin();

    // The program's windows while they exist, for whoever drives the program (the tests).
    LoginWindow *loginWindow() const;
    SplashWindow *splashWindow() const;
    MainWindow *mainWindow() const;

signals:
    // The program is to end now with this exit code (0, or 1 when the ledger failed to open).
    void endRequested(int exitCode);

private:
    void showSplash(const UserSession &session);
    void showMainWindow();

    AppContext &m_context;
    Startup m_startup;
    // The user of the main window, from the last login; the main window and the windows it
    // opens refer to it. Emptied at logout, which lets go of the user's lock.
    UserSession m_session;
    QPointer<LoginWindow> m_login;
    QPointer<SplashWindow> m_splash;
    QPointer<MainWindow> m_main;
};
