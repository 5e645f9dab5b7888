#include "platform/inifile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <optional>

#include "platform/files.h"
#include "platform/gb18030.h"
#include "platform/linespan.h"

using namespace Qt::StringLiterals;

namespace {

const QByteArray lineBreak = QByteArrayLiteral("\r\n");

// CR and LF never occur inside a GB18030 character and decode one to one, so a file's bytes
// and its decoded text have the same lines, and a line found in the text is changed in the
// bytes by its number.
LineSpan lineNumber(QByteArrayView bytes, qsizetype number)
{
    LineSpan line = LineSpan::at(bytes, 0);
    for (qsizetype i = 0; i < number; ++i)
        line = LineSpan::at(bytes, line.next);
    return line;
}

// What one line says: a section header, a key with its value, or nothing of interest.
struct Parsed
{
    enum class Kind
    {
        Other,
        Section,
        Key
    } kind = Kind::Other;
    QStringView name;
    QStringView value;
};

Parsed parse(QStringView text)
{
    const QStringView line = text.trimmed();
    Parsed parsed;
    if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
        return parsed;
    if (line.startsWith(u'[')) {
        const qsizetype close = line.indexOf(u']');
        if (close > 0) {
            parsed.kind = Parsed::Kind::Section;
            parsed.name = line.sliced(1, close - 1).trimmed();
        }
        return parsed;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return parsed;
    parsed.kind = Parsed::Kind::Key;
    parsed.name = line.first(equals).trimmed();
    parsed.value = line.sliced(equals + 1).trimmed();
    return parsed;
}

// Where the key lies: in the first section of that name that holds it. Lines are counted
// from 0.
struct Location
{
    std::optional<qsizetype> keyLine;
    QStringView keyValue;
    std::optional<qsizetype> lastLineOfSection; // last non-blank line of the first such section
};

// One pass over the decoded text, without copying any line.
Location locate(QStringView text, const QString &section, const QString &key)
{
    Location location;
    bool inSection = false;
    bool inFirstSection = false;
    qsizetype number = 0;
    for (qsizetype start = 0; start < text.size(); ++number) {
        const LineSpan span = LineSpan::at(text, start);
        start = span.next;
        const QStringView line = text.sliced(span.start, span.end - span.start);
        const Parsed parsed = parse(line);
        if (parsed.kind == Parsed::Kind::Section) {
            inSection = parsed.name == section;
            inFirstSection = inSection && !location.lastLineOfSection;
            if (inFirstSection)
                location.lastLineOfSection = number;
            continue;
        }
        if (!inSection)
            continue;
        if (parsed.kind == Parsed::Kind::Key && parsed.name == key) {
            location.keyLine = number;
            location.keyValue = parsed.value;
            return location;
        }
        if (inFirstSection && !line.trimmed().isEmpty())
            location.lastLineOfSection = number;
    }
    return location;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// Names and values that could not be read back as written would change the file's structure.
bool canBeWritten(const QString &section, const QString &key, const QString &value)
{
    const QString trimmedSection = section.trimmed();
    const QString trimmedKey = key.trimmed();
    if (trimmedSection.isEmpty() || trimmedSection != section || section.contains(u']') ||
        hasLineBreak(section))
        return false;
    if (trimmedKey.isEmpty() || trimmedKey != key || key.contains(u'=') || key.startsWith(u'[') ||
        key.startsWith(u';') || key.startsWith(u'#') || hasLineBreak(key))
        return false;
    return !hasLineBreak(value) &&
           QStringView(section + key + value).isValidUtf16(); // GB18030 holds every character
}

} // namespace

namespace IniFile {

QString read(const QString &path, const QString &section, const QString &key,
             const QString &defaultValue)
{
    const QString text = Gb18030::decode(Files::readAll(path));
    const Location location = locate(text, section, key);
    if (!location.keyLine)
        return defaultValue;
    return location.keyValue.toString();
}

Outcome write(const QString &path, const QString &section, const QString &key, const QString &value)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    if (!canBeWritten(section, key, value))
        return Outcome::failure(
            u"无法把 %1 写入 %2：名称或值含有不能原样保存的字符。"_s.arg(key, shownPath));

    QByteArray bytes;
    if (Files::fileExists(path)) {
        // An existing file that cannot be read must not be replaced by one holding only this key.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        if (!file.isOpen() || file.error() != QFileDevice::NoError)
            return Outcome::failure(u"无法读取文件 %1，它没有改动。"_s.arg(shownPath));
    }

    const Location location = locate(Gb18030::decode(bytes), section, key);
    const QByteArray keyLine = Gb18030::encode(QString(key + u'=' + value));
    QByteArray result;
    if (location.keyLine) {
        const LineSpan line = lineNumber(bytes, *location.keyLine);
        if (QByteArrayView(bytes).sliced(line.start, line.end - line.start) == keyLine)
            return Outcome::success();
        result = bytes.first(line.start) + keyLine + bytes.sliced(line.end);
    } else if (location.lastLineOfSection) {
        // After the section's last line, which must end, or the new line would join it.
        const LineSpan line = lineNumber(bytes, *location.lastLineOfSection);
        result = bytes.first(line.next);
        if (line.next == line.end)
            result += lineBreak;
        result += keyLine + lineBreak + bytes.sliced(line.next);
    } else {
        result = bytes;
        if (!result.isEmpty() && !result.endsWith('\r') && !result.endsWith('\n'))
            result += lineBreak;
        result += Gb18030::encode(QString(u'[' + section + u']')) + lineBreak + keyLine + lineBreak;
    }
    return Files::writeAll(path, result);
}

} // namespace IniFile
