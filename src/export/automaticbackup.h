#pragma once

#include <QString>

#include <functional>

#include "platform/outcome.h"

struct AppContext;
class UserSession;

// The backups the program makes of the user's ledger by itself, in a folder of the user's own:
// Database/备份/<user>/<user>_2026-12-13_2130.mbk. One when the user leaves (logout or exit), at
// most one a day; one more before every restore (…_恢复前.mbk), so that the restore itself can be
// undone by restoring that one. Each is the byte copy a manual backup makes, checked as a restore
// checks a backup before it takes its name. Afterwards only the newest ones stay, as many as the
// setting says; files in the folder that the program did not name are never removed.
namespace AutomaticBackup {

inline constexpr int defaultKept = 10;
inline constexpr int mostKept = 999;

enum class Occasion
{
    Leaving,
    BeforeRestore,
};

// The folder of the user's automatic backups, with a trailing separator; it may not exist yet.
QString folder(const AppContext &context, const QString &userName);
// How many backups to keep (配置.ini, 0 … mostKept); 0: none when the user leaves.
int keptCount(const AppContext &context);
Outcome setKeptCount(const AppContext &context, int count);

// Where the backup for the occasion goes now, a name not yet taken; empty when none is due: never
// for a ledger without records, and on leaving not while the setting is 0 or once one was made
// today (by the clock of the context).
QString dueBackup(const AppContext &context, const UserSession &session, Occasion occasion);

// Writes the backup to `path` (from dueBackup()): the copy is made under a temporary name,
// checked, and only then named. Then, unless the setting is 0, the oldest of the program's backups
// beyond the kept count go; the one just written always stays. On failure nothing new is left in
// the folder. `whileChecking` is called now and then while the copy is checked.
Outcome write(const AppContext &context, const UserSession &session, const QString &path,
              const std::function<void()> &whileChecking = {});

} // namespace AutomaticBackup
