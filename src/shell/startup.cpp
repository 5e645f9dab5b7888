#include "startup.h"

#include <QDir>

#include "appcontext.h"
#include "config.h"
#include "files.h"
#include "tabledatabase.h"
#include "users/userstore.h"

using namespace Qt::StringLiterals;

namespace Startup {

Outcome prepareFiles(AppContext &context)
{
    // Without these files the program can keep nothing, so every failure ends it.
    const auto stop = [](const QString &reason) {
        return Outcome::failure(reason + u"程序将退出。"_s);
    };
    ProgramState &state = context.state;
    state.databaseDir = context.programDirectory + u"Database/"_s;
    if (const Outcome created = Files::createPrivateDirectory(state.databaseDir); !created)
        return stop(created.error());
    Files::removeLeftovers(context.programDirectory);
    Files::removeLeftovers(state.databaseDir);

    state.userStorePath = state.databaseDir + u"system.sdt"_s;
    if (!Files::fileExists(state.userStorePath) &&
        !UserStore::createEmpty(context.database, state.userStorePath))
        return stop(u"无法创建用户文件 %1。请检查该文件夹是否可以写入、磁盘是否已满。"_s.arg(
            QDir::toNativeSeparators(state.userStorePath)));
    if (UserStore users(context); !users.open())
        return stop(u"用户文件无法打开（%1）。"_s.arg(users.lastError()));

    state.configPath = context.programDirectory + u"配置.ini"_s;
    if (!Files::fileExists(state.configPath)) {
        for (const auto &[key, value] : {std::pair{Config::skinKey, 0},
                                         {Config::hueKey, 180},
                                         {Config::backgroundKey, 0},
                                         {Config::currentUserKey, 0}}) {
            if (const Outcome written = Config::write(context, key, value); !written)
                return stop(written.error());
        }
    }
    return Outcome::success();
}

} // namespace Startup
