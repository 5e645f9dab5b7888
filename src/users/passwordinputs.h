#pragma once

#include <QString>

#include "users/useraccounts.h"

struct AppContext;
class QLineEdit;
class QWidget;

// The password boxes of the login, the user management and the settings window, and what each
// problem of an account call tells the user there.
namespace PasswordInputs {

// The boxes of one form (a box the form lacks is null) and its words where the forms differ.
struct Form
{
    QLineEdit *password;    // the password that proves who the user is
    QLineEdit *newPassword; // a new password and its repetition
    QLineEdit *repeated;
    QString unknownUser;
    QString wrongPassword;
    QString noNewPassword = QStringLiteral("请输入新密码！！");
};

// Shows the problem of an account call's failure in an error box, then empties and focuses the
// boxes it concerns: a wrong password empties its box and takes the focus there; a missing new
// password takes the focus to its box; differing new passwords empty both and take the focus to
// the first. True, with nothing shown, when the call succeeded.
bool accept(AppContext &context, QWidget *window, const Form &form, const Outcome &answer);

} // namespace PasswordInputs
