#pragma once

#include <QString>
#include <QStringList>

struct AppContext;
class TableDatabase;

// The user store: one record per user (sequence number, 用户名, 密码), in the order the users
// were added, in the database open under the alias "system". Passwords are kept as Argon2id
// hashes and checked by verification. Nothing here shows a message: failures leave their text
// in lastError().
class UserStore
{
public:
    static inline const QString alias = QStringLiteral("system");
    static inline const QString nameField = QStringLiteral("用户名");
    static inline const QString passwordField = QStringLiteral("密码");

    explicit UserStore(AppContext &context);

    // Writes an empty store to the path (the program's template for system.sdt).
    static bool createEmpty(TableDatabase &database, const QString &path);

    // Opens userStorePath under "system" unless that file is open already, then makes it current.
    bool open();
    // All user names in record order (the store must be open and current).
    QStringList names() const;
    // From the first record: the first whose name equals `name` exactly becomes current.
    bool find(const QString &name);
    // Whether `password` is exactly the current record's password.
    bool passwordMatches(const QString &password) const;
    // Appends (count + 1, name, hash of password).
    bool add(const QString &name, const QString &password);
    bool setPassword(const QString &password);
    // Marks the current record deleted, then purges.
    bool deleteCurrent();

    QString lastError() const;

private:
    AppContext &m_context;
    // Set when the last operation failed to hash the password; the engine keeps the text of
    // every other failure.
    QString m_hashError;
};
