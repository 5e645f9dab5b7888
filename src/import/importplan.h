#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "ledger/ledgerstore.h"

class CsvFile;
struct ImportMapping;

// A line of the file that brings no record, and why.
struct ImportProblem
{
    int line = 0;
    QString reason;
};

// What a CSV file brings into the ledger under a mapping: the records it holds, in file
// order, and the lines that cannot be read. Nothing is written: the user looks at it first.
class ImportPlan
{
public:
    // Called about every 40 ms while the file is read and once at the end, with how far the
    // reading has come; false stops it.
    using Pace = std::function<bool(qint64 done, qint64 total)>;

    // Problems beyond this many are counted but not kept.
    static constexpr int keptProblems = 1000;

    // Reads every record of the file; nothing when the pace stopped it.
    static std::optional<ImportPlan> read(const CsvFile &file, const ImportMapping &mapping,
                                          const Pace &pace);

    const std::vector<LedgerEntry> &entries() const { return m_entries; }
    // The line of the file each record begins on.
    int line(std::size_t entry) const { return m_lines[entry]; }
    const std::vector<ImportProblem> &problems() const { return m_problems; }
    int problemCount() const { return m_problemCount; }

    // The records equal to one the ledger holds already (LedgerImport::markDuplicates), as
    // indexes into entries(), first to last.
    const std::vector<std::size_t> &duplicates() const { return m_duplicates; }
    void setDuplicates(std::vector<std::size_t> duplicates);
    // The records without the duplicates, in file order.
    std::vector<LedgerEntry> withoutDuplicates() const;

private:
    void addProblem(int line, const QString &reason);

    std::vector<LedgerEntry> m_entries;
    std::vector<int> m_lines;
    std::vector<ImportProblem> m_problems;
    int m_problemCount = 0;
    std::vector<std::size_t> m_duplicates;
};
