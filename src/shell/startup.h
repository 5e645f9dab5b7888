#pragma once

#include <QString>

#include "platform/filelock.h"
#include "platform/outcome.h"

struct AppContext;

// The start-up work that needs no window, run each time the login window is about to open. One
// object per program run: from the first prepareFiles() on it holds a shared lock on the
// Database folder, which tells a program started later in the same folder that this one runs.
class Startup
{
public:
    explicit Startup(AppContext &context);

    // Creates the Database folder, an empty user store and 配置.ini with its four defaults where
    // they are missing, makes the Database folder private to its owner, removes what interrupted
    // saves left behind and opens the user store. A failure comes back with the message for the
    // user: the program cannot go on without them.
    //
    // A file being saved belongs to a running program, so what interrupted saves left is removed
    // only when no other program holds the Database folder's lock: its writer is gone for sure.
    // Otherwise it waits for the next start made alone.
    Outcome prepareFiles();

    // The program directory when no --home names one: the user's data folder
    // (~/.local/share/ordanu), since an installed program cannot write beside its executable.
    static QString defaultProgramDirectory();
    // Creates the program directory, with its parents, where it is missing. A folder made here
    // is private to its owner (0700): it holds nothing but the user's books. One that exists is
    // left as it is.
    static Outcome createProgramDirectory(const QString &path);

private:
    AppContext &m_context;
    FileLock m_running;
};
