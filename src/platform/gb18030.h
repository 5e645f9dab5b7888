#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The one encoding of every text file the program reads and writes. GB18030 reads every GBK
// file the same and can also write the characters GBK lacks.
namespace Gb18030 {

// Whether this Qt can convert GB18030; the program checks it once at start-up.
bool available();
QByteArray encode(QStringView text);
QString decode(QByteArrayView bytes);

// Encodes text piece by piece into the same bytes as Qt's GB18030 converter, from a table made
// once from that converter: ASCII is copied, any other character is looked up, and no
// conversion library is called per piece. A high surrogate that ends a piece waits for the
// next piece; a surrogate without its partner becomes 0x1A, as in the converter.
class Encoder
{
public:
    enum class BeyondGbk
    {
        // As GB18030's four bytes, which a GB18030 reader reads back.
        Encoded,
        // As HTML character references ("&#128512;"): a page that declares GBK keeps them for
        // every reader, also one that knows only the two-byte characters.
        CharacterReferences,
    };

    explicit Encoder(BeyondGbk beyondGbk = BeyondGbk::Encoded) : m_beyondGbk(beyondGbk) {}

    // Appends the bytes of `text` to `bytes`.
    void append(QByteArray &bytes, QStringView text);
    // The same for a text in UTF-8, read as Qt's UTF-8 converter reads it; a byte order mark is
    // kept as the character it is.
    void appendUtf8(QByteArray &bytes, QByteArrayView utf8);

private:
    // Writes the character's bytes (`sequence`, packed) or its reference.
    char *put(char *out, char32_t code, quint32 sequence) const;

    BeyondGbk m_beyondGbk;
    char16_t m_highSurrogate = 0;
    // The rest of a UTF-8 text from its first malformed sequence on, as the converter reads it.
    QString m_decoded;
};

} // namespace Gb18030
