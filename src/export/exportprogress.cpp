#include "export/exportprogress.h"

#include <utility>

#include "platform/events.h"

namespace {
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
    if (m_reported && m_sinceReport.elapsed() < passPaceMs)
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
