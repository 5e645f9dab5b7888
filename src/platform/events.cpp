/*
 * Helpers for a long pass on the UI thread: letting queued events run, disabling the controls that
 * could start another pass until release(), and a wait cursor held for a BusyPass's lifetime.
 */
#include "platform/events.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>

void letPendingEventsRun()
{
    QCoreApplication::processEvents();
}

PassStartersLock::PassStartersLock(std::initializer_list<QWidget *> controls)
{
    for (QWidget *control : controls) {
        // A control that was already disabled is not recorded, so release() leaves it disabled.
        if (control->isEnabled()) {
            control->setEnabled(false);
            m_disabled.append(control);
        }
    }
}

void PassStartersLock::release()
{
    for (const QPointer<QWidget> &control : std::as_const(m_disabled)) {
        if (control)
            control->setEnabled(true);
    }
    m_disabled.clear();
}

BusyPass::BusyPass()
{
    // Only a QApplication has a cursor to override; the destructor makes the same check, so set
    // and restore stay paired.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPass::~BusyPass()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}
