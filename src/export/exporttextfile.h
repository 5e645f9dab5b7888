#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "platform/atomicfile.h"
#include "platform/gb18030.h"

// A text file an export writes: GB18030 with CR LF line ends, gathered into large pieces and
// written to an AtomicFile, so that it replaces an older file whole or not at all.
class ExportTextFile
{
public:
    // How the characters GBK lacks are written.
    using BeyondGbk = Gb18030::Encoder::BeyondGbk;

    ExportTextFile(const QString &path, BeyondGbk beyondGbk);

    bool open();
    // Text is gathered and written in pieces: false when a write fails, after which the file
    // stays failed and commit() fails too.
    bool add(QStringView text);
    bool addLine(QStringView line);
    // The gathered text, for a caller that appends to it in place and then calls added().
    QString &text() { return m_pending; }
    // The same gathered as UTF-8 bytes. A file is gathered one way or the other, not both.
    QByteArray &utf8Text() { return m_pendingUtf8; }
    bool added();
    // Bytes already encoded, such as a fixed template.
    bool addEncoded(QByteArrayView bytes);
    // Writes what is gathered and replaces the target.
    bool commit();
    QString error() const { return m_file.error(); }

private:
    bool writePending();

    AtomicFile m_file;
    Gb18030::Encoder m_encoder;
    QString m_pending;
    QByteArray m_pendingUtf8;
    // The bytes of a piece; they keep their buffer from piece to piece.
    QByteArray m_bytes;
};
