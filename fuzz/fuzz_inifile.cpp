// The INI reader and writer on any file: what is written reads back, and every other key of
// the file reads as before.
//
// Input: the section, the key and the value on the first three lines, then the file's bytes.
#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

#include "platform/gb18030.h"
#include "platform/inifile.h"

#include "fuzzsupport.h"

using namespace Qt::StringLiterals;

namespace {

// Where a key of the file might be: every "[name]" line opens a section, every line with '='
// names a key in it. Loose on purpose: a pair that is no key reads the default before and after.
QList<std::pair<QString, QString>> keysIn(const QByteArray &bytes)
{
    const QString text = Gb18030::decode(bytes);
    static const QRegularExpression lineBreak(u"\r\n|\r|\n"_s);
    QList<std::pair<QString, QString>> keys;
    QString section;
    for (const QString &raw : text.split(lineBreak)) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[') && line.contains(u']'))
            section = line.sliced(1, line.indexOf(u']') - 1).trimmed();
        else if (line.contains(u'='))
            keys.append({section, line.first(line.indexOf(u'=')).trimmed()});
        if (keys.size() == 64)
            break;
    }
    return keys;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// What the writer takes: names that read back as themselves, no line breaks. The texts come
// from UTF-8, so every one of them can be encoded.
bool writable(const QString &section, const QString &key, const QString &value)
{
    const bool sectionOk = !section.isEmpty() && section.trimmed() == section &&
                           !section.contains(u']') && !hasLineBreak(section);
    const bool keyOk = !key.isEmpty() && key.trimmed() == key && !key.contains(u'=') &&
                       !key.startsWith(u'[') && !key.startsWith(u';') && !key.startsWith(u'#') &&
                       !hasLineBreak(key);
    return sectionOk && keyOk && !hasLineBreak(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::Input input(data, size);
    const QString section = input.textLine();
    const QString key = input.textLine();
    const QString value = input.textLine();
    const QByteArray file = input.rest();

    const QString path = Fuzz::scratchPath(u"配置.ini"_s);
    Fuzz::writeFile(path, file);
    const QString absent = u"\u0001absent"_s;
    const QList<std::pair<QString, QString>> others = keysIn(file);
    QStringList before;
    for (const auto &[otherSection, otherKey] : others)
        before.append(IniFile::read(path, otherSection, otherKey, absent));

    const bool written = bool(IniFile::write(path, section, key, value));
    Fuzz::check(written == writable(section, key, value), "only unreadable names are refused",
                section + u" / "_s + key + u" / "_s + value);
    const QByteArray after = Fuzz::readFile(path);
    if (!written) {
        Fuzz::check(after == file, "a refused write leaves the file as it was");
        return 0;
    }
    Fuzz::check(IniFile::read(path, section, key, absent) == value.trimmed(),
                "the written value reads back", value);
    for (qsizetype i = 0; i < others.size(); ++i) {
        const auto &[otherSection, otherKey] = others.at(i);
        if (otherSection == section && otherKey == key)
            continue;
        Fuzz::check(IniFile::read(path, otherSection, otherKey, absent) == before.at(i),
                    "every other key reads as before", otherSection + u" / "_s + otherKey);
    }
    Fuzz::check(bool(IniFile::write(path, section, key, value)), "the same write succeeds again");
    Fuzz::check(Fuzz::readFile(path) == after, "writing the same value again changes nothing");
    return 0;
}
