#pragma once

#include <QString>

#include "platform/outcome.h"

struct AppContext;

// The keys of 配置.ini, section "配置": whole numbers held as text.
namespace Config {

inline const QString skinKey = QStringLiteral("皮肤");
inline const QString hueKey = QStringLiteral("色调");
inline const QString backgroundKey = QStringLiteral("背景");
inline const QString currentUserKey = QStringLiteral("当前用户");
// The folders the file dialogs open in, one for each kind of file: where such a file was last
// chosen.
inline const QString spreadsheetFolderKey = QStringLiteral("表格文件夹");
inline const QString csvFolderKey = QStringLiteral("CSV文件夹");
inline const QString backupFolderKey = QStringLiteral("备份文件夹");
// How many automatic backups of a ledger are kept; 0 turns them off. Absent until first set.
inline const QString keptBackupsKey = QStringLiteral("自动备份份数");

// The key's value converted to a number and truncated toward zero; the default when absent.
// 色调 always comes back in 0–360: an angle outside it is taken modulo 360.
int read(const AppContext &context, const QString &key, int defaultValue);
Outcome write(const AppContext &context, const QString &key, int value);

// The folder remembered under a folder key, with a trailing separator, while it still exists;
// otherwise the program directory.
QString folder(const AppContext &context, const QString &key);
// Remembers the folder of the chosen file under a folder key. Nothing is said when it cannot be
// written: the dialog then only opens in the program directory next time.
void rememberFolder(const AppContext &context, const QString &key, const QString &chosenFile);

} // namespace Config
