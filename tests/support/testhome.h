#pragma once

#include <QTemporaryDir>

#include "platform/appcontext.h"
#include "platform/tabledatabase.h"
#include "platform/textfiles.h"

#include "scripteddialogs.h"
#include "testdoubles.h"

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
