#pragma once

#include "platform/outcome.h"

struct AppContext;

// The start-up work that needs no window, run each time the login window is about to open.
namespace Startup {

// Creates the Database folder, an empty user
// store and 配置.ini with its four defaults where they are missing, makes the Database folder
// private to its owner, removes what interrupted saves left behind and opens the user store.
// A failure comes back with the message for the user: the program cannot go on without them.
Outcome prepareFiles(AppContext &context);

} // namespace Startup
