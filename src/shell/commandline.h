#pragma once

#include <QString>
#include <QStringList>

// What the program was asked for on its command line: to start (in the folder --home names,
// or the default one), or only to print its help or version, or nothing valid.
struct CommandLine
{
    enum class Action
    {
        Start,
        ShowHelp,
        ShowVersion,
        Fail
    };

    Action action = Action::Start;
    // The absolute --home folder; empty when none was given.
    QString home;
    // What to print for ShowHelp, ShowVersion and Fail (Chinese, ending with a line break).
    QString message;

    // The arguments as the program got them, the program's own name first.
    static CommandLine parse(const QStringList &arguments);
};
