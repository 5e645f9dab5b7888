#pragma once

#include <QString>

#include "platform/outcome.h"

// INI files in GB18030: "[section]" lines and "key=value" lines.
namespace IniFile {

// The value of the key, or the default when the file, section or key is absent.
QString read(const QString &path, const QString &section, const QString &key,
             const QString &defaultValue);
// Sets the key, creating file, section and key as needed; every other line stays as it was.
// Each read and write decodes the file once, so its cost follows the file's size.
Outcome write(const QString &path, const QString &section, const QString &key,
              const QString &value);

} // namespace IniFile
