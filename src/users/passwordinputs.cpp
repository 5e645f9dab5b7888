/*
 * Turns the Outcome of a UserAccounts call into an error box and resets the boxes of one password
 * form, returning whether the caller may go on.
 */
#include "users/passwordinputs.h"

#include <QLineEdit>

#include "platform/appcontext.h"
#include "platform/dialogs.h"

namespace PasswordInputs {

bool accept(AppContext &context, QWidget *window, const Form &form, const Outcome &answer)
{
    if (answer)
        return true;
    using Problem = UserAccounts::Problem;
    const auto show = [&](const QString &text) {
        context.dialogs.message(window, text, Dialogs::Icon::Error);
    };
    // Each case uses the boxes it names, so a caller must pass non-null boxes for every problem
    // its call can yield.
    switch (answer.code<Problem>()) {
    case Problem::UnknownUser:
        show(form.unknownUser);
        break;
    case Problem::WrongPassword:
        show(form.wrongPassword);
        form.password->clear();
        form.password->setFocus();
        break;
    case Problem::NoNewPassword:
        show(form.noNewPassword);
        form.newPassword->setFocus();
        break;
    case Problem::PasswordsDiffer:
        show(QStringLiteral("两次密码输入不一致！请重新输入！！"));
        form.newPassword->clear();
        form.repeated->clear();
        form.newPassword->setFocus();
        break;
    // For these problems the outcome's own error text is shown, since the form has no words of its
    // own for them.
    case Problem::None:
    case Problem::UnusableName:
    case Problem::LoggedInElsewhere:
    case Problem::PartlyDone:
    case Problem::Failed:
        show(answer.error());
        break;
    }
    return false;
}

} // namespace PasswordInputs
