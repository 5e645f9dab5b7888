#include "export/xlsdocument.h"

#include <QFile>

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

void appendAscii(QString &lines, const char *ascii)
{
    lines += QLatin1StringView(ascii);
}

void appendAscii(QByteArray &lines, const char *ascii)
{
    lines += ascii;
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
        const char *replacement = nullptr;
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
    appendAscii(lines, "<tr height=19 style='mso-height-source:userset;height:14.25pt'>\r\n");
    for (qsizetype column = 0; column < qsizetype(cells.size()); ++column) {
        appendAscii(lines, column == 0
                               ? "<td height=19 class=xl24 width=72 "
                                 "style='height:14.25pt;width:54pt'>"
                               : "<td class=xl24 width=72 style='border-left:none;width:54pt'>");
        appendMarkup(lines, cells[column]);
        appendAscii(lines, "</td>\r\n");
    }
    appendAscii(lines, "</tr>\r\n");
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
    appendRowOf(utf8Lines, cells);
}

} // namespace XlsDocument
