#include "shell/startup.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/appcontext.h"
#include "platform/config.h"
#include "platform/files.h"
#include "platform/tabledatabase.h"
#include "users/userstore.h"

using namespace Qt::StringLiterals;

namespace Startup {

Outcome prepareFiles(AppContext &context)
{
    // Without these files the program can keep nothing, so every failure ends it.
    const auto stop = [](const QString &reason) {
        return Outcome::failure(reason + u"程序将退出。"_s);
    };
    if (const Outcome created = Files::createPrivateDirectory(context.databaseDir()); !created)
        return stop(created.error());
    Files::removeLeftovers(context.programDirectory);
    Files::removeLeftovers(context.databaseDir());

    if (!Files::fileExists(context.userStorePath()) &&
        !UserStore::createEmpty(context.database, context.userStorePath()))
        return stop(u"无法创建用户文件 %1。请检查该文件夹是否可以写入、磁盘是否已满。"_s.arg(
            QDir::toNativeSeparators(context.userStorePath())));
    if (UserStore users(context); !users.open())
        return stop(u"用户文件无法打开（%1）。"_s.arg(users.lastError()));

    if (!Files::fileExists(context.configPath())) {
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

QString defaultProgramDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

Outcome createProgramDirectory(const QString &path)
{
    if (Files::directoryExists(path))
        return Outcome::success();
    if (const QString parent = QFileInfo(path).absolutePath(); !QDir().mkpath(parent))
        return Outcome::failure(u"无法创建文件夹 %1。请检查该位置是否可以写入。"_s.arg(
            QDir::toNativeSeparators(parent)));
    return Files::createPrivateDirectory(path);
}

} // namespace Startup
