#include "platform/databaseintegrity.h"

#include <chrono>
#include <future>

#include "platform/sqliteconnection.h"
#include "platform/sqlitestatement.h"

using namespace Qt::StringLiterals;

namespace DatabaseIntegrity {

namespace {

// Often enough that a caller keeping a pace of its own never waits long for its turn.
constexpr std::chrono::milliseconds callbackInterval(10);

Result runCheck(sqlite3 *db)
{
    // One problem is enough to refuse the file.
    SqliteStatement statement(db, u"PRAGMA integrity_check(1)"_s);
    const int code = statement.isValid() ? statement.step() : statement.prepareCode();
    if (code == SQLITE_ROW)
        return statement.text(0) == u"ok"_s ? Result::Sound : Result::Damaged;
    return code == SQLITE_INTERRUPT ? Result::Stopped : Result::Damaged;
}

} // namespace

Result check(const QString &path, const QString &password,
             const std::function<bool()> &whileChecking)
{
    SqliteConnection connection;
    if (connection.open(path, password, false) != SQLITE_OK)
        return Result::Damaged;
    // The check runs on a thread of its own: most of it is one step inside SQLite that calls
    // nothing back, seconds long on a large file. Its connection is used by that thread alone;
    // interrupting it from here is what SQLite allows.
    std::future<Result> result =
        std::async(std::launch::async, [db = connection.get()] { return runCheck(db); });
    while (result.wait_for(callbackInterval) != std::future_status::ready) {
        if (whileChecking && !whileChecking())
            sqlite3_interrupt(connection.get());
    }
    return result.get();
}

} // namespace DatabaseIntegrity
