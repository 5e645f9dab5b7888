#include "platform/gb18030.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace Gb18030 {

namespace {
constexpr const char *name = "GB18030";
}

bool available()
{
    return QStringEncoder(name).isValid() && QStringDecoder(name).isValid();
}

QByteArray encode(QStringView text)
{
    QStringEncoder encoder(name);
    return encoder.encode(text);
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

} // namespace Gb18030
