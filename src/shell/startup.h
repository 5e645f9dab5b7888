#pragma once

#include <QString>

#include "platform/outcome.h"

struct AppContext;

// The start-up work that needs no window, run each time the login window is about to open.
namespace Startup {

// Creates the Database folder, an empty user
// store and 配置.ini with its four defaults where they are missing, makes the Database folder
// private to its owner, removes what interrupted saves left behind and opens the user store.
// A failure comes back with the message for the user: the program cannot go on without them.
Outcome prepareFiles(AppContext &context);

// The program directory when no --home names one: the user's data folder
// (~/.local/share/ordanu), since an installed program cannot write beside its executable.
QString defaultProgramDirectory();

// Creates the program directory, with its parents, where it is missing. A folder made here is
// private to its owner (0700): it holds nothing but the user's books. One that exists is left
// as it is.
Outcome createProgramDirectory(const QString &path);

} // namespace Startup
