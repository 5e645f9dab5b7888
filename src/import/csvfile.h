#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

#include "platform/outcome.h"

// A comma-separated text file brought in whole: its bytes decoded and the character that
// separates its fields found.
class CsvFile
{
public:
    enum class Encoding
    {
        Utf8,
        Utf8WithBom,
        Gb18030,
    };

    // The largest file read: a ledger's worth of rows is far smaller.
    static constexpr qint64 largestFile = qint64(512) << 20;

    // Reads a regular file of at most largestFile bytes. On failure the file held before stays.
    Outcome load(const QString &path);
    // Takes the bytes as a file's content.
    void setBytes(QByteArrayView bytes);

    const QString &text() const { return m_text; }
    Encoding encoding() const { return m_encoding; }
    QChar separator() const { return m_separator; }
    // "UTF-8", "UTF-8（带 BOM）" or "GB18030".
    QString encodingName() const;
    // "逗号", "分号" or "制表符".
    QString separatorName() const;
    // The fields of the first `count` records: the titles and the rows a preview shows.
    std::vector<QStringList> firstRecords(int count) const;

    // UTF-8 after a byte order mark or when every byte sequence is valid UTF-8 (plain ASCII
    // too); anything else is read as GB18030, which GBK files are as well.
    static QString decode(QByteArrayView bytes, Encoding *encoding);
    // The one of ",", ";" and tab that splits the first lines into the same number of fields,
    // the most of them; when none does, the one that gives the most fields; "," by default.
    static QChar findSeparator(QStringView text);

private:
    QString m_text;
    Encoding m_encoding = Encoding::Utf8;
    QChar m_separator = u',';
};
