/*
 * Holds one pass's state from construction until release(): the starters it disabled, the window
 * entered in the list runsFor() reads, and the override cursor. goOn() and letEventsRun() let
 * events run and then report whether the window was closed meanwhile. Destruction of the window is
 * seen through m_window, a QPointer that turns null.
 */
#include "platform/widgets/longpass.h"

#include <QApplication>
#include <QCursor>
#include <QProgressBar>

#include <algorithm>
#include <vector>

namespace {

constexpr int progressSteps = 1000;

// The windows that run a pass now, once for each pass; UI thread only.
std::vector<const QWidget *> &passWindows()
{
    static std::vector<const QWidget *> windows;
    return windows;
}

} // namespace

LongPass::LongPass(QWidget *window, const QList<QWidget *> &starters)
    : m_window(window), m_passWindow(window), m_windowShown(window && window->isVisible())
{
    for (QWidget *control : starters) {
        // Only controls enabled at the start are disabled, so only those are enabled again later.
        if (control->isEnabled()) {
            control->setEnabled(false);
            m_disabled.append(control);
        }
    }
    // Each pass adds one entry; two passes for the same window add two, and each release() erases
    // one.
    if (m_passWindow)
        passWindows().push_back(m_passWindow);
    // The busy cursor is set only when the application is a QApplication.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_busyCursor = true;
    }
}

LongPass::~LongPass()
{
    release();
}

bool LongPass::letEventsRun()
{
    if (!stopped())
        QCoreApplication::processEvents();
    return !stopped();
}

bool LongPass::goOn()
{
    if (stopped())
        return false;
    // Between due points, goOn() answers true without letting events run.
    return !m_pace.due() || letEventsRun();
}

bool LongPass::stopped() const
{
    // A dialog that is closed hides; a minimised one stays visible.
    return windowGone() || (m_windowShown && !m_window->isVisible());
}

bool LongPass::windowGone() const
{
    // With no window at the start both pointers are null, so the pass never counts as gone.
    return m_passWindow && !m_window;
}

void LongPass::release()
{
    // release() does its work once, so the destructor after an explicit release() does nothing.
    if (m_released)
        return;
    m_released = true;
    for (const QPointer<QWidget> &control : std::as_const(m_disabled)) {
        if (control)
            control->setEnabled(true);
    }
    m_disabled.clear();
    if (m_passWindow) {
        std::vector<const QWidget *> &windows = passWindows();
        windows.erase(std::find(windows.begin(), windows.end(), m_passWindow));
    }
    if (m_busyCursor)
        QApplication::restoreOverrideCursor();
}

bool LongPass::runsFor(const QWidget *window)
{
    const std::vector<const QWidget *> &windows = passWindows();
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

void LongPass::showProgress(QProgressBar *bar, qint64 done, qint64 total)
{
    bar->setRange(0, progressSteps);
    // With total 0 the value is left as it was; 3 done of 8 gives 3 * 1000 / 8 = 375.
    if (total > 0)
        bar->setValue(int(done * progressSteps / total));
}
