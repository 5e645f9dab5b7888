#pragma once

#include <QString>

class Clock;
class Dialogs;
class SkinLayer;
class TableDatabase;
class TextFiles;

// The paths and the user name every module reads; each is set by the step that owns it.
struct ProgramState
{
    QString databaseDir;   // program directory + "Database/"
    QString userStorePath; // databaseDir + "system.sdt"
    QString configPath;    // program directory + "配置.ini"
    QString currentUserName;
    QString expenseItemsPath; // databaseDir + user + "_支出项目.txt"
    QString incomeItemsPath;  // databaseDir + user + "_收入项目.txt"
    QString ledgerPath;       // databaseDir + user + ".men"
    bool exitConfirmed = false;
};

// Modes that an opener hands to the window it opens; the window resets its tag when destroyed.
struct WindowTags
{
    QString addRecord;
    QString expenseEditor;
    QString incomeEditor;
    QString modifyRecord;
    QString statistics;
};

// The services and shared state a window or behaviour works with. One per program run
// (or per test); passed by reference, never reached through a global.
struct AppContext
{
    TableDatabase &database;
    TextFiles &textFiles;
    Dialogs &dialogs;
    Clock &clock;
    SkinLayer &skin;
    QString programDirectory; // with exactly one trailing separator
    ProgramState state;
    WindowTags tags;
};
