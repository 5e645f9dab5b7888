/*
 * Carries out user account changes over UserStore and the per-user files named by UserFiles,
 * turning each failure into an Outcome with a Problem code. check and checkNewPassword are the
 * validation steps the other calls reuse. logIn adds a name check and an exclusive file lock that
 * the returned UserSession keeps. add and remove pair the store record with the user's ledger,
 * item lists and lock file, and report PartlyDone when the record changed but a file step did not.
 */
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

bool UserAccounts::usersChanged(const Outcome &change)
{
    // Success and PartlyDone both mean the record was added or removed; for example, a remove that
    // deleted the record but not the ledger still changed the list.
    return change || change.code<Problem>() == Problem::PartlyDone;
}

UserAccounts::UserAccounts(AppContext &context) : m_context(context) {}

bool UserAccounts::exists(const QString &name)
{
    return bool(UserStore(m_context).find(name));
}

Outcome UserAccounts::check(const QString &name, const QString &password)
{
    UserStore store(m_context);
    if (!store.find(name))
        return Outcome::failure(Problem::UnknownUser);
    if (!store.passwordMatches(password))
        return Outcome::failure(Problem::WrongPassword);
    return Outcome::success();
}

Outcome UserAccounts::checkNewPassword(const QString &newPassword, const QString &repeated)
{
    if (newPassword.isEmpty())
        return Outcome::failure(Problem::NoNewPassword);
    if (repeated != newPassword)
        return Outcome::failure(Problem::PasswordsDiffer);
    return Outcome::success();
}

Result<UserSession> UserAccounts::logIn(const QString &name, const QString &password)
{
    // check comes first, so an unknown user or a wrong password is reported before any name or
    // lock problem, in the order of Problem.
    if (const Outcome checked = check(name, password); !checked)
        return Result<UserSession>::failure(checked);
    // The name becomes part of file names; one put into the store by hand may not be usable.
    if (const QString problem = userNameProblem(name); !problem.isEmpty())
        return Result<UserSession>::failure(Outcome::failure(Problem::UnusableName, problem));
    const QString databaseDir = m_context.databaseDir();
    // Held through a shared pointer so that every copy of the returned session shares this one
    // lock object.
    auto lock = std::make_shared<FileLock>(UserFiles::of(databaseDir, name).lock);
    switch (lock->tryLock(FileLock::Kind::Exclusive)) {
    case FileLock::Result::Taken:
        break;
    case FileLock::Result::HeldElsewhere:
        return Result<UserSession>::failure(
            Outcome::failure(Problem::LoggedInElsewhere, loggedInElsewhere));
    case FileLock::Result::Failed:
        return Result<UserSession>::failure(Outcome::failure(Problem::Failed, lock->error()));
    }
    return UserSession(databaseDir, name, std::move(lock));
}

Outcome UserAccounts::changePassword(const QString &name, const QString &oldPassword,
                                     const QString &newPassword, const QString &repeated)
{
    if (Outcome checked = check(name, oldPassword); !checked)
        return checked;
    if (Outcome typed = checkNewPassword(newPassword, repeated); !typed)
        return typed;
    UserStore store(m_context);
    // setPassword writes to the current record, so the user is found again here to make that
    // record current.
    Outcome stored = store.find(name);
    if (stored)
        stored = store.setPassword(newPassword);
    if (!stored)
        return Outcome::failure(Problem::Failed, stored.error());
    return stored;
}

Outcome UserAccounts::add(const QString &name, const QString &password)
{
    // The record goes in first; if writing the ledger fails afterwards the record stays, which is
    // why that failure is PartlyDone rather than Failed.
    if (const Outcome added = UserStore(m_context).add(name, password); !added)
        return Outcome::failure(Problem::Failed, added.error());
    const QString ledger = UserFiles::of(m_context.databaseDir(), name).ledger;
    if (const Outcome created = LedgerStore::createFile(m_context.database, ledger, name); !created)
        return Outcome::failure(Problem::PartlyDone, created.error());
    return Outcome::success();
}

Outcome UserAccounts::remove(const QString &name)
{
    // An unusable name names no files, so no lock is taken and no file is touched; only the record
    // is deleted.
    const bool namesFiles = userNameProblem(name).isEmpty();
    const UserFiles files = UserFiles::of(m_context.databaseDir(), name);
    // Held until the files are gone, so that nobody logs in as the user meanwhile.
    FileLock lock(files.lock);
    // Only HeldElsewhere stops the removal; a Taken or Failed result lets it go on.
    if (namesFiles && lock.tryLock(FileLock::Kind::Exclusive) == FileLock::Result::HeldElsewhere)
        return Outcome::failure(Problem::LoggedInElsewhere,
                                u"该用户已经在另一个窗口中登录，不能删除。"_s);
    UserStore store(m_context);
    Outcome removed = store.find(name);
    if (removed)
        removed = store.deleteCurrent();
    if (!removed)
        return Outcome::failure(Problem::Failed, removed.error());
    if (!namesFiles)
        return Outcome::success();

    // A ledger that is already gone needs no removing. One that stays keeps the item lists
    // with it, so that the user's data stays together.
    if (Files::fileExists(files.ledger) && !Files::remove(files.ledger))
        return Outcome::failure(Problem::PartlyDone,
                                QStringLiteral("该用户已删除，但其账本文件无法删除！"));
    // Lists left behind would come back to a later user of the same name.
    bool listsRemoved = true;
    for (const QString &list : {files.incomeItems, files.expenseItems})
        listsRemoved = (!Files::fileExists(list) || Files::remove(list)) && listsRemoved;
    if (!listsRemoved)
        return Outcome::failure(Problem::PartlyDone,
                                QStringLiteral("该用户已删除，但其项目列表文件无法删除！"));
    // The lock file goes last, after the data files, and its result is not checked.
    Files::remove(files.lock);
    return Outcome::success();
}
