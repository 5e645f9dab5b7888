#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "platform/passpace.h"

class QProgressBar;

// A long pass on the UI thread, run the same way by every window. While it lasts, the controls
// that would start a second pass are disabled, the window is known to run a pass (runsFor), and
// the busy cursor shows; now and then the pass lets events run, so that the window repaints and
// its progress bars move. Closing the window stops the pass; the window may even go away
// meanwhile, and then nothing of it may be touched.
class LongPass
{
public:
    // `window` is the one the pass works for (none: nothing to close); `starters` stay
    // disabled until release().
    LongPass(QWidget *window, const QList<QWidget *> &starters);
    ~LongPass();
    LongPass(const LongPass &) = delete;
    LongPass &operator=(const LongPass &) = delete;

    // Lets pending events run now. False once the pass is to stop.
    bool letEventsRun();
    // For calls made often, for every row or by the engine now and then while it reads: lets
    // events run when the pace says so. False once the pass is to stop.
    bool goOn();
    // The window was closed or went away: the pass is to stop.
    bool stopped() const;
    // The window went away: nothing of it may be touched.
    bool windowGone() const;
    // Ends the pass: the starters it disabled that still exist are enabled again and the cursor
    // is back; the destructor does it otherwise.
    void release();

    // Whether a pass runs for `window`: what would change the list of a pass (a header click, a
    // double-click on a row) does nothing meanwhile.
    static bool runsFor(const QWidget *window);
    // Shows on `bar` that `done` of `total` are done; the bar counts in thousandths.
    static void showProgress(QProgressBar *bar, qint64 done, qint64 total);

private:
    QPointer<QWidget> m_window;
    // The window as it is known by runsFor(), also after it went away.
    const QWidget *m_passWindow;
    // A window not shown when the pass began cannot be closed by the user.
    bool m_windowShown;
    QList<QPointer<QWidget>> m_disabled;
    PassPace m_pace;
    bool m_busyCursor = false;
    bool m_released = false;
};
