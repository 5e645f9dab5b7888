#pragma once

#include <QString>

struct AppContext;

// The program's users as the user management window changes them: the records of the user
// store and the files each user owns in the Database folder. The store must be open (the
// window opens it) and is the current database again after every call. Nothing here shows a
// message: the window checks what was typed, calls these and shows the texts they return.
class UserAccounts
{
public:
    enum class Check
    {
        Passed,
        UnknownUser,
        WrongPassword,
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
    // Whether the user is stored with exactly this password.
    Check check(const QString &name, const QString &password);

    // Stores the user, then writes an empty ledger under the user's password.
    Change add(const QString &name, const QString &password);
    // The failure's text, or empty when the password was changed.
    QString changePassword(const QString &name, const QString &password);
    // Removes the user's record, then the ledger and both item lists. A name that cannot be a
    // file name (put into the store by hand) names no files: only its record goes.
    Change remove(const QString &name);

private:
    AppContext &m_context;
};
