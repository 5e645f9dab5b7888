#pragma once

#include <QString>

#include "ledger/usersession.h"
#include "platform/outcome.h"

struct AppContext;

// The program's users as the login, the user management and the settings window change them:
// the records of the user store and the files each user owns in the Database folder. Each call
// reaches the store itself. Nothing here shows a message: a failure carries its Problem as code
// and, where the problem has its own words (UnusableName, LoggedInElsewhere, PartlyDone,
// Failed), the text for the user; the windows word the others (PasswordInputs).
class UserAccounts
{
public:
    // What stopped a call, in the order the calls check them.
    enum class Problem
    {
        None,
        UnknownUser,
        WrongPassword,
        UnusableName,      // a name put into the store by hand that cannot name files
        LoggedInElsewhere, // another program holds the user's lock
        NoNewPassword,
        PasswordsDiffer,
        PartlyDone, // the store holds other names now, but a file failed: the text says which
        Failed,     // the store or a file failed, with nothing changed: the text says why
    };

    // Whether the store holds other names after an add() or a remove() that came to this.
    static bool usersChanged(const Outcome &change);

    explicit UserAccounts(AppContext &context);

    bool exists(const QString &name);
    // Whether the user is stored with exactly this password: UnknownUser, WrongPassword or
    // success.
    Outcome check(const QString &name, const QString &password);

    // A new password and its repetition as typed: NoNewPassword, PasswordsDiffer or success.
    static Outcome checkNewPassword(const QString &newPassword, const QString &repeated);
    // Checks the password and the name, then takes the user's lock. The session holds it: the
    // user is then logged in here until the session and all its copies are gone.
    Result<UserSession> logIn(const QString &name, const QString &password);
    // Checks the old password, then the new one and its repetition, then stores the new one.
    Outcome changePassword(const QString &name, const QString &oldPassword,
                           const QString &newPassword, const QString &repeated);
    // Stores the user, then writes an empty ledger under the user's password.
    Outcome add(const QString &name, const QString &password);
    // Removes the user's record, then the ledger and both item lists. A name that cannot be a
    // file name (put into the store by hand) names no files: only its record goes.
    Outcome remove(const QString &name);

private:
    AppContext &m_context;
};
