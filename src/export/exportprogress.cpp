#include "export/exportprogress.h"

#include <utility>

namespace {
// Often enough for a bar to move smoothly, rarely enough to cost nothing against the rows.
constexpr qint64 reportInterval = 40; // milliseconds
constexpr qint64 rowsBetweenLooks = 256;
} // namespace

ExportProgress::ExportProgress(qint64 total, Report report)
    : m_report(std::move(report)), m_total(total)
{
    m_sinceReport.start();
}

void ExportProgress::advance(qint64 done)
{
    if (!m_report || done % rowsBetweenLooks != 0)
        return;
    // The first look reports at once: the window shows the pass has begun.
    if (m_reported && m_sinceReport.elapsed() < reportInterval)
        return;
    m_report(done, m_total);
    m_reported = true;
    m_sinceReport.restart();
}

void ExportProgress::finish()
{
    if (m_report)
        m_report(m_total, m_total);
}
