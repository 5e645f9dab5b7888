#include "config.h"

#include "appcontext.h"
#include "conversions.h"
#include "inifile.h"

namespace {
const QString section = QStringLiteral("配置");
}

namespace Config {

int read(const AppContext &context, const QString &key, int defaultValue)
{
    const QString text =
        IniFile::read(context.state.configPath, section, key, QString::number(defaultValue));
    return static_cast<int>(Conversions::textToNumber(text));
}

bool write(const AppContext &context, const QString &key, int value)
{
    return IniFile::write(context.state.configPath, section, key, QString::number(value));
}

} // namespace Config
