#include "platform/widgets/uisetup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QTranslator>

namespace {

// Password boxes show one '*' per character, whatever the platform's own mask is; a style
// hint holds under any style sheet the skin sets later.
class ProgramStyle final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void setUpUserInterface(QApplication &application)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QApplication::setStyle(new ProgramStyle);

    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(12);
    application.setFont(font);

    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const auto &name : {QStringLiteral("qtbase_zh_CN"), QStringLiteral("qt_zh_CN")}) {
        auto *translator = new QTranslator(&application);
        if (translator->load(name, folder))
            QApplication::installTranslator(translator);
        else
            delete translator;
    }
}
