#include "export/exporttextfile.h"

#include <QList>
#include <QStringDecoder>

namespace {

constexpr qsizetype pieceSize = 1 << 18; // characters gathered before a write
const char *const encoding = "GB18030";

bool isDigitByte(char byte)
{
    return byte >= 0x30 && byte <= 0x39;
}

} // namespace

QByteArray withCharacterReferences(QByteArrayView gb18030)
{
    QByteArray result;
    qsizetype copied = 0;
    const qsizetype size = gb18030.size();
    for (qsizetype i = 0; i < size;) {
        if (static_cast<unsigned char>(gb18030[i]) < 0x80) {
            ++i;
            continue;
        }
        // A lead byte takes a second byte of 0x30 to 0x39 only in a four-byte sequence.
        if (i + 3 < size && isDigitByte(gb18030[i + 1])) {
            const QString character = QStringDecoder(encoding).decode(gb18030.sliced(i, 4));
            result += gb18030.sliced(copied, i - copied).toByteArray();
            result += "&#" + QByteArray::number(character.toUcs4().value(0)) + ';';
            i += 4;
            copied = i;
            continue;
        }
        i += 2;
    }
    if (copied == 0)
        return gb18030.toByteArray();
    result += gb18030.sliced(copied).toByteArray();
    return result;
}

ExportTextFile::ExportTextFile(const QString &path, BeyondGbk beyondGbk)
    : m_file(path), m_encoder(encoding), m_beyondGbk(beyondGbk)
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
    return m_pending.size() < pieceSize || writePending();
}

bool ExportTextFile::addEncoded(QByteArrayView bytes)
{
    return writePending() && m_file.write(bytes);
}

bool ExportTextFile::writePending()
{
    if (m_pending.isEmpty())
        return m_file.write({});
    QByteArray bytes = m_encoder.encode(m_pending);
    m_pending.clear();
    if (m_beyondGbk == BeyondGbk::CharacterReferences)
        bytes = withCharacterReferences(bytes);
    return m_file.write(bytes);
}

bool ExportTextFile::commit()
{
    return writePending() && m_file.commit();
}
