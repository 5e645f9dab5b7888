#include "platform/config.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/appcontext.h"
#include "platform/conversions.h"
#include "platform/files.h"
#include "platform/inifile.h"

namespace {

const QString section = QStringLiteral("配置");

// A hue is an angle: one outside 0–360 names the same colour as its remainder of a full turn,
// so it is turned back into the circle rather than cut off at an end of the slider.
double hueOnTheCircle(double hue)
{
    if (hue >= 0 && hue <= 360)
        return hue;
    const double turned = std::fmod(hue, 360.0);
    return turned < 0 ? turned + 360 : turned;
}

} // namespace

namespace Config {

int read(const AppContext &context, const QString &key, int defaultValue)
{
    const QString text =
        IniFile::read(context.configPath(), section, key, QString::number(defaultValue));
    double number = std::trunc(Conversions::textToNumber(text));
    if (key == hueKey)
        number = hueOnTheCircle(number);
    // A value beyond the range of int is taken as its nearest end.
    return static_cast<int>(std::clamp(number, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

Outcome write(const AppContext &context, const QString &key, int value)
{
    return IniFile::write(context.configPath(), section, key, QString::number(value));
}

QString folder(const AppContext &context, const QString &key)
{
    const QString remembered = IniFile::read(context.configPath(), section, key, {});
    if (remembered.isEmpty() || !Files::directoryExists(remembered))
        return context.programDirectory;
    return Files::withTrailingSeparator(remembered);
}

void rememberFolder(const AppContext &context, const QString &key, const QString &chosenFile)
{
    const QString chosenFolder = QFileInfo(chosenFile).absolutePath();
    if (chosenFolder != IniFile::read(context.configPath(), section, key, {}))
        (void)IniFile::write(context.configPath(), section, key, chosenFolder);
}

} // namespace Config
