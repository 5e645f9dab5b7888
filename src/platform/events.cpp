#include "platform/events.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>

void letPendingEventsRun()
{
    QCoreApplication::processEvents();
}

BusyPass::BusyPass()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPass::~BusyPass()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}
