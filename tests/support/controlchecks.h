#pragma once

#include <QByteArray>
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

// The text a control shows as its caption: a button's or label's text, a group box's title,
// a combo box's current text; empty for any other control.
QString caption(const QWidget *control);

// Types each character as its own key press, the way a keyboard or input method delivers it.
void typeCharacters(QWidget *widget, const QString &text);

// Checks the window's control of this name: there, of this class, with this caption, enabled
// and shown or not. A failed check ends the running test function.
void checkControl(const QWidget &window, const QString &name, const QByteArray &kind,
                  const QString &caption, bool enabled = true, bool shown = true);
