#pragma once

#include "platform/appcontext.h"
#include "scripteddialogs.h"
#include "platform/tabledatabase.h"
#include "testdoubles.h"
#include "platform/textfiles.h"

#include <QTemporaryDir>

// A fresh program directory and a full set of services for one test.
class TestHome
{
public:
    TestHome();
    QString path(const QString &relative = {}) const; // inside the program directory

    QTemporaryDir dir;
    TableDatabase database;
    TextFiles textFiles;
    ScriptedDialogs dialogs;
    FixedClock clock;
    RecordingSkinLayer skin;
    AppContext context;
};
