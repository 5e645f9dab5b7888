#include "users/passwordinputs.h"

#include <QLineEdit>

#include "platform/appcontext.h"
#include "platform/dialogs.h"

namespace PasswordInputs {

bool accept(AppContext &context, QWidget *window, const Form &form,
            const UserAccounts::Answer &answer)
{
    using Problem = UserAccounts::Problem;
    const auto show = [&](const QString &text) {
        context.dialogs.message(window, text, Dialogs::Icon::Error);
    };
    switch (answer.problem) {
    case Problem::None:
        return true;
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
    case Problem::UnusableName:
    case Problem::LoggedInElsewhere:
    case Problem::Failed:
        show(answer.text);
        break;
    }
    return false;
}

} // namespace PasswordInputs
