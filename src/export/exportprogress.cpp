/*
 * advance reports only when the pace says a report is due, while tell and finish report at once;
 * without a report every call does nothing.
 */
#include "export/exportprogress.h"

#include <utility>

ExportProgress::ExportProgress(qint64 total, Report report)
    : m_report(std::move(report)), m_total(total)
{}

void ExportProgress::advance(qint64 done)
{
    if (m_report && m_pace.due())
        m_report(done, m_total);
}

void ExportProgress::tell(qint64 done)
{
    if (m_report)
        m_report(done, m_total);
}

void ExportProgress::finish()
{
    if (m_report)
        m_report(m_total, m_total);
}
