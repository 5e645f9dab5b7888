#pragma once

#include <QString>

#include "ledger/usersession.h"

struct AppContext;

// The program's users as the login, the user management and the settings window change them:
// the records of the user store and the files each user owns in the Database folder. Each call
// reaches the store itself. Nothing here shows a message: the windows show what the calls
// return (PasswordInputs words the problems).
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
        Failed, // the store or a file failed: the text says why
    };

    // The problem, and beside it the text for the user where the problem has its own words
    // (UnusableName, LoggedInElsewhere, Failed); empty for the others.
    struct Answer
    {
        Problem problem = Problem::None;
        QString text;
        explicit operator bool() const { return problem == Problem::None; }
    };

    struct Login
    {
        Answer answer;
        // The user's session, holding the user's lock; only when the answer has no problem.
        UserSession session;
    };

    // What a change did: whether the store holds other names now, and the text for the user
    // when something failed (empty when everything was done).
    struct Change
    {
        bool usersChanged = false;
        QString error;
    };

    explicit UserAccounts(AppContext &context);

    bool exists(const QString &name);
    // Whether the user is stored with exactly this password: UnknownUser, WrongPassword or none.
    Answer check(const QString &name, const QString &password);

    // A new password and its repetition as typed: NoNewPassword, PasswordsDiffer or none.
    static Answer checkNewPassword(const QString &newPassword, const QString &repeated);
    // Checks the password and the name, then takes the user's lock (the user is then logged in
    // here until the session and all its copies are gone).
    Login logIn(const QString &name, const QString &password);
    // Checks the old password, then the new one and its repetition, then stores the new one.
    Answer changePassword(const QString &name, const QString &oldPassword,
                          const QString &newPassword, const QString &repeated);
    // Stores the user, then writes an empty ledger under the user's password.
    Change add(const QString &name, const QString &password);
    // Removes the user's record, then the ledger and both item lists. A name that cannot be a
    // file name (put into the store by hand) names no files: only its record goes.
    Change remove(const QString &name);

private:
    AppContext &m_context;
};
