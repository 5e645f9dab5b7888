#pragma once

#include <QDateTime>
#include <QString>

// The main window's clock, as the status bar shows it: "2008-03-05 星期三 14:07:09".
QString clockText(const QDateTime &value);
