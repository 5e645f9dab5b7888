#include "shell/startup.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/appcontext.h"
#include "platform/config.h"
#include "platform/files.h"
#include "platform/privatefolder.h"
#include "platform/tabledatabase.h"
#include "users/userstore.h"

using namespace Qt::StringLiterals;

Startup::Startup(AppContext &context) : m_context(context), m_running(context.databaseDir()) {}

Outcome Startup::prepareFiles()
{
    // Without these files the program can keep nothing, so every failure ends it.
    const auto stop = [](const QString &reason) {
        return Outcome::failure(reason + u"程序将退出。"_s);
    };
    if (const Outcome created = Files::createPrivateDirectory(m_context.databaseDir()); !created)
        return stop(created.error());
    // Alone when nobody else holds the lock even shared. Between the two locks this program
    // holds none, which is safe: it saves nothing before holding the shared one.
    if (m_running.tryLock(FileLock::Kind::Exclusive) == FileLock::Result::Taken) {
        Files::removeLeftovers(m_context.programDirectory);
        Files::removeLeftovers(m_context.databaseDir());
    }
    // Where the system keeps no locks, nothing is removed and the program runs on all the same.
    m_running.lock(FileLock::Kind::Shared);
    // Each private folder names the process that made it: only those whose process is gone go.
    PrivateFolder::removeLeftovers();

    if (!Files::fileExists(m_context.userStorePath()) &&
        !UserStore::createEmpty(m_context.database, m_context.userStorePath()))
        return stop(u"无法创建用户文件 %1。请检查该文件夹是否可以写入、磁盘是否已满。"_s.arg(
            QDir::toNativeSeparators(m_context.userStorePath())));
    if (const Outcome opened = UserStore(m_context).open(); !opened)
        return stop(u"用户文件无法打开（%1）。"_s.arg(opened.error()));

    if (!Files::fileExists(m_context.configPath())) {
        for (const auto &[key, value] : {std::pair{Config::skinKey, 0},
                                         {Config::hueKey, 180},
                                         {Config::backgroundKey, 0},
                                         {Config::currentUserKey, 0}}) {
            if (const Outcome written = Config::write(m_context, key, value); !written)
                return stop(written.error());
        }
    }
    return Outcome::success();
}

QString Startup::defaultProgramDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

Outcome Startup::createProgramDirectory(const QString &path)
{
    if (Files::directoryExists(path))
        return Outcome::success();
    if (const QString parent = QFileInfo(path).absolutePath(); !QDir().mkpath(parent))
        return Outcome::failure(u"无法创建文件夹 %1。请检查该位置是否可以写入。"_s.arg(
            QDir::toNativeSeparators(parent)));
    return Files::createPrivateDirectory(path);
}
