#pragma once

// Lets the window repaint and progress bars move during a long pass on the UI thread.
void letPendingEventsRun();

// Encloses a pass over the ledger: shows the busy cursor for as long as it lives.
class BusyPass
{
public:
    BusyPass();
    ~BusyPass();
    BusyPass(const BusyPass &) = delete;
    BusyPass &operator=(const BusyPass &) = delete;
};
