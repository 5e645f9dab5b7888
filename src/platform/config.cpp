#include "config.h"

#include "appcontext.h"
#include "conversions.h"
#include "inifile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
const QString section = QStringLiteral("配置");
}

namespace Config {

int read(const AppContext &context, const QString &key, int defaultValue)
{
    const QString text =
        IniFile::read(context.configPath(), section, key, QString::number(defaultValue));
    // Truncated toward zero; a value beyond the range of int is taken as its nearest end.
    const double number = std::trunc(Conversions::textToNumber(text));
    return static_cast<int>(std::clamp(number, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

bool write(const AppContext &context, const QString &key, int value)
{
    return IniFile::write(context.configPath(), section, key, QString::number(value));
}

} // namespace Config
