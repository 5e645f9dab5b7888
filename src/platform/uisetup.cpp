/*
 * Sets the default locale to Chinese (China) and the application font to a 12-pixel CJK face, then
 * installs whichever of Qt's own Chinese translation files load from Qt's translations folder.
 */
#include "uisetup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void setUpUserInterface(QApplication &application)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));

    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(12);
    application.setFont(font);

    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const auto &name : {QStringLiteral("qtbase_zh_CN"), QStringLiteral("qt_zh_CN")}) {
        auto *translator = new QTranslator(&application);
        // A translation that does not load is deleted instead of installed, so a missing file is
        // skipped without an error.
        if (translator->load(name, folder))
            QApplication::installTranslator(translator);
        else
            delete translator;
    }
}
