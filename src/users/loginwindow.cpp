/*
 * Lets a user pick a name from the stored users and log in with a password, or open user
 * management, or quit. A successful login closes the databases, stores the chosen list index in
 * the config and hands the session on through loggedIn before this window closes. PasswordInputs
 * reports a failed login, and the window stays open.
 */
#include "users/loginwindow.h"

#include "platform/appcontext.h"
#include "platform/config.h"
#include "platform/dialogs.h"
#include "platform/tabledatabase.h"
#include "platform/version.h"
#include "platform/widgets/uisetup.h"
#include "ui_loginwindow.h"
#include "users/passwordinputs.h"
#include "users/useraccounts.h"
#include "users/userlists.h"
#include "users/usermanagementwindow.h"

LoginWindow::LoginWindow(AppContext &context, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::LoginWindow>()), m_context(context)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(298 - frameWidth, 188 - frameHeight);
    setWindowTitle(QStringLiteral("Ordanu %1 登陆").arg(programVersion));

    // Connected before the list is filled, so choosing another user, including the preselection
    // below, clears any typed password.
    connect(m_ui->组合框_用户名, &QComboBox::currentIndexChanged, m_ui->编辑框_密码,
            &QLineEdit::clear);
    connect(m_ui->按钮_用户, &QPushButton::clicked, this, &LoginWindow::openUserManagement);
    connect(m_ui->按钮_登陆, &QPushButton::clicked, this, &LoginWindow::logIn);
    connect(m_ui->按钮_取消, &QPushButton::clicked, this, &LoginWindow::quit);

    listUsersForLogin(m_context, m_ui->组合框_用户名, this);
    // With users listed, the first is selected and the cursor waits in the password box; with
    // none, nothing is selected.
    if (m_ui->组合框_用户名->count() > 0) {
        m_ui->组合框_用户名->setCurrentIndex(0);
        m_ui->编辑框_密码->setFocus();
    }
    // The user who logged in last; an index the list does not hold selects nobody.
    const int lastUser = Config::read(m_context, Config::currentUserKey, 0);
    // Example: a stored 3 with two users listed gives -1, so no user is selected, while a stored 1
    // selects the second.
    m_ui->组合框_用户名->setCurrentIndex(
        lastUser >= 0 && lastUser < m_ui->组合框_用户名->count() ? lastUser : -1);
}

LoginWindow::~LoginWindow() = default;

void LoginWindow::refillUsers()
{
    listUsersForLogin(m_context, m_ui->组合框_用户名, this);
}

void LoginWindow::logIn()
{
    QComboBox *users = m_ui->组合框_用户名;
    // With nobody selected, the name passed on is empty.
    const QString name = users->currentIndex() >= 0 ? users->currentText() : QString();
    const Result<UserSession> login =
        UserAccounts(m_context).logIn(name, m_ui->编辑框_密码->text());
    const PasswordInputs::Form form{m_ui->编辑框_密码, nullptr, nullptr,
                                    QStringLiteral("找不到该用户名！！"),
                                    QStringLiteral("密码错误！！")};
    // On failure PasswordInputs handles the report with the two messages above, and the window
    // stays open for another try.
    if (!PasswordInputs::accept(m_context, this, form, login.outcome()))
        return;
    // The databases the login check used are closed before the session is handed on.
    m_context.database.closeAll();
    // Not remembering the choice costs only the preselection next time: the login goes on.
    if (const Outcome written =
            Config::write(m_context, Config::currentUserKey, users->currentIndex());
        !written)
        m_context.dialogs.message(this, written.error(), Dialogs::Icon::Error);
    // The splash must be up before this window goes, or the program would be left windowless.
    emit loggedIn(*login);
    close();
}

void LoginWindow::openUserManagement()
{
    auto *window = new UserManagementWindow(m_context, this);
    connect(window, &UserManagementWindow::usersChanged, this, &LoginWindow::refillUsers);
    // Modal, so the login window waits, and usersChanged refills the list while management is
    // still open.
    window->exec();
}

void LoginWindow::quit()
{
    // Emitted before close(), so the handler runs while this window still exists.
    emit quitRequested();
    close();
}
