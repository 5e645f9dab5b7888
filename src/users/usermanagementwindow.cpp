/*
 * Runs the three tabs of the user management dialog: confirm picks the action by the front tab,
 * and each action checks its boxes, calls UserAccounts and lets PasswordInputs word password
 * problems. An add or delete that changed the store emits usersChanged and closes the window, even
 * when a file step failed after the record changed. A changed password just closes it.
 */
#include "users/usermanagementwindow.h"

#include "platform/appcontext.h"
#include "platform/dialogs.h"
#include "platform/widgets/uisetup.h"
#include "ui_usermanagementwindow.h"
#include "users/passwordinputs.h"
#include "users/useraccounts.h"
#include "users/userlists.h"
#include "users/username.h"
#include "users/userstore.h"
#include "ui_usermanagementwindow.h"

UserManagementWindow::UserManagementWindow(AppContext &context, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::UserManagementWindow>()), m_context(context)
{
    m_ui->setupUi(this);
    // The window deletes itself when closed, so the opener must not keep a pointer to it past
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(336 - frameWidth, 276 - frameHeight);

    connect(m_ui->按钮_确定, &QPushButton::clicked, this, &UserManagementWindow::confirm);
    connect(m_ui->按钮_取消, &QPushButton::clicked, this, &UserManagementWindow::close);

    // If the store cannot be opened the error is shown and both user lists stay empty, but the
    // window still opens.
    if (const Outcome opened = UserStore(m_context).open(); !opened) {
        showError(opened.error());
        return;
    }
    listUsersForManagement(m_context, m_ui->组合框_修_用户, this);
    listUsersForManagement(m_context, m_ui->组合框_删_用户, this);
}

UserManagementWindow::~UserManagementWindow() = default;

void UserManagementWindow::confirm()
{
    switch (m_ui->选择夹1->currentIndex()) {
    case 0:
        addUser();
        break;
    case 1:
        changePassword();
        break;
    case 2:
        deleteUser();
        break;
    default:
        break;
    }
}

void UserManagementWindow::addUser()
{
    QLineEdit *nameBox = m_ui->编辑框_新_用户;
    QLineEdit *password = m_ui->编辑框_新_密1;
    QLineEdit *repeated = m_ui->编辑框_新_密2;
    const QString name = nameBox->text();

    if (name.isEmpty()) {
        showError(QStringLiteral("请输入新增加的用户名！"));
        nameBox->setFocus();
        return;
    }
    // The name becomes part of file names in the Database folder.
    if (const QString problem = userNameProblem(name); !problem.isEmpty()) {
        showError(problem);
        nameBox->setFocus();
        return;
    }
    // The new user's password goes through checkNewPassword only, so this form has no password
    // box, and an empty one is worded as 请输入密码！！ instead of the default.
    const PasswordInputs::Form form{nullptr, password, repeated,
                                    {},      {},       QStringLiteral("请输入密码！！")};
    if (!PasswordInputs::accept(m_context, this, form,
                                UserAccounts::checkNewPassword(password->text(), repeated->text())))
        return;
    UserAccounts accounts(m_context);
    // Checked before add, since UserStore::add appends without looking for a record of the same
    // name.
    if (accounts.exists(name)) {
        showError(QStringLiteral("存在相同的用户名！！请重新输入！！"));
        nameBox->clear();
        password->clear();
        repeated->clear();
        nameBox->setFocus();
        return;
    }
    const Outcome added = accounts.add(name, password->text());
    if (!added)
        showError(added.error());
    // PartlyDone has already shown its error above but still announces the change, since the
    // record was stored; Failed stops here and keeps the window open.
    if (!UserAccounts::usersChanged(added))
        return;
    if (added)
        m_context.dialogs.message(this, QStringLiteral("用户名和密码创建成功！"),
                                  Dialogs::Icon::Information);
    emit usersChanged();
    close();
}

void UserManagementWindow::changePassword()
{
    QComboBox *users = m_ui->组合框_修_用户;
    QLineEdit *oldPassword = m_ui->编辑框_修_旧密码;
    QLineEdit *newPassword = m_ui->编辑框_修_新密码1;
    QLineEdit *repeated = m_ui->编辑框_修_新密码2;

    // Index -1 is the state the lists are filled in, so it means nothing has been chosen yet.
    if (users->currentIndex() < 0) {
        showError(QStringLiteral("请选择需要修改的用户！"));
        users->setFocus();
        return;
    }
    // changePassword checks the old password, then the new pair, then stores it; each of its
    // problems goes through the form below, which resets the matching boxes.
    const Outcome changed = UserAccounts(m_context).changePassword(
        users->currentText(), oldPassword->text(), newPassword->text(), repeated->text());
    const PasswordInputs::Form form{oldPassword, newPassword, repeated,
                                    QStringLiteral("找不到该用户名！！"),
                                    QStringLiteral("原始密码验证失败！！")};
    if (!PasswordInputs::accept(m_context, this, form, changed))
        return;
    m_context.dialogs.message(this, QStringLiteral("密码修改成功！"), Dialogs::Icon::Information);
    close();
}

void UserManagementWindow::deleteUser()
{
    QComboBox *users = m_ui->组合框_删_用户;
    QLineEdit *password = m_ui->编辑框_删_密;

    if (users->currentIndex() < 0) {
        showError(QStringLiteral("请选择需要删除的用户！"));
        users->setFocus();
        return;
    }
    const QString name = users->currentText();
    UserAccounts accounts(m_context);
    const PasswordInputs::Form form{password, nullptr, nullptr, QStringLiteral("找不到该用户！！"),
                                    QStringLiteral("原始密码验证失败！！")};
    // The password is checked before the confirm question, so a wrong one is reported without
    // asking.
    if (!PasswordInputs::accept(m_context, this, form, accounts.check(name, password->text())))
        return;
    if (m_context.dialogs.message(this, QStringLiteral("删除用户将丢失所有数据！！确认删除吗？"),
                                  Dialogs::Icon::Question,
                                  Dialogs::Buttons::OkCancel) != Dialogs::Answer::Ok)
        return;
    // remove takes the user's lock first; a user logged in elsewhere gives LoggedInElsewhere and
    // nothing is deleted.
    const Outcome removed = accounts.remove(name);
    if (!removed)
        showError(removed.error());
    if (!UserAccounts::usersChanged(removed))
        return;
    if (removed)
        m_context.dialogs.message(this, QStringLiteral("该用户已被成功删除！"),
                                  Dialogs::Icon::Warning);
    emit usersChanged();
    close();
}

void UserManagementWindow::showError(const QString &text)
{
    m_context.dialogs.message(this, text, Dialogs::Icon::Error);
}
