#pragma once

#include <functional>

#include "platform/passpace.h"

// Tells now and then how far a long pass over a list has come, so that the window can repaint
// and move a progress bar. Cheap enough to call for every row: the report runs at the pass's
// pace, never per row.
class ExportProgress
{
public:
    // Rows done and rows in all.
    using Report = std::function<void(qint64 done, qint64 total)>;

    // Without a report nothing is told.
    ExportProgress(qint64 total = 0, Report report = {});

    void setTotal(qint64 total) { m_total = total; }
    void advance(qint64 done);
    // Reports at once, for a stage that calls at its own pace.
    void tell(qint64 done);
    // The last report, with every row done.
    void finish();

private:
    Report m_report;
    PassPace m_pace{256};
    qint64 m_total;
};
