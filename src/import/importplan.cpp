/*
 * Reads a whole CSV file into an ImportPlan one CsvReader record at a time. Each record becomes a
 * LedgerEntry through an EntryReader, or a problem with its line. m_entries and m_lines grow
 * together, so line(i) is the line of entries()[i]. Duplicates are set afterwards as indexes into
 * the same vector.
 */
#include "import/importplan.h"

#include <utility>

#include "import/csvfile.h"
#include "import/csvreader.h"
#include "import/entryreader.h"
#include "import/importmapping.h"
#include "platform/passpace.h"

using namespace Qt::StringLiterals;

std::optional<ImportPlan> ImportPlan::read(const CsvFile &file, const ImportMapping &mapping,
                                           const Pace &pace)
{
    ImportPlan plan;
    CsvReader reader(file.text(), file.separator());
    EntryReader entries(mapping);
    PassPace due(256);
    const qint64 total = file.text().size();
    bool titles = mapping.titleRow;
    QString problem;
    while (reader.next()) {
        // Progress is the reader's position in the text against its whole length. pace is asked
        // only when due reports true.
        if (due.due() && !pace(reader.position(), total))
            return std::nullopt;
        // Skips the first record only, and only when the mapping has a title row.
        if (std::exchange(titles, false))
            continue;
        if (reader.quoteLeftOpen()) {
            plan.addProblem(reader.line(), u"引号没有结束，这一行一直读到了文件末尾"_s);
            continue;
        }
        // Empty rows count neither as records nor as problems.
        if (EntryReader::isBlank(reader.fields()))
            continue;
        if (std::optional<LedgerEntry> entry = entries.read(reader.fields(), &problem)) {
            plan.m_entries.push_back(std::move(*entry));
            plan.m_lines.push_back(reader.line());
        } else {
            plan.addProblem(reader.line(), problem);
        }
    }
    // The final call can still stop the read, and then nothing is returned.
    if (!pace(total, total))
        return std::nullopt;
    return plan;
}

void ImportPlan::addProblem(int line, const QString &reason)
{
    // Counts every problem but keeps only the first keptProblems. With 1500 problems, problemCount
    // is 1500 and problems() holds 1000.
    if (m_problemCount++ < keptProblems)
        m_problems.push_back({line, reason});
}

void ImportPlan::setDuplicates(std::vector<std::size_t> duplicates)
{
    m_duplicates = std::move(duplicates);
}

std::vector<LedgerEntry> ImportPlan::withoutDuplicates() const
{
    std::vector<LedgerEntry> kept;
    kept.reserve(m_entries.size() - m_duplicates.size());
    // One pass is enough because the duplicates are ascending indexes. Each entry either matches
    // the next duplicate, which then moves on, or is kept.
    auto duplicate = m_duplicates.begin();
    for (std::size_t entry = 0; entry < m_entries.size(); ++entry) {
        if (duplicate != m_duplicates.end() && *duplicate == entry)
            ++duplicate;
        else
            kept.push_back(m_entries[entry]);
    }
    return kept;
}
