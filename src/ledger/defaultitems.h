#pragma once

#include <QByteArray>

// The item lists a new user starts with, as the exact bytes of their files
// (GB18030, CR LF between items, none after the last).
namespace DefaultItems {

QByteArray expenseFile();
QByteArray incomeFile();

} // namespace DefaultItems
