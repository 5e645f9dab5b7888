// The GB18030 encoder against Qt's converter: every character of the Basic Multilingual Plane,
// every character beyond it, character references, and surrogates split between pieces or
// left without their partner.
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include "platform/gb18030.h"

using namespace Qt::StringLiterals;

namespace {

// Each piece through the one encoder, as a file gathers them.
QByteArray encodedInPieces(const QList<QString> &pieces, Gb18030::Encoder encoder)
{
    // The encoder is taken by value, so state carried from one piece to the next stays within this
    // call. A high surrogate at the end of a piece is such state.
    QByteArray bytes;
    for (const QString &piece : pieces)
        encoder.append(bytes, piece);
    return bytes;
}

QByteArray convertedInPieces(const QList<QString> &pieces)
{
    // QStringEncoder keeps its state across encode calls, so a pair split between pieces is joined
    // as if it were one string.
    QStringEncoder converter("GB18030");
    QByteArray bytes;
    for (const QString &piece : pieces)
        bytes += converter.encode(piece);
    return bytes;
}

} // namespace

class TestGb18030 : public QObject
{
    Q_OBJECT

private slots:
    void everyCharacterOfThePlaneAsTheConverterWritesIt()
    {
        QStringEncoder converter("GB18030");
        QVERIFY(converter.isValid());
        // Each code unit is encoded alone. Surrogates are skipped because a lone one is not a
        // character, and a failure names the code as U+ with four hex digits.
        for (char32_t code = 0; code < 0x10000; ++code) {
            if (QChar::isSurrogate(code))
                continue;
            const QChar character{char16_t(code)};
            const QByteArray expected = converter.encode(QStringView(&character, 1));
            if (Gb18030::encode(QStringView(&character, 1)) != expected)
                QFAIL(qPrintable(u"U+%1"_s.arg(quint32(code), 4, 16, QLatin1Char('0'))));
        }
    }

    void everyCharacterBeyondThePlaneAsTheConverterWritesIt()
    {
        QStringEncoder converter("GB18030");
        // Blocks of 4096 characters give (0x110000 − 0x10000) / 4096 = 256 strings of 8192 code
        // units each, instead of one string per character. A failure names the first character of
        // its block.
        constexpr char32_t block = 4096;
        for (char32_t first = 0x10000; first < 0x110000; first += block) {
            QString text;
            for (char32_t code = first; code < first + block; ++code) {
                text += QChar(QChar::highSurrogate(code));
                text += QChar(QChar::lowSurrogate(code));
            }
            if (Gb18030::encode(text) != converter.encode(text))
                QFAIL(qPrintable(u"U+%1 and on"_s.arg(quint32(first), 5, 16, QLatin1Char('0'))));
        }
    }

    // Only the characters GBK lacks, the four-byte ones, become references.
    void charactersBeyondGbkAsReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Characters GBK has must come out exactly as plain encode writes them.
        QTest::newRow("GBK only") << u"中文 abc “”€"_s << Gb18030::encode(u"中文 abc “”€");
        QTest::newRow("four bytes in the plane")
            << u"a\u0080\uffff"_s << QByteArray("a&#128;&#65535;");
        QTest::newRow("beyond the plane")
            << u"中𠀀a😀"_s << Gb18030::encode(u"中") + "&#131072;a&#128512;";
        QTest::newRow("last character")
            << QString::fromUcs4(U"\U0010FFFF") << QByteArray("&#1114111;");
    }
    void charactersBeyondGbkAsReferences()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(encodedInPieces(
                     {text}, Gb18030::Encoder(Gb18030::Encoder::BeyondGbk::CharacterReferences)),
                 bytes);
    }

    // UTF-8 reads as Qt's UTF-8 converter reads it, broken sequences too.
    void utf8AsItsCharacters_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("ASCII") << QByteArray("<td>a&b</td>");
        QTest::newRow("mixed") << u"早饭 breakfast 😀 €5"_s.toUtf8();
        // The broken rows have no single right answer of their own, so they are compared with what
        // Qt's decoder makes of the same bytes.
        QTest::newRow("cut short") << QByteArray("a\xe4\xb8"
                                                 "b\xe4");
        QTest::newRow("stray continuation") << QByteArray("\x80\xbfz");
        QTest::newRow("overlong") << QByteArray("\xc0\xafx");
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80y");
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80z");
        QTest::newRow("broken after whole characters") << QByteArray("中\xe4\xb8文");
        QTest::newRow("byte order marks") << QByteArray("\xef\xbb\xbf"
                                                        "a\xef\xbb\xbf");
        QTest::newRow("ASCII words around others")
            << QByteArray("abcdefg中hijklmnopqrstu\x80vwxyzABCDEFGH€");
        QString everyCharacter;
        for (char32_t code = 1; code < 0x10000; ++code) {
            if (!QChar::isSurrogate(code))
                everyCharacter += QChar(char16_t(code));
        }
        // Adds characters beyond the plane, up to the last one, after the whole plane.
        everyCharacter += u"😀𠀀\U0010FFFF"_s;
        QTest::newRow("every character of the plane, and beyond") << everyCharacter.toUtf8();
    }
    void utf8AsItsCharacters()
    {
        QFETCH(QByteArray, utf8);
        // Both modes must agree with the two-step route for every row.
        for (const auto beyondGbk : {Gb18030::Encoder::BeyondGbk::Encoded,
                                     Gb18030::Encoder::BeyondGbk::CharacterReferences}) {
            QByteArray bytes;
            Gb18030::Encoder(beyondGbk).appendUtf8(bytes, utf8);
            // A byte order mark is a character like any other inside a cell.
            QStringDecoder decoder(QStringDecoder::Utf8,
                                   QStringDecoder::Flag::Stateless |
                                       QStringDecoder::Flag::ConvertInitialBom);
            QByteArray expected;
            // The expected bytes come from decoding to a QString first and then encoding, so
            // appendUtf8 must match that two-step route byte for byte.
            Gb18030::Encoder(beyondGbk).append(expected, QString(decoder.decode(utf8)));
            QCOMPARE(bytes, expected);
        }
    }

    void surrogatesAsTheConverterWritesThem_data()
    {
        QTest::addColumn<QList<QString>>("pieces");
        // Together, 0xD83D and 0xDE00 form U+1F600. The rows split, separate, double or orphan
        // them.
        const QString high(QChar(0xD83D));
        const QString low(QChar(0xDE00));
        QTest::newRow("pair split between pieces") << QList<QString>{u"a"_s + high, low + u"b"_s};
        QTest::newRow("an empty piece between") << QList<QString>{high, QString(), low};
        QTest::newRow("high, then a character") << QList<QString>{high, u"b"_s};
        QTest::newRow("high, then another high") << QList<QString>{high + high + low};
        QTest::newRow("low alone") << QList<QString>{u"a"_s + low + u"中"_s};
        QTest::newRow("high last") << QList<QString>{u"a"_s + high};
        QTest::newRow("two lows") << QList<QString>{high + low + low};
    }
    void surrogatesAsTheConverterWritesThem()
    {
        QFETCH(QList<QString>, pieces);
        // A default-constructed encoder given the same pieces must write exactly the bytes Qt's
        // stateful converter writes.
        QCOMPARE(encodedInPieces(pieces, Gb18030::Encoder()), convertedInPieces(pieces));
    }
};

// Builds a main without a GUI application, which runs each slot for each of its rows.
QTEST_GUILESS_MAIN(TestGb18030)
#include "test_gb18030.moc"
