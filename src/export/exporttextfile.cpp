/*
 * Gathers export output in one of two buffers, UTF-16 text or UTF-8 bytes, and encodes and writes
 * it as one piece. A write happens once either buffer reaches pieceSize, before any pre-encoded
 * bytes and at commit(). writePending() is the only path from the buffers to the file.
 */
#include "export/exporttextfile.h"

#include <algorithm>

namespace {

constexpr qsizetype pieceSize = 1 << 18; // characters gathered before a write

} // namespace

ExportTextFile::ExportTextFile(const QString &path, BeyondGbk beyondGbk)
    : m_file(path), m_encoder(beyondGbk)
{}

bool ExportTextFile::open()
{
    return m_file.open();
}

bool ExportTextFile::add(QStringView text)
{
    m_pending += text;
    return added();
}

bool ExportTextFile::addLine(QStringView line)
{
    m_pending += line;
    m_pending += u"\r\n";
    return added();
}

bool ExportTextFile::added()
{
    // Below pieceSize (262144 units) in both buffers nothing is written and true comes back. At or
    // above it, the result is whatever writePending() returns.
    return std::max(m_pending.size(), m_pendingUtf8.size()) < pieceSize || writePending();
}

bool ExportTextFile::addEncoded(QByteArrayView bytes)
{
    // The gathered text is flushed first, so the encoded bytes land after it in file order.
    return writePending() && m_file.write(bytes);
}

bool ExportTextFile::writePending()
{
    if (m_pending.isEmpty() && m_pendingUtf8.isEmpty())
        return m_file.write({});
    m_bytes.resize(0);
    m_encoder.append(m_bytes, m_pending);
    m_encoder.appendUtf8(m_bytes, m_pendingUtf8);
    m_pending.resize(0);
    m_pendingUtf8.resize(0);
    return m_file.write(m_bytes);
}

bool ExportTextFile::commit()
{
    return writePending() && m_file.commit();
}
