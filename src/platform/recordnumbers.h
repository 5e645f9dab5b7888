#pragma once

#include <vector>

// Which row id each record number stands for. Ids grow with every append and are never given
// again, so the records are the ids 1 … highest less the ranges that purges removed: a number
// follows from the highest id and those ranges, without reading any id of a record.
class RecordNumbers
{
public:
    using Id = long long; // as SQLite keeps row ids
    struct Range
    {
        Id first;
        Id last;
        auto operator<=>(const Range &) const = default;
    };

    RecordNumbers() = default;
    // The removed ranges ascending and apart from each other, within 1 … highest.
    RecordNumbers(Id highest, std::vector<Range> removed);
    // From the ids of every record, in any order; highest is the highest id ever given.
    static RecordNumbers fromIds(std::vector<Id> ids, Id highest);

    int count() const { return int(m_highest - m_before.back()); }
    Id highest() const { return m_highest; }
    const std::vector<Range> &removed() const { return m_removed; }
    // The id of a record; number from 1 to count().
    Id id(int number) const;
    // The number of the record with the id; 0 when no record has it.
    int number(Id id) const;

    // Records were appended, the last of them with this id.
    void appended(Id last) { m_highest = last; }
    // The records with these ids (ascending) are gone.
    void remove(const std::vector<Id> &ids);
    // Records removed before are back under these ids (ascending, each within a removed range).
    void restore(const std::vector<Id> &ids);

private:
    void countRemoved();

    Id m_highest = 0;
    std::vector<Range> m_removed;
    std::vector<Id> m_before{0}; // [i]: ids removed before range i; the last is all of them
    std::vector<Id> m_after;     // [i]: the number of the first record after range i
};
