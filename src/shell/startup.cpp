#include "startup.h"

#include "appcontext.h"
#include "config.h"
#include "files.h"
#include "tabledatabase.h"
#include "users/userstore.h"

namespace Startup {

void prepareFiles(AppContext &context)
{
    if (!Files::directoryExists(context.databaseDir()))
        Files::createDirectory(context.databaseDir());

    // A failure here is reported by the store's open, which follows.
    if (!Files::fileExists(context.userStorePath()))
        UserStore::createEmpty(context.database, context.userStorePath());

    if (!Files::fileExists(context.configPath())) {
        Config::write(context, Config::skinKey, 0);
        Config::write(context, Config::hueKey, 180);
        Config::write(context, Config::backgroundKey, 0);
        Config::write(context, Config::currentUserKey, 0);
    }
}

} // namespace Startup
