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

// Checks that the window's layout shows every control whole: each lies inside its group or
// page and keeps `edgeMargin` pixels from the window's right and bottom edges (lists, bars
// and pictures may run to the edge), the glyphs of every caption lie inside their control and
// clear of the controls beside it, and no two controls side by side overlap. Controls placed
// wholly out of sight are left alone. The first fault found fails the running test.
void checkLayoutFits(const QWidget &window);
inline constexpr int edgeMargin = 6;
