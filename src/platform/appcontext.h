#pragma once

#include <QString>

class Clock;
class Dialogs;
class SkinLayer;
class TableDatabase;
class TextFiles;

// The services a window or behaviour works with, and where the program keeps its files. One
// per program run (or per test); passed by reference, never reached through a global. Who is
// logged in is not here: the login makes a session for that.
struct AppContext
{
    TableDatabase &database;
    TextFiles &textFiles;
    Dialogs &dialogs;
    Clock &clock;
    SkinLayer &skin;
    QString programDirectory; // with exactly one trailing separator

    QString databaseDir() const { return programDirectory + QStringLiteral("Database/"); }
    QString userStorePath() const { return databaseDir() + QStringLiteral("system.sdt"); }
    QString configPath() const { return programDirectory + QStringLiteral("配置.ini"); }
};
