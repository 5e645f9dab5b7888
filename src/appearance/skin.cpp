#include "appearance/skin.h"

#include "platform/appcontext.h"
#include "platform/skinlayer.h"

namespace Skin {

QByteArray builtInResource()
{
    // The program's built-in look, a style sheet: calm colours, flat buttons, clear focus.
    return QByteArrayLiteral(R"qss(
QDialog, QMainWindow { background-color: palette(window); }
QPushButton {
    border: 1px solid palette(mid);
    border-radius: 3px;
    padding: 2px 6px;
    background-color: palette(button);
}
QPushButton:hover { background-color: palette(light); }
QPushButton:pressed { background-color: palette(midlight); }
QPushButton:default { border-color: palette(highlight); }
QLineEdit, QComboBox, QDateEdit, QDateTimeEdit, QPlainTextEdit, QTextEdit {
    border: 1px solid palette(mid);
    border-radius: 2px;
    background-color: palette(base);
}
QLineEdit:disabled, QComboBox:disabled, QDateEdit:disabled, QPlainTextEdit:disabled {
    background-color: palette(window);
    color: palette(mid);
}
QLineEdit:focus, QComboBox:focus, QDateEdit:focus, QPlainTextEdit:focus {
    border-color: palette(highlight);
}
QToolBar { border: none; spacing: 2px; }
QHeaderView::section {
    background-color: palette(button);
    border: none;
    border-right: 1px solid palette(mid);
    border-bottom: 1px solid palette(mid);
    padding: 2px 4px;
}
)qss");
}

void apply(AppContext &context, int skin, int hue, bool hueGiven, QWidget *mainWindow)
{
    if (skin != 0 && skin != 1)
        return;
    if (!hueGiven)
        hue = 180;
    const QByteArray resource = skin == 0 ? builtInResource() : QByteArray();
    context.skin.attachRes(resource, resource.size(), QString(), hue - 180, 0, 0);
    if (mainWindow)
        context.skin.setTitleMenuBar(mainWindow, 1, 22, 0, 0);
}

void adjustHue(AppContext &context, int hue)
{
    context.skin.adjustHsv(hue - 180, 0, 0);
}

} // namespace Skin
