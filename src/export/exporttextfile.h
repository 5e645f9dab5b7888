#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringEncoder>
#include <QStringView>

#include "platform/atomicfile.h"

// A text file an export writes: GB18030 with CR LF line ends, gathered into large pieces and
// written to an AtomicFile, so that it replaces an older file whole or not at all.
class ExportTextFile
{
public:
    enum class BeyondGbk
    {
        // GB18030 writes them as four bytes, which a GB18030 reader reads back.
        Encoded,
        // As HTML character references ("&#128512;"): a page that declares GBK keeps them for
        // every reader, also one that knows only the two-byte characters.
        CharacterReferences,
    };

    ExportTextFile(const QString &path, BeyondGbk beyondGbk);

    bool open();
    // Text is gathered and written in pieces: false when a write fails, after which the file
    // stays failed and commit() fails too.
    bool add(QStringView text);
    bool addLine(QStringView line);
    // The gathered text, for a caller that appends to it in place and then calls added().
    QString &text() { return m_pending; }
    bool added();
    // Bytes already encoded, such as a fixed template.
    bool addEncoded(QByteArrayView bytes);
    // Writes what is gathered and replaces the target.
    bool commit();
    QString error() const { return m_file.error(); }

private:
    bool writePending();

    AtomicFile m_file;
    QStringEncoder m_encoder;
    QString m_pending;
    BeyondGbk m_beyondGbk;
};

// The bytes with every four-byte GB18030 sequence (a character GBK lacks) replaced by an HTML
// character reference; valid GB18030 is expected.
QByteArray withCharacterReferences(QByteArrayView gb18030);
