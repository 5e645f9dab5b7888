#include "startup.h"

#include "appcontext.h"
#include "config.h"
#include "files.h"
#include "tabledatabase.h"
#include "users/userstore.h"

namespace Startup {

void prepareFiles(AppContext &context)
{
    ProgramState &state = context.state;
    state.databaseDir = context.programDirectory + QStringLiteral("Database/");
    if (!Files::directoryExists(state.databaseDir))
        Files::createDirectory(state.databaseDir);

    // A failure here is reported by the store's open, which follows.
    state.userStorePath = state.databaseDir + QStringLiteral("system.sdt");
    if (!Files::fileExists(state.userStorePath))
        UserStore::createEmpty(context.database, state.userStorePath);

    state.configPath = context.programDirectory + QStringLiteral("配置.ini");
    if (!Files::fileExists(state.configPath)) {
        Config::write(context, Config::skinKey, 0);
        Config::write(context, Config::hueKey, 180);
        Config::write(context, Config::backgroundKey, 0);
        Config::write(context, Config::currentUserKey, 0);
    }
}

} // namespace Startup
