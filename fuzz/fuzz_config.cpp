// The configuration reader on any 配置.ini: a value that is plainly a decimal number reads as
// its whole part (clamped to int), a value without any digit as 0, an absent key as its
// default; a written number reads back and leaves the other keys alone.
//
// Input: the key's position (0 to 3) and the number to write on the first line, as
// "<position> <number>", then the file's bytes.
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/appcontext.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/skinlayer.h"
#include "platform/tabledatabase.h"
#include "platform/textfiles.h"

#include "fuzzsupport.h"

using namespace Qt::StringLiterals;

namespace {

// The configuration neither asks nor themes anything; a call would be a fault.
class NoDialogs final : public Dialogs
{
public:
    Answer message(QWidget *, const QString &text, Icon, Buttons, const QString &) override
    {
        Fuzz::fail("the configuration shows no message", text);
    }
    InputResult input(QWidget *, const QString &prompt, const QString &, const QString &) override
    {
        Fuzz::fail("the configuration asks nothing", prompt);
    }
    FileResult file(QWidget *, const FileRequest &request) override
    {
        Fuzz::fail("the configuration asks for no file", request.title);
    }
};

class NoSkin final : public SkinLayer
{
public:
    void attachRes(const QByteArray &, int, const QString &, int, int, int) override
    {
        Fuzz::fail("the configuration attaches no skin");
    }
    void setTitleMenuBar(QWidget *, int, int, int, int) override
    {
        Fuzz::fail("the configuration themes no window");
    }
    void adjustHsv(int, int, int) override { Fuzz::fail("the configuration changes no hue"); }
};

// The number the value plainly is: up to 15 digits in all (what a double holds), with an optional
// fraction, or no digit at all. Other texts (exponents, long digit runs) have no plain answer.
std::optional<qint64> plainValue(const QString &text)
{
    static const QRegularExpression decimal(u"^([+-]?)([0-9]{1,15})(\\.[0-9]*)?$"_s);
    static const QRegularExpression digit(u"[0-9]"_s);
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch match = decimal.match(trimmed);
    // With more digits than a double holds, the number may round across a whole one
    // (9180309.99999999999998 is read as 9180310), so such texts have no plain answer here.
    const qsizetype fractionDigits = std::max<qsizetype>(match.capturedLength(3) - 1, 0);
    if (match.hasMatch() && match.capturedLength(2) + fractionDigits <= 15) {
        const qint64 whole = match.captured(2).toLongLong();
        const qint64 signedWhole = match.captured(1) == u"-"_s ? -whole : whole;
        return signedWhole;
    }
    if (!trimmed.contains(digit))
        return 0;
    return std::nullopt;
}

// What a key reads as for a whole number: the hue is an angle and comes back into 0–360 by
// whole turns; the other keys take the nearest end of the range of int.
int readAs(const QString &key, qint64 whole)
{
    if (key == Config::hueKey)
        return int(whole >= 0 && whole <= 360 ? whole : ((whole % 360) + 360) % 360);
    return int(std::clamp<qint64>(whole, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

const QString section = u"配置"_s;
// Values are read trimmed, so none begins with a blank.
const QString absent = u" absent"_s;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::Input input(data, size);
    const QList<QByteArray> request = input.line().split(' ');
    const QByteArray file = input.rest();
    const QStringList keys{Config::skinKey, Config::hueKey, Config::backgroundKey,
                           Config::currentUserKey};
    const int chosen = int(request.value(0).toUInt() % keys.size());
    const int number = request.value(1).toInt();
    constexpr int fallback = 7;

    TableDatabase database;
    TextFiles textFiles;
    NoDialogs dialogs;
    SystemClock clock;
    NoSkin skin;
    // The scratch folder is the program directory.
    const QString folder = QFileInfo(Fuzz::scratchPath(u"配置.ini"_s)).path();
    AppContext context{database, textFiles, dialogs,
                       clock,    skin,      Files::withTrailingSeparator(folder)};
    Fuzz::writeFile(context.configPath(), file);

    QList<int> before;
    for (const QString &key : keys) {
        const int value = Config::read(context, key, fallback);
        const QString text = IniFile::read(context.configPath(), section, key, absent);
        const std::optional<qint64> plain = plainValue(text);
        if (text == absent)
            Fuzz::check(value == fallback, "an absent key reads as its default", key);
        else if (plain)
            Fuzz::check(value == readAs(key, *plain), "a plain value reads as its number", text);
        before.append(value);
    }

    Fuzz::check(bool(Config::write(context, keys.at(chosen), number)), "a number is written");
    for (int i = 0; i < keys.size(); ++i) {
        const int expected = i == chosen ? readAs(keys.at(i), number) : before.at(i);
        Fuzz::check(Config::read(context, keys.at(i), fallback) == expected,
                    "the written number reads back, the other keys as before", keys.at(i));
    }
    return 0;
}
