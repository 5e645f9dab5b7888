/*
 * Splits text into records by moving a position over a view, copying only the quoted fields that
 * have to be rebuilt. next skips empty lines and then reads fields one by one: plain fields as
 * slices up to a separator or line break, quoted ones through quotedField. skipLineBreak counts
 * each break it steps over, and quotedField counts the breaks inside quotes, so m_line follows the
 * text. The views handed out point into the text or into m_unquoted, which next clears.
 */
#include "import/csvreader.h"

namespace {

bool endsField(QChar character, QChar separator)
{
    return character == separator || character == u'\r' || character == u'\n';
}

// Line breaks in the text: CR LF counts once, a lone CR or LF once each.
int lineBreaks(QStringView text)
{
    int breaks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A CR counts, and an LF counts only when no CR stands right before it, so "\r\n" is
        // counted once, at its CR.
        if (text[i] == u'\r' || (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')))
            ++breaks;
    }
    return breaks;
}

} // namespace

CsvReader::CsvReader(QStringView text, QChar separator) : m_text(text), m_separator(separator) {}

bool CsvReader::next()
{
    m_fields.clear();
    m_unquoted.clear();
    m_quoteLeftOpen = false;
    while (skipLineBreak()) {
    }
    const qsizetype size = m_text.size();
    if (m_position >= size)
        return false;
    // Taken after the empty lines are skipped, so it is the line of the record's first field.
    m_recordLine = m_line;
    for (;;) {
        // A quote opens a field only at the field's start; a quote later in a plain field stays in
        // its text.
        if (m_position < size && m_text[m_position] == u'"') {
            m_fields.push_back(quotedField());
        } else {
            const qsizetype start = m_position;
            while (m_position < size && !endsField(m_text[m_position], m_separator))
                ++m_position;
            m_fields.push_back(m_text.sliced(start, m_position - start));
        }
        // After a separator another field follows, so "a," gives the fields "a" and "".
        if (m_position < size && m_text[m_position] == m_separator) {
            ++m_position;
            continue;
        }
        // Otherwise the field ended at a line break or the end of the text; stepping over one
        // break makes the next call start on the following line.
        skipLineBreak();
        return true;
    }
}

QStringView CsvReader::quotedField()
{
    const qsizetype size = m_text.size();
    ++m_position;
    // The field as a view while it is one piece of the text; joined once a doubled quote or
    // text after the closing quote makes it more.
    QStringView piece;
    QString joined;
    bool isJoined = false;
    for (;;) {
        // No further quote means the field runs to the end of the text and is marked as left open.
        const qsizetype quote = m_text.indexOf(u'"', m_position);
        const qsizetype end = quote < 0 ? size : quote;
        const QStringView inside = m_text.sliced(m_position, end - m_position);
        m_line += lineBreaks(inside);
        m_position = end;
        if (quote < 0) {
            m_quoteLeftOpen = true;
        } else if (quote + 1 < size && m_text[quote + 1] == u'"') {
            joined += inside;
            joined += u'"';
            isJoined = true;
            m_position = quote + 2;
            continue;
        } else {
            m_position = quote + 1;
        }
        if (isJoined)
            joined += inside;
        else
            piece = inside;
        break;
    }
    // Anything between the closing quote and the end of the field belongs to it.
    const qsizetype rest = m_position;
    // For "ab"c, the text after the closing quote is appended, giving abc.
    while (m_position < size && !endsField(m_text[m_position], m_separator))
        ++m_position;
    if (m_position > rest) {
        if (!isJoined)
            joined = piece.toString();
        joined += m_text.sliced(rest, m_position - rest);
        isJoined = true;
    }
    if (!isJoined)
        return piece;
    // The QString is moved into m_unquoted and the view points at its characters.
    m_unquoted.push_back(std::move(joined));
    return m_unquoted.back();
}

bool CsvReader::skipLineBreak()
{
    if (m_position >= m_text.size())
        return false;
    if (m_text[m_position] == u'\r') {
        ++m_position;
        if (m_position < m_text.size() && m_text[m_position] == u'\n')
            ++m_position;
    } else if (m_text[m_position] == u'\n') {
        ++m_position;
    } else {
        // Any other character is no line break, which ends the loop in next that skips empty
        // lines.
        return false;
    }
    ++m_line;
    return true;
}
