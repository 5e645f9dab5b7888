#pragma once

#include <QString>
#include <QWidget>

// A control of a window, found by its name; a missing one ends the test run.
template <class Control = QWidget> Control *control(const QWidget *window, const QString &name)
{
    auto *found = window->findChild<Control *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// Types each character as its own key press, the way a keyboard or input method delivers it.
void typeCharacters(QWidget *widget, const QString &text);

// Checks that every widget and action named in the Designer form at formPath is in the built
// window, of the form's class or one derived from it. The first fault found fails the running
// test.
void checkFormControls(const QWidget &window, const QString &formPath);

// Checks that no caption of the window is cut off: every shown label and button has room for
// its whole text in the window's font, and lies either wholly inside the window or wholly out
// of sight. The first fault found fails the running test.
void checkCaptionsFit(const QWidget &window);
