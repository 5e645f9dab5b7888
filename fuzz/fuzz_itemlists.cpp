// Numbered text files and item lists on any file: the lines are the decoded text split at
// CR LF, LF or a lone CR; the items are those lines trimmed, empty ones left out; items
// written and read again come back the same, in the exact bytes of the item-list format.
//
// The same bytes read as UTF-16 are items to write: valid text is written and reads back,
// text that cannot be encoded (a lone surrogate) fails the write and keeps the old file.
//
// Input: the file's bytes.
#include <QRegularExpression>

#include <cstring>

#include "ledger/itemlists.h"
#include "platform/gb18030.h"
#include "platform/textfiles.h"

#include "fuzzsupport.h"

using namespace Qt::StringLiterals;

namespace {

bool hasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return true;
    }
    return false;
}

QStringList readLines(TextFiles &files, int number)
{
    QStringList lines;
    while (!files.atEnd(number))
        lines.append(files.readLine(number));
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::ensureApplication(); // long lists let events run while they are written
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = Fuzz::scratchPath(u"甲_支出项目.txt"_s);
    Fuzz::writeFile(path, bytes);

    static const QRegularExpression lineBreak(u"\r\n|\r|\n"_s);
    QStringList expectedLines = Gb18030::decode(bytes).split(lineBreak);
    if (expectedLines.constLast().isEmpty())
        expectedLines.removeLast(); // a final line break ends the last line, it opens none
    QStringList expectedItems;
    for (const QString &line : std::as_const(expectedLines)) {
        if (!line.trimmed().isEmpty())
            expectedItems.append(line.trimmed());
    }

    TextFiles files;
    const int number = files.open(path, TextFiles::Mode::Read);
    Fuzz::check(number != 0, "a readable file opens");
    Fuzz::check(readLines(files, number) == expectedLines,
                "the lines are the text split at breaks");
    Fuzz::check(files.readLine(number).isEmpty(), "reading past the end gives empty text");
    Fuzz::check(files.rewind(number), "a read file rewinds");
    Fuzz::check(readLines(files, number) == expectedLines, "a rewound file reads the same lines");
    Fuzz::check(files.close(number), "a read file closes");

    const Result<QStringList> read = readItems(files, path);
    Fuzz::check(bool(read), "the item list reads");
    const QStringList &items = read.value();
    Fuzz::check(items == expectedItems, "the items are the trimmed lines that are not empty",
                items.join(u'|'));

    const QString copy = Fuzz::scratchPath(u"乙_支出项目.txt"_s);
    Fuzz::check(bool(writeItems(files, copy, items)), "the items are written");
    QByteArray expectedBytes;
    for (const QString &item : std::as_const(items))
        expectedBytes += Gb18030::encode(QString(item + u"\r\n"_s));
    Fuzz::check(Fuzz::readFile(copy) == expectedBytes,
                "an item list is each item in GB18030 followed by CR LF");
    const Result<QStringList> again = readItems(files, copy);
    Fuzz::check(again && *again == items, "written items read back");

    QString typed(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(typed.data(), data, size_t(typed.size()) * 2);
    const QStringList typedItems = typed.split(lineBreak);
    const QString older = Fuzz::scratchPath(u"丙_支出项目.txt"_s);
    const QByteArray olderBytes = Gb18030::encode(u"旧项目\r\n");
    Fuzz::writeFile(older, olderBytes);
    const bool encodable = !hasLoneSurrogate(typed);
    Fuzz::check(bool(writeItems(files, older, typedItems)) == encodable,
                "items are written exactly when they can be encoded");
    if (!encodable) {
        Fuzz::check(Fuzz::readFile(older) == olderBytes, "a failed write keeps the old file");
        return 0;
    }
    QStringList expectedTyped;
    for (const QString &item : typedItems) {
        if (!item.trimmed().isEmpty())
            expectedTyped.append(item.trimmed());
    }
    const Result<QStringList> typedAgain = readItems(files, older);
    Fuzz::check(typedAgain && *typedAgain == expectedTyped,
                "typed items read back trimmed, empty ones left out");
    return 0;
}
