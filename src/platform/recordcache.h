#pragma once

#include <QList>
#include <QVariant>

#include <string>
#include <vector>

#include "platform/tablefields.h"

struct sqlite3_stmt;

// The block of records of one open database that was read last, as the file gave them: numbers
// as they are, texts as UTF-8 bytes that become a QString only when they are read. Blocks are
// small after a jump and grow while records are read in order.
class RecordCache
{
public:
    explicit RecordCache(const QList<FieldDefinition> &fields);

    bool contains(int index) const { return index >= m_first && index < m_first + m_rows; }
    // How many records to read from index on: one after a jump, twice the last block (up to a
    // limit) when index follows it.
    int blockRowsFrom(int index);
    // Empties the cache for a block of up to this many rows.
    void startBlock(int rows);
    // Stores row number row of the block from the statement's columns 1 … fieldCount.
    void storeRow(int row, sqlite3_stmt *statement);
    // The rows stored since startBlock() are records first … first + rows - 1.
    void keepBlock(int first, int rows);
    void clear() { m_rows = 0; }

    QVariant value(int index, int position) const; // a cached record; position from 1
    // Takes a value written to the file into the cache, when the record is in it.
    void update(int index, int position, const QVariant &stored);

private:
    struct Cell
    {
        double number = 0;
        size_t offset = 0; // into m_texts
        int length = 0;
    };
    size_t cellAt(int index, int position) const
    {
        return size_t(index - m_first) * m_isNumber.size() + size_t(position - 1);
    }

    std::vector<bool> m_isNumber; // by field position - 1
    int m_first = 0;
    int m_rows = 0;
    int m_blockRows = 1;
    std::vector<Cell> m_cells; // m_rows rows of fieldCount cells
    std::string m_texts;
};
