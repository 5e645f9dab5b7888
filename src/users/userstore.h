#pragma once

#include <QString>
#include <QStringList>

#include "platform/outcome.h"

struct AppContext;
class TableDatabase;

// The user store: one record per user (sequence number, 用户名, 密码), in the order the users
// were added, in the database open under the alias "system". Each operation opens the store
// when it is not open yet and leaves it open, works on it whatever database is current, and
// leaves the current one as it found it. Passwords are kept as Argon2id hashes and checked by
// verification. Nothing here shows a message: a failure carries its text.
class UserStore
{
public:
    static inline const QString alias = QStringLiteral("system");
    static inline const QString nameField = QStringLiteral("用户名");
    static inline const QString passwordField = QStringLiteral("密码");

    explicit UserStore(AppContext &context);

    // Writes an empty store to the path (the program's template for system.sdt).
    static Outcome createEmpty(TableDatabase &database, const QString &path);

    // Opens userStorePath under "system" unless that file is open already.
    Outcome open();
    // Closes the store; it opens again with the next operation.
    void close();
    // All user names in record order; none when the store cannot be opened.
    QStringList names();
    // From the first record: the first whose name equals `name` exactly becomes current. A
    // failure when there is none, or the store cannot be read.
    Outcome find(const QString &name);
    // Whether `password` is exactly the current record's password; false also when the store
    // cannot be read.
    bool passwordMatches(const QString &password);
    // Appends (count + 1, name, hash of password).
    Outcome add(const QString &name, const QString &password);
    Outcome setPassword(const QString &password);
    // Marks the current record deleted, then purges.
    Outcome deleteCurrent();

private:
    // Runs `work` with the store open and current; a failure, with the engine's text, when the
    // store cannot be opened or `work` returns false.
    template <typename Work> Outcome onStore(Work work);

    AppContext &m_context;
};
