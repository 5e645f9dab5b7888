#pragma once

#include <QString>

// The program's version as people read it: the project version the build was made
// from (ORDANU_VERSION, set by the top-level CMakeLists.txt).
inline const QString programVersion = QStringLiteral(ORDANU_VERSION);
