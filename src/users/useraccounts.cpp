#include "users/useraccounts.h"

#include <memory>

#include "ledger/ledgerstore.h"
#include "ledger/userfiles.h"
#include "platform/appcontext.h"
#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/tabledatabase.h"
#include "users/username.h"
#include "users/userstore.h"

using namespace Qt::StringLiterals;

namespace {

const QString loggedInElsewhere = u"该用户已经在另一个窗口中登录。"_s;

} // namespace

UserAccounts::UserAccounts(AppContext &context) : m_context(context) {}

bool UserAccounts::exists(const QString &name)
{
    return UserStore(m_context).find(name);
}

UserAccounts::Answer UserAccounts::check(const QString &name, const QString &password)
{
    UserStore store(m_context);
    if (!store.find(name))
        return {Problem::UnknownUser, {}};
    if (!store.passwordMatches(password))
        return {Problem::WrongPassword, {}};
    return {};
}

UserAccounts::Answer UserAccounts::checkNewPassword(const QString &newPassword,
                                                    const QString &repeated)
{
    if (newPassword.isEmpty())
        return {Problem::NoNewPassword, {}};
    if (repeated != newPassword)
        return {Problem::PasswordsDiffer, {}};
    return {};
}

UserAccounts::Login UserAccounts::logIn(const QString &name, const QString &password)
{
    if (Answer checked = check(name, password); !checked)
        return {checked, {}};
    // The name becomes part of file names; one put into the store by hand may not be usable.
    if (const QString problem = userNameProblem(name); !problem.isEmpty())
        return {{Problem::UnusableName, problem}, {}};
    const QString databaseDir = m_context.databaseDir();
    auto lock = std::make_shared<FileLock>(UserFiles::of(databaseDir, name).lock);
    switch (lock->tryLock(FileLock::Kind::Exclusive)) {
    case FileLock::Result::Taken:
        break;
    case FileLock::Result::HeldElsewhere:
        return {{Problem::LoggedInElsewhere, loggedInElsewhere}, {}};
    case FileLock::Result::Failed:
        return {{Problem::Failed, lock->error()}, {}};
    }
    return {{}, UserSession(databaseDir, name, std::move(lock))};
}

UserAccounts::Answer UserAccounts::changePassword(const QString &name, const QString &oldPassword,
                                                  const QString &newPassword,
                                                  const QString &repeated)
{
    if (Answer checked = check(name, oldPassword); !checked)
        return checked;
    if (Answer typed = checkNewPassword(newPassword, repeated); !typed)
        return typed;
    UserStore store(m_context);
    if (!store.find(name) || !store.setPassword(newPassword))
        return {Problem::Failed, store.lastError()};
    return {};
}

UserAccounts::Change UserAccounts::add(const QString &name, const QString &password)
{
    UserStore store(m_context);
    if (!store.add(name, password))
        return {false, store.lastError()};
    TableDatabase &database = m_context.database;
    const QString ledger = UserFiles::of(m_context.databaseDir(), name).ledger;
    if (!LedgerStore::createFile(database, ledger, name))
        return {true, database.lastError()};
    return {true, {}};
}

UserAccounts::Change UserAccounts::remove(const QString &name)
{
    const bool namesFiles = userNameProblem(name).isEmpty();
    const UserFiles files = UserFiles::of(m_context.databaseDir(), name);
    // Held until the files are gone, so that nobody logs in as the user meanwhile.
    FileLock lock(files.lock);
    if (namesFiles && lock.tryLock(FileLock::Kind::Exclusive) == FileLock::Result::HeldElsewhere)
        return {false, u"该用户已经在另一个窗口中登录，不能删除。"_s};
    UserStore store(m_context);
    if (!store.find(name) || !store.deleteCurrent())
        return {false, store.lastError()};
    if (!namesFiles)
        return {true, {}};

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
    Files::remove(files.lock);
    return {true, {}};
}
