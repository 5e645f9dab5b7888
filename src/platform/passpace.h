#pragma once

#include <QElapsedTimer>

// How often a long pass on the UI thread reports its progress and lets the window repaint, in
// milliseconds: often enough to look smooth, rarely enough to cost nothing against the pass.
constexpr qint64 passPaceMs = 40;

// Tells a long pass when it is time to report and let events run: at the first look, so that
// the window shows at once that the pass has begun, then about every passPaceMs. Cheap enough
// to ask for every row or comparison: the clock is read once every `callsPerLook` calls.
class PassPace
{
public:
    explicit PassPace(int callsPerLook = 1) : m_callsPerLook(callsPerLook) {}

    bool due()
    {
        if (++m_calls < m_callsPerLook)
            return false;
        m_calls = 0;
        if (m_sinceDue.isValid() && m_sinceDue.elapsed() < passPaceMs)
            return false;
        m_sinceDue.start();
        return true;
    }

private:
    QElapsedTimer m_sinceDue; // not started before the first look
    int m_callsPerLook;
    int m_calls = 0;
};
