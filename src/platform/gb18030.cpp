#include "platform/gb18030.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cstring>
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
    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
    if (m_highSurrogate != 0 && in != end) {
        if (QChar::isLowSurrogate(*in)) {
            const char32_t code = QChar::surrogateToUcs4(m_highSurrogate, *in++);
            out = put(out, code, beyondPlane(code));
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
            out = put(out, unit, packed[unit]);
        } else if (QChar::isLowSurrogate(unit)) {
            *out++ = substitute;
        } else if (in == end) {
            m_highSurrogate = unit;
        } else if (QChar::isLowSurrogate(*in)) {
            const char32_t code = QChar::surrogateToUcs4(unit, *in++);
            out = put(out, code, beyondPlane(code));
        } else {
            *out++ = substitute;
        }
    }
    bytes.truncate(out - bytes.data());
}

char *Encoder::put(char *out, char32_t code, quint32 sequence) const
{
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
    return out;
}

void Encoder::appendUtf8(QByteArray &bytes, QByteArrayView utf8)
{
    const Table &packed = table();
    const qsizetype start = bytes.size();
    // Room for the longest form of every byte: one that is no character reads as U+FFFD, eight
    // bytes as a reference ("&#65533;"); and one for the substitute of a waiting surrogate.
    bytes.resize(start + 8 * utf8.size() + 1);
    char *out = bytes.data() + start;
    const auto *in = reinterpret_cast<const uchar *>(utf8.data());
    const uchar *const end = in + utf8.size();
    // A UTF-8 text holds no half of a pair.
    if (m_highSurrogate != 0 && in != end) {
        *out++ = substitute;
        m_highSurrogate = 0;
    }
    const auto follows = [](uchar byte) { return (byte & 0xC0) == 0x80; };
    while (in != end) {
        // Most of an export's text is ASCII markup: eight bytes at a time where they are all ASCII.
        for (quint64 word; end - in >= 8; in += 8, out += 8) {
            std::memcpy(&word, in, 8);
            if ((word & 0x8080808080808080ULL) != 0)
                break;
            std::memcpy(out, in, 8);
        }
        while (in != end && *in < 0x80)
            *out++ = char(*in++);
        if (in == end)
            break;
        // A well-formed sequence is read here; anything else, and all after it, the way Qt's
        // converter reads it, which decides how many bytes each replacement character stands for.
        const qsizetype left = end - in;
        char32_t code = 0;
        int length = 0;
        if (in[0] >= 0xC2 && in[0] <= 0xDF && left >= 2 && follows(in[1])) {
            code = char32_t(in[0] & 0x1F) << 6 | (in[1] & 0x3F);
            length = 2;
        } else if ((in[0] & 0xF0) == 0xE0 && left >= 3 && follows(in[1]) && follows(in[2])) {
            code = char32_t(in[0] & 0x0F) << 12 | char32_t(in[1] & 0x3F) << 6 | (in[2] & 0x3F);
            length = code >= 0x800 && !QChar::isSurrogate(code) ? 3 : 0;
        } else if (in[0] >= 0xF0 && in[0] <= 0xF4 && left >= 4 && follows(in[1]) &&
                   follows(in[2]) && follows(in[3])) {
            code = char32_t(in[0] & 0x07) << 18 | char32_t(in[1] & 0x3F) << 12 |
                   char32_t(in[2] & 0x3F) << 6 | (in[3] & 0x3F);
            length = code >= 0x10000 && code <= 0x10FFFF ? 4 : 0;
        }
        if (length == 0) {
            bytes.truncate(out - bytes.data());
            m_decoded =
                QStringDecoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless |
                                                         QStringConverter::Flag::ConvertInitialBom)
                    .decode(QByteArrayView(in, left));
            append(bytes, m_decoded);
            return;
        }
        in += length;
        out = put(out, code, code <= 0xFFFF ? packed[code] : beyondPlane(code));
    }
    bytes.truncate(out - bytes.data());
}

} // namespace Gb18030
