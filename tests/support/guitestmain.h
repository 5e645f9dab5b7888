#pragma once

#include <QApplication>
#include <QTest>

#include "platform/widgets/uisetup.h"

// Like QTEST_MAIN, with the fonts, password mask and Chinese texts of the program itself,
// so that widgets measure and read as they do for the user.
#define ORDANU_GUI_TEST_MAIN(TestClass)                                                            \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        setUpUserInterface(app);                                                                   \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
