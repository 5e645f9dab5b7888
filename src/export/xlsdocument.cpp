#include "export/xlsdocument.h"

#include <QFile>

#include <cstring>
#include <string_view>

#include "platform/gb18030.h"

using namespace Qt::StringLiterals;

// The head is kept in this library's resources, byte for byte what spreadsheet programs expect,
// down to its oddities (the full-width quotation marks, the five declared columns, the undefined
// class xl24); a static library registers its resources only when asked.
static void registerResources()
{
    Q_INIT_RESOURCE(xlsdocument);
}

namespace XlsDocument {

const QByteArray &head()
{
    static const QByteArray bytes = [] {
        registerResources();
        QFile file(u":/export/xlshead.html"_s);
        QString text =
            QString::fromUtf8(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        text.replace(u'\n', u"\r\n"_s);
        return Gb18030::encode(text);
    }();
    return bytes;
}

QStringList closingLines()
{
    return {u"</table>"_s, QString(), u"</body>"_s, QString(), u"</html>"_s};
}

namespace {

// The markup around the cells of a row.
constexpr std::string_view rowStart =
    "<tr height=19 style='mso-height-source:userset;height:14.25pt'>\r\n";
constexpr std::string_view firstCellStart =
    "<td height=19 class=xl24 width=72 style='height:14.25pt;width:54pt'>";
constexpr std::string_view cellStart =
    "<td class=xl24 width=72 style='border-left:none;width:54pt'>";
constexpr std::string_view cellEnd = "</td>\r\n";
constexpr std::string_view rowEnd = "</tr>\r\n";
// The longest markup of one character ("&amp;").
constexpr qsizetype longestMarkup = 5;

// Writes into room made beforehand: a row of UTF-8 goes in without a call per piece.
struct Utf8Writer
{
    char *out;
    void append(QByteArrayView bytes)
    {
        std::memcpy(out, bytes.data(), std::size_t(bytes.size()));
        out += bytes.size();
    }
};

void appendAscii(QString &lines, std::string_view ascii)
{
    lines += QLatin1StringView(ascii.data(), qsizetype(ascii.size()));
}

void appendAscii(Utf8Writer &lines, std::string_view ascii)
{
    lines.append(QByteArrayView(ascii.data(), qsizetype(ascii.size())));
}

char16_t unitAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

char16_t unitAt(QByteArrayView utf8, qsizetype i)
{
    return uchar(utf8[i]);
}

// Appends the markup of a text; the runs between the characters that need markup go in whole.
// Those characters are ASCII, so the markup of UTF-8 bytes is the bytes of the text's markup.
template <class Lines, class Text> void appendMarkup(Lines &markup, Text text)
{
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = unitAt(text, i);
        std::string_view replacement;
        switch (unit) {
        case u'&':
            replacement = "&amp;";
            break;
        case u'<':
            replacement = "&lt;";
            break;
        case u'>':
            replacement = "&gt;";
            break;
        case u'\r':
        case u'\n':
            replacement = "<br>";
            break;
        default:
            continue;
        }
        markup.append(text.sliced(runStart, i - runStart));
        appendAscii(markup, replacement);
        // CR LF is one line break.
        if (unit == u'\r' && i + 1 < text.size() && unitAt(text, i + 1) == u'\n')
            ++i;
        runStart = i + 1;
    }
    markup.append(text.sliced(runStart));
}

template <class Lines, class Cells> void appendRowOf(Lines &lines, const Cells &cells)
{
    appendAscii(lines, rowStart);
    for (qsizetype column = 0; column < qsizetype(cells.size()); ++column) {
        appendAscii(lines, column == 0 ? firstCellStart : cellStart);
        appendMarkup(lines, cells[column]);
        appendAscii(lines, cellEnd);
    }
    appendAscii(lines, rowEnd);
}

} // namespace

QString cellMarkup(QStringView text)
{
    QString markup;
    appendMarkup(markup, text);
    return markup;
}

void appendRow(QString &lines, const QStringList &cells)
{
    appendRowOf(lines, cells);
}

void appendRow(QByteArray &utf8Lines, std::span<const QByteArrayView> cells)
{
    qsizetype longest = qsizetype(rowStart.size() + rowEnd.size());
    for (const QByteArrayView cell : cells)
        longest += qsizetype(firstCellStart.size() + cellEnd.size()) + longestMarkup * cell.size();
    const qsizetype start = utf8Lines.size();
    utf8Lines.resize(start + longest);
    Utf8Writer writer{utf8Lines.data() + start};
    appendRowOf(writer, cells);
    utf8Lines.truncate(writer.out - utf8Lines.constData());
}

} // namespace XlsDocument
