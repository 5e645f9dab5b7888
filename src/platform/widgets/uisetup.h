#pragma once

class QApplication;

// What every run of the user interface needs, the program's and the tests' alike: the
// program font (12-pixel CJK), "*" as password mask, and Qt's own Chinese texts for
// standard buttons and dialogs.
void setUpUserInterface(QApplication &application);

// The client-area size a window gets from the outer size in its layout: the title bar and
// borders of a framed window take about this much.
inline constexpr int frameWidth = 6;
inline constexpr int frameHeight = 26;
