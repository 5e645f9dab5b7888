#include "users/useraccounts.h"

#include "ledger/ledgerstore.h"
#include "ledger/userfiles.h"
#include "platform/appcontext.h"
#include "platform/files.h"
#include "platform/tabledatabase.h"
#include "users/username.h"
#include "users/userstore.h"

UserAccounts::UserAccounts(AppContext &context) : m_context(context) {}

bool UserAccounts::exists(const QString &name)
{
    return UserStore(m_context).find(name);
}

UserAccounts::Check UserAccounts::check(const QString &name, const QString &password)
{
    UserStore store(m_context);
    if (!store.find(name))
        return Check::UnknownUser;
    return store.passwordMatches(password) ? Check::Passed : Check::WrongPassword;
}

UserAccounts::Change UserAccounts::add(const QString &name, const QString &password)
{
    UserStore store(m_context);
    if (!store.add(name, password))
        return {false, store.lastError()};
    TableDatabase &database = m_context.database;
    const QString ledger = UserFiles::of(m_context.databaseDir(), name).ledger;
    const bool created = LedgerStore::createFile(database, ledger, name);
    const QString error = created ? QString() : database.lastError();
    // Creating the ledger opened and closed a database of its own; the store works on.
    database.makeCurrent(UserStore::alias);
    return {true, error};
}

QString UserAccounts::changePassword(const QString &name, const QString &password)
{
    UserStore store(m_context);
    if (!store.find(name) || !store.setPassword(password))
        return store.lastError();
    return {};
}

UserAccounts::Change UserAccounts::remove(const QString &name)
{
    UserStore store(m_context);
    if (!store.find(name) || !store.deleteCurrent())
        return {false, store.lastError()};
    if (!userNameProblem(name).isEmpty())
        return {true, {}};

    const UserFiles files = UserFiles::of(m_context.databaseDir(), name);
    // A ledger that is already gone needs no removing. One that stays keeps the item lists
    // with it, so that the user's data stays together.
    if (Files::fileExists(files.ledger) && !Files::remove(files.ledger))
        return {true, QStringLiteral("该用户已删除，但其账本文件无法删除！")};
    // Lists left behind would come back to a later user of the same name.
    bool listsRemoved = true;
    for (const QString &list : {files.incomeItems, files.expenseItems})
        listsRemoved = (!Files::fileExists(list) || Files::remove(list)) && listsRemoved;
    if (!listsRemoved)
        return {true, QStringLiteral("该用户已删除，但其项目列表文件无法删除！")};
    return {true, {}};
}
