#include "shell/projectpage.h"

#include <QCoreApplication>
#include <QDir>

namespace ProjectPage {

QUrl url()
{
    const QString homePage = QStringLiteral(ORDANU_HOMEPAGE);
    if (!homePage.isEmpty())
        return QUrl(homePage);
    // Installed as <prefix>/bin/ordanu beside <prefix>/share/doc/ordanu; the build folder
    // keeps the same layout, so the program started from there finds its README too.
    return QUrl::fromLocalFile(QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                               QStringLiteral("/../share/doc/ordanu/README.md")));
}

QString link(const QString &caption)
{
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(url().toString(QUrl::FullyEncoded), caption.toHtmlEscaped());
}

} // namespace ProjectPage
