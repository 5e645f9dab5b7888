#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <initializer_list>

// How often a long pass lets the window repaint and its progress bars move, in milliseconds:
// often enough to look smooth, rarely enough to cost nothing against the pass.
constexpr qint64 passPaceMs = 40;

// Lets the window repaint and progress bars move during a long pass on the UI thread.
void letPendingEventsRun();

// Disables the controls that would start a second pass while one runs; release() enables
// again those it disabled that still exist.
class PassStartersLock
{
public:
    explicit PassStartersLock(std::initializer_list<QWidget *> controls);
    void release();

private:
    QList<QPointer<QWidget>> m_disabled;
};

// Encloses a pass over the ledger: shows the busy cursor for as long as it lives.
class BusyPass
{
public:
    BusyPass();
    ~BusyPass();
    BusyPass(const BusyPass &) = delete;
    BusyPass &operator=(const BusyPass &) = delete;
};
