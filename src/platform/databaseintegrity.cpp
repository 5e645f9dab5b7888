#include "platform/databaseintegrity.h"

#include "platform/sqliteconnection.h"
#include "platform/sqlitestatement.h"

using namespace Qt::StringLiterals;

namespace DatabaseIntegrity {

namespace {

// Virtual machine steps between calls of the callback: a few milliseconds of checking.
constexpr int stepsBetweenCalls = 100000;

int askToGoOn(void *callback)
{
    return (*static_cast<std::function<bool()> *>(callback))() ? 0 : 1;
}

} // namespace

Result check(const QString &path, const QString &password,
             const std::function<bool()> &whileChecking)
{
    SqliteConnection connection;
    if (connection.open(path, password, false) != SQLITE_OK)
        return Result::Damaged;
    std::function<bool()> callback = whileChecking;
    if (callback)
        sqlite3_progress_handler(connection.get(), stepsBetweenCalls, askToGoOn, &callback);
    // One problem is enough to refuse the file.
    SqliteStatement statement(connection.get(), u"PRAGMA integrity_check(1)"_s);
    if (!statement.isValid())
        return statement.prepareCode() == SQLITE_INTERRUPT ? Result::Stopped : Result::Damaged;
    const int code = statement.step();
    if (code == SQLITE_ROW)
        return statement.text(0) == u"ok"_s ? Result::Sound : Result::Damaged;
    return code == SQLITE_INTERRUPT ? Result::Stopped : Result::Damaged;
}

} // namespace DatabaseIntegrity
