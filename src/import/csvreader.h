#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// Reads the records of comma-separated text one after another. A field in double quotes may
// hold the separator, line breaks and doubled quotes; a line break is CR LF, LF or CR. Empty
// lines are no records.
class CsvReader
{
public:
    CsvReader(QStringView text, QChar separator);

    // The fields of the next record, false at the end. The views stay valid until the next
    // call.
    bool next();
    const std::vector<QStringView> &fields() const { return m_fields; }
    // The line the record begins on, counted from 1.
    int line() const { return m_recordLine; }
    // The record's last quoted field runs to the end of the text without its closing quote.
    bool quoteLeftOpen() const { return m_quoteLeftOpen; }
    // How far the reading has come, in characters of the text.
    qsizetype position() const { return m_position; }

private:
    // One field from the current position, up to the separator or line break that ends it.
    QStringView quotedField();
    // Steps over the line break at the position, counting it; false when there is none.
    bool skipLineBreak();

    QStringView m_text;
    QChar m_separator;
    qsizetype m_position = 0;
    int m_line = 1;
    int m_recordLine = 0;
    bool m_quoteLeftOpen = false;
    std::vector<QStringView> m_fields;
    // Quoted fields with doubled quotes, unquoted; moved QStrings keep their characters in
    // place, so the views into them stay valid as this grows.
    std::vector<QString> m_unquoted;
};
