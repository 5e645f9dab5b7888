/*
 * Maps record numbers to row ids and back from only the highest id and the sorted, merged list of
 * removed ranges. countRemoved() rebuilds two prefix tables after each change, so both lookups are
 * binary searches. Example: highest 10 with 3 … 4 and 7 removed gives m_before 0, 2, 3, m_after 3,
 * 5 and count() 7.
 */
#include "platform/recordnumbers.h"

#include <algorithm>
#include <utility>

RecordNumbers::RecordNumbers(Id highest, std::vector<Range> removed)
    : m_highest(highest), m_removed(std::move(removed))
{
    countRemoved();
}

RecordNumbers RecordNumbers::fromIds(std::vector<Id> ids, Id highest)
{
    std::sort(ids.begin(), ids.end());
    highest = std::max<Id>(highest, 0);
    if (!ids.empty())
        highest = std::max(highest, ids.back());
    std::vector<Range> removed;
    Id expected = 1;
    for (const Id id : ids) {
        if (id > expected)
            removed.push_back({expected, id - 1});
        // max() lets a duplicate id pass without moving expected back. Example: ids 5, 1, 2 with
        // highest 6 give removed 3 … 4 and 6 … 6.
        expected = std::max(expected, id + 1);
    }
    if (expected <= highest)
        removed.push_back({expected, highest});
    return RecordNumbers(highest, std::move(removed));
}

RecordNumbers::Id RecordNumbers::id(int number) const
{
    // The ranges wholly before the record are those whose next record comes no later.
    const auto ranges = std::upper_bound(m_after.begin(), m_after.end(), Id(number));
    // With the tables above, number 3 passes one range (3 ≤ 3 < 5), so its id is 3 + 2 = 5.
    return number + m_before[size_t(ranges - m_after.begin())];
}

int RecordNumbers::number(Id id) const
{
    if (id < 1 || id > m_highest)
        return 0;
    const auto after =
        std::upper_bound(m_removed.begin(), m_removed.end(), id,
                         [](Id value, const Range &range) { return value < range.first; });
    const size_t ranges = size_t(after - m_removed.begin());
    // The last range starting at or before the id holds it unless the id is past its end: id 4
    // falls in 3 … 4 and has no number.
    if (ranges > 0 && id <= m_removed[ranges - 1].last)
        return 0;
    return int(id - m_before[ranges]);
}

void RecordNumbers::remove(const std::vector<Id> &ids)
{
    std::vector<Range> all = m_removed;
    for (const Id id : ids)
        all.push_back({id, id});
    std::sort(all.begin(), all.end());
    m_removed.clear();
    for (const Range &range : all) {
        // Touching or overlapping ranges merge: 3 … 4 and a removed 5 become 3 … 5.
        if (!m_removed.empty() && range.first <= m_removed.back().last + 1)
            m_removed.back().last = std::max(m_removed.back().last, range.last);
        else
            m_removed.push_back(range);
    }
    countRemoved();
}

void RecordNumbers::restore(const std::vector<Id> &ids)
{
    std::vector<Range> left;
    auto id = ids.begin();
    for (Range range : m_removed) {
        for (; id != ids.end() && *id <= range.last; ++id) {
            // An id below this range lies between removed ranges and is skipped.
            if (*id < range.first)
                continue;
            // Splits the range around each restored id: 3 … 7 with 4 and 6 restored leaves 3 … 3,
            // 5 … 5 and 7 … 7.
            if (*id > range.first)
                left.push_back({range.first, *id - 1});
            range.first = *id + 1;
        }
        if (range.first <= range.last)
            left.push_back(range);
    }
    m_removed = std::move(left);
    countRemoved();
}

void RecordNumbers::countRemoved()
{
    m_before.assign(1, 0);
    m_after.clear();
    for (const Range &range : m_removed) {
        m_after.push_back(range.first - m_before.back());
        m_before.push_back(m_before.back() + range.last - range.first + 1);
    }
}
