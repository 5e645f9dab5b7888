/*
 * Keeps the last block of rows read from an SQLite statement in flat arrays: one Cell per field,
 * row after row, with the bytes of every text appended to one string and found by offset and
 * length. A read goes blockRowsFrom(), startBlock(), storeRow() for each row, then keepBlock().
 * Until keepBlock() runs, contains() is false for every index, so a read cut short leaves no stale
 * rows.
 */
#include "platform/recordcache.h"

#include <QByteArray>
#include <QString>

#include <algorithm>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {

// A jump reads the one record asked for; reading in order doubles the block up to this.
constexpr int jumpBlockRows = 1;
constexpr int maxBlockRows = 256;

} // namespace

RecordCache::RecordCache(const QList<FieldDefinition> &fields)
{
    for (const FieldDefinition &field : fields)
        m_isNumber.push_back(field.type == FieldDefinition::Type::Number);
}

int RecordCache::blockRowsFrom(int index)
{
    // Example: after block 10 … 13 (4 rows), index 14 asks for 8, then 16 and so on up to 256; any
    // other index, or an empty cache, asks for 1.
    const bool inOrder = m_rows > 0 && index == m_first + m_rows;
    m_blockRows = inOrder ? std::min(m_blockRows * 2, maxBlockRows) : jumpBlockRows;
    return m_blockRows;
}

void RecordCache::startBlock(int rows)
{
    m_rows = 0;
    m_cells.resize(size_t(rows) * m_isNumber.size());
    m_texts.clear();
}

void RecordCache::storeRow(int row, sqlite3_stmt *statement)
{
    const size_t width = m_isNumber.size();
    Cell *cell = m_cells.data() + size_t(row) * width;
    for (size_t i = 0; i < width; ++i, ++cell) {
        // Field i is read from column i + 1, so column 0 is never read here.
        const int column = int(i) + 1;
        if (m_isNumber[i]) {
            cell->number = sqlite3_column_double(statement, column);
            continue;
        }
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        cell->length = sqlite3_column_bytes(statement, column);
        cell->offset = m_texts.size();
        m_texts.append(bytes, size_t(cell->length));
    }
}

void RecordCache::keepBlock(int first, int rows)
{
    m_first = first;
    m_rows = rows;
}

QVariant RecordCache::value(int index, int position) const
{
    const Cell &found = m_cells[cellAt(index, position)];
    if (m_isNumber[size_t(position - 1)])
        return found.number;
    return QString::fromUtf8(m_texts.data() + found.offset, found.length);
}

void RecordCache::update(int index, int position, const QVariant &stored)
{
    if (!contains(index))
        return;
    Cell &changed = m_cells[cellAt(index, position)];
    if (m_isNumber[size_t(position - 1)]) {
        changed.number = stored.toDouble();
        return;
    }
    const QByteArray bytes = stored.toString().toUtf8();
    // The new text goes to the end of the byte string; the old bytes stay until the next
    // startBlock().
    changed.offset = m_texts.size();
    changed.length = int(bytes.size());
    m_texts.append(bytes.constData(), size_t(bytes.size()));
}
