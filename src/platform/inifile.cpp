#include "inifile.h"

#include "files.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace {

constexpr const char *encodingName = "GB18030";
const QByteArray lineBreak = QByteArrayLiteral("\r\n");

// One line of the file as it lies on disk: its text bytes and its own line break (possibly none).
struct Line
{
    QByteArray text;
    QByteArray end;
};

// Splits at CR LF, LF or a lone CR. These bytes never occur inside a GB18030 character, so
// splitting the raw bytes is safe and every line keeps its bytes exactly.
QList<Line> splitLines(const QByteArray &bytes)
{
    QList<Line> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes.at(end) != '\r' && bytes.at(end) != '\n')
            ++end;
        qsizetype next = end;
        if (next < bytes.size()) {
            if (bytes.at(next) == '\r' && next + 1 < bytes.size() && bytes.at(next + 1) == '\n')
                next += 2;
            else
                next += 1;
        }
        lines.append({bytes.sliced(start, end - start), bytes.sliced(end, next - end)});
        start = next;
    }
    return lines;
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
    QString name;
    QString value;
};

Parsed parse(const QByteArray &bytes)
{
    QStringDecoder decoder(encodingName);
    const QString line = QString(decoder.decode(bytes)).trimmed();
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

// Where the key lies: in the first section of that name that holds it.
struct Location
{
    std::optional<qsizetype> keyLine;
    std::optional<qsizetype> lastLineOfSection; // last non-blank line of the first such section
};

Location locate(const QList<Line> &lines, const QString &section, const QString &key)
{
    Location location;
    bool inSection = false;
    bool inFirstSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Parsed parsed = parse(lines.at(i).text);
        if (parsed.kind == Parsed::Kind::Section) {
            inSection = parsed.name == section;
            inFirstSection = inSection && !location.lastLineOfSection;
            if (inFirstSection)
                location.lastLineOfSection = i;
            continue;
        }
        if (!inSection)
            continue;
        if (parsed.kind == Parsed::Kind::Key && parsed.name == key) {
            location.keyLine = i;
            return location;
        }
        if (inFirstSection && !lines.at(i).text.trimmed().isEmpty())
            location.lastLineOfSection = i;
    }
    return location;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

} // namespace

namespace IniFile {

QString read(const QString &path, const QString &section, const QString &key,
             const QString &defaultValue)
{
    const QList<Line> lines = splitLines(Files::readAll(path));
    const Location location = locate(lines, section, key);
    if (!location.keyLine)
        return defaultValue;
    return parse(lines.at(*location.keyLine).text).value;
}

bool write(const QString &path, const QString &section, const QString &key, const QString &value)
{
    // Names and values that could not be read back as written are refused rather than
    // written as lines that change the file's structure.
    const QString trimmedSection = section.trimmed();
    const QString trimmedKey = key.trimmed();
    if (trimmedSection.isEmpty() || trimmedSection != section || section.contains(u']') ||
        hasLineBreak(section))
        return false;
    if (trimmedKey.isEmpty() || trimmedKey != key || key.contains(u'=') || key.startsWith(u'[') ||
        key.startsWith(u';') || key.startsWith(u'#') || hasLineBreak(key))
        return false;
    if (hasLineBreak(value))
        return false;

    QStringEncoder encoder(encodingName);
    if (!encoder.isValid())
        return false;

    QByteArray bytes;
    if (Files::fileExists(path)) {
        // An existing file that cannot be read must not be replaced by one holding only this key.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return false;
    }

    QList<Line> lines = splitLines(bytes);
    const QByteArray keyLine = encoder.encode(key + u'=' + value);
    const Location location = locate(lines, section, key);
    if (location.keyLine) {
        Line &line = lines[*location.keyLine];
        if (line.text == keyLine)
            return true;
        line.text = keyLine;
    } else {
        const QByteArray sectionLine = encoder.encode(u'[' + section + u']');
        qsizetype insertAt = lines.size();
        if (location.lastLineOfSection)
            insertAt = *location.lastLineOfSection + 1;
        // The line before the new one must end, or the new one would join it.
        if (insertAt > 0 && lines[insertAt - 1].end.isEmpty())
            lines[insertAt - 1].end = lineBreak;
        if (location.lastLineOfSection) {
            lines.insert(insertAt, {keyLine, lineBreak});
        } else {
            lines.append({sectionLine, lineBreak});
            lines.append({keyLine, lineBreak});
        }
    }
    if (encoder.hasError())
        return false;

    QByteArray result;
    result.reserve(bytes.size() + keyLine.size() + 16);
    for (const Line &line : std::as_const(lines)) {
        result += line.text;
        result += line.end;
    }
    return Files::writeAll(path, result);
}

} // namespace IniFile
