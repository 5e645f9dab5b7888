#pragma once

#include <QString>
#include <QUrl>

// Where the program's links (新版本下载, 定制, the about window's) lead: the project's home
// page when the build names one (ORDANU_HOMEPAGE), else the README installed beside the program.
namespace ProjectPage {

QUrl url();

// A rich-text link to the project page under the given caption.
QString link(const QString &caption);

} // namespace ProjectPage
