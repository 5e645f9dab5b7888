#include "platform/gb18030.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <memory>

namespace Gb18030 {

namespace {

constexpr const char *name = "GB18030";
// What the converter writes for a surrogate without its partner.
constexpr char substitute = 0x1A;

// The bytes of every character of the Basic Multilingual Plane, packed big-endian into one
// number: below 0x80 one byte, up to 0xFFFF two, above four. Surrogates have none.
using Table = std::array<quint32, 0x10000>;

bool isDigitByte(uchar byte)
{
    return byte >= 0x30 && byte <= 0x39;
}

// Made from the converter itself, in one call, so that every byte is the converter's.
std::unique_ptr<Table> makeTable()
{
    auto table = std::make_unique<Table>();
    QString characters;
    characters.reserve(0x10000);
    for (char32_t code = 0; code < 0x10000; ++code) {
        if (!QChar::isSurrogate(code))
            characters.append(QChar(char16_t(code)));
    }
    const QByteArray bytes = QStringEncoder(name).encode(characters);
    // A byte below 0x80 stands alone; after a lead byte, a digit starts a four-byte sequence.
    qsizetype at = 0;
    for (const QChar character : std::as_const(characters)) {
        quint32 packed = uchar(bytes[at]);
        qsizetype length = 1;
        if (packed >= 0x80)
            length = isDigitByte(uchar(bytes[at + 1])) ? 4 : 2;
        for (qsizetype i = 1; i < length; ++i)
            packed = packed << 8 | uchar(bytes[at + i]);
        (*table)[character.unicode()] = packed;
        at += length;
    }
    return table;
}

const Table &table()
{
    static const std::unique_ptr<Table> bytes = makeTable();
    return *bytes;
}

char *putReference(char *out, char32_t code)
{
    char digits[8];
    int count = 0;
    do {
        digits[count++] = char('0' + code % 10);
        code /= 10;
    } while (code != 0);
    *out++ = '&';
    *out++ = '#';
    while (count > 0)
        *out++ = digits[--count];
    *out++ = ';';
    return out;
}

// GB18030 numbers the characters beyond the plane in order from the sequence 90 30 81 30.
quint32 beyondPlane(char32_t code)
{
    quint32 linear = code - 0x10000 + 189000;
    const quint32 fourth = 0x30 + linear % 10;
    linear /= 10;
    const quint32 third = 0x81 + linear % 126;
    linear /= 126;
    const quint32 second = 0x30 + linear % 10;
    const quint32 first = 0x81 + linear / 10;
    return first << 24 | second << 16 | third << 8 | fourth;
}

} // namespace

bool available()
{
    return QStringEncoder(name).isValid() && QStringDecoder(name).isValid();
}

QByteArray encode(QStringView text)
{
    QByteArray bytes;
    Encoder().append(bytes, text);
    return bytes;
}

QString decode(QByteArrayView bytes)
{
    // A line break ends every character, so only the last line can end inside one. The
    // converter keeps such bytes back for input that never comes; decoded with a line break
    // after them, the last line reads as it would inside a file.
    const qsizetype lastBreak = std::max(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r'));
    QString text = QStringDecoder(name).decode(bytes.first(lastBreak + 1));
    text += QStringDecoder(name).decode(bytes.sliced(lastBreak + 1).toByteArray() + '\n');
    text.chop(1);
    return text;
}

void Encoder::append(QByteArray &bytes, QStringView text)
{
    const Table &packed = table();
    const qsizetype start = bytes.size();
    // Room for the longest form of every unit: eight bytes for the reference of a character
    // of the plane ("&#65535;"), ten for a pair's.
    bytes.resize(start + 8 * text.size() + 2);
    char *out = bytes.data() + start;
    const auto put = [&](char32_t code, quint32 sequence) {
        if (sequence < 0x80) {
            *out++ = char(sequence);
        } else if (sequence <= 0xFFFF) {
            *out++ = char(sequence >> 8);
            *out++ = char(sequence);
        } else if (m_beyondGbk == BeyondGbk::CharacterReferences) {
            out = putReference(out, code);
        } else {
            *out++ = char(sequence >> 24);
            *out++ = char(sequence >> 16);
            *out++ = char(sequence >> 8);
            *out++ = char(sequence);
        }
    };

    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
    if (m_highSurrogate != 0 && in != end) {
        if (QChar::isLowSurrogate(*in)) {
            const char32_t code = QChar::surrogateToUcs4(m_highSurrogate, *in++);
            put(code, beyondPlane(code));
        } else {
            *out++ = substitute;
        }
        m_highSurrogate = 0;
    }
    while (in != end) {
        // Most of an export's text is ASCII markup.
        while (in != end && *in < 0x80)
            *out++ = char(*in++);
        if (in == end)
            break;
        const char16_t unit = *in++;
        if (!QChar::isSurrogate(unit)) {
            put(unit, packed[unit]);
        } else if (QChar::isLowSurrogate(unit)) {
            *out++ = substitute;
        } else if (in == end) {
            m_highSurrogate = unit;
        } else if (QChar::isLowSurrogate(*in)) {
            const char32_t code = QChar::surrogateToUcs4(unit, *in++);
            put(code, beyondPlane(code));
        } else {
            *out++ = substitute;
        }
    }
    bytes.truncate(out - bytes.data());
}

void Encoder::appendUtf8(QByteArray &bytes, QByteArrayView utf8)
{
    // Every byte of a character beyond ASCII is 0x80 or above: such a run is whole characters
    // (or bytes that are none, which the converter reads as it would inside the whole text).
    const qsizetype size = utf8.size();
    qsizetype at = 0;
    while (at < size) {
        const qsizetype asciiStart = at;
        while (at < size && uchar(utf8[at]) < 0x80)
            ++at;
        if (at > asciiStart) {
            if (m_highSurrogate != 0) {
                bytes += substitute;
                m_highSurrogate = 0;
            }
            bytes.append(utf8.sliced(asciiStart, at - asciiStart));
            continue;
        }
        while (at < size && uchar(utf8[at]) >= 0x80)
            ++at;
        m_decoded.resize(at - asciiStart);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        m_decoded.truncate(
            decoder.appendToBuffer(m_decoded.data(), utf8.sliced(asciiStart, at - asciiStart)) -
            m_decoded.data());
        append(bytes, m_decoded);
    }
}

} // namespace Gb18030
