/*
 * Drives the windows in turn. showLogin prepares the files and the skin and opens the login
 * window; its loggedIn signal leads to showSplash, the splash's finished signal to showMainWindow,
 * and logout leads back to showLogin. The session from the login is kept in m_session for the main
 * window. Failures that leave nothing to work with end the program through endRequested(1).
 */
#include "shell/application.h"

#include "appearance/skin.h"
#include "platform/appcontext.h"
#include "platform/config.h"
#include "platform/dialogs.h"
#include "platform/tabledatabase.h"
#include "shell/mainwindow.h"
#include "shell/splashwindow.h"
#include "users/loginwindow.h"

Application::Application(AppContext &context, QObject *parent)
    : QObject(parent), m_context(context), m_startup(context)
{}

Application::~Application()
{
    // The main window goes first, then the splash and the login window; a QPointer that is already
    // null makes delete do nothing.
    delete m_main;
    delete m_splash;
    delete m_login;
}

LoginWindow *Application::loginWindow() const
{
    return m_login;
}

SplashWindow *Application::splashWindow() const
{
    return m_splash;
}

MainWindow *Application::mainWindow() const
{
    return m_main;
}

void Application::showLogin()
{
    // If the files cannot be prepared, no window is shown and the program ends with 1.
    if (const Outcome prepared = m_startup.prepareFiles(); !prepared) {
        m_context.dialogs.message(nullptr, prepared.error(), Dialogs::Icon::Error);
        emit endRequested(1);
        return;
    }
    // Skin 0 and hue 180 are used when the settings file holds neither value.
    Skin::apply(m_context, Config::read(m_context, Config::skinKey, 0),
                Config::read(m_context, Config::hueKey, 180), true, nullptr);

    m_login = new LoginWindow(m_context);
    connect(m_login, &LoginWindow::loggedIn, this, &Application::showSplash);
    connect(m_login, &LoginWindow::quitRequested, this, [this] { emit endRequested(0); });
    m_login->show();
}

void Application::showSplash(const UserSession &session)
{
    // The session is copied into the member, because the main window refers to it after the login
    // window is done.
    m_session = session;
    m_splash = new SplashWindow;
    connect(m_splash, &SplashWindow::finished, this, &Application::showMainWindow);
    m_splash->show();
}

void Application::showMainWindow()
{
    // Without a list the user can still keep the books; the list's choosers stay empty.
    if (const Outcome written = m_session.writeMissingItemLists(); !written)
        m_context.dialogs.message(nullptr, written.error(), Dialogs::Icon::Error);
    if (const Outcome opened = m_session.openLedger(m_context.database); !opened) {
        // Without the user's ledger there is nothing to work on.
        m_context.dialogs.message(nullptr, opened.error(), Dialogs::Icon::Error);
        emit endRequested(1);
        return;
    }
    // The main window gets a reference to m_session, which stays in place until the next logout
    // empties it.
    m_main = new MainWindow(m_context, m_session);
    connect(m_main, &MainWindow::logoutRequested, this, [this] {
        m_session = UserSession();
        showLogin();
    });
    connect(m_main, &MainWindow::exitRequested, this, [this] { emit endRequested(0); });
    m_main->show();
}
