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

// Appends the markup of a text; the runs between the characters that need markup go in whole.
void appendMarkup(QString &markup, QStringView text)
{
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QStringView replacement;
        switch (text[i].unicode()) {
        case u'&':
            replacement = u"&amp;";
            break;
        case u'<':
            replacement = u"&lt;";
            break;
        case u'>':
            replacement = u"&gt;";
            break;
        case u'\r':
        case u'\n':
            replacement = u"<br>";
            break;
        default:
            continue;
        }
        markup += text.sliced(runStart, i - runStart);
        markup += replacement;
        // CR LF is one line break.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        runStart = i + 1;
    }
    markup += text.sliced(runStart);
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
    static const QString rowStart =
        u"<tr height=19 style='mso-height-source:userset;height:14.25pt'>\r\n"_s;
    static const QString firstCell =
        u"<td height=19 class=xl24 width=72 style='height:14.25pt;width:54pt'>"_s;
    static const QString laterCell =
        u"<td class=xl24 width=72 style='border-left:none;width:54pt'>"_s;
    lines += rowStart;
    for (qsizetype column = 0; column < cells.size(); ++column) {
        lines += column == 0 ? firstCell : laterCell;
        appendMarkup(lines, cells[column]);
        lines += u"</td>\r\n"_s;
    }
    lines += u"</tr>\r\n"_s;
}

} // namespace XlsDocument
