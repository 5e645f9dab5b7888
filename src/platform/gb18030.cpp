#include "gb18030.h"

#include <QStringDecoder>
#include <QStringEncoder>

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
    QStringDecoder decoder(name);
    return decoder.decode(bytes);
}

} // namespace Gb18030
