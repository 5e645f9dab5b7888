#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The one encoding of every text file the program reads and writes. GB18030 reads every GBK
// file the same and can also write the characters GBK lacks.
namespace Gb18030 {

// Whether this Qt can convert GB18030; the program checks it once at start-up.
bool available();
QByteArray encode(QStringView text);
QString decode(QByteArrayView bytes);

} // namespace Gb18030
