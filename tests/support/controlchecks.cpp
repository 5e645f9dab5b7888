#include "controlchecks.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// The text a label or button shows; empty for any other control.
QString caption(const QWidget *control)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    return {};
}

// The width a button has for its caption, as the style lays the button out. A caption may
// take a push or tool button's padding, but not cross its frame.
int captionSpace(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QStyle *style = button->style();
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    if (qobject_cast<const QCheckBox *>(button))
        return style->subElementRect(QStyle::SE_CheckBoxContents, &option, button).width() - icon;
    if (qobject_cast<const QRadioButton *>(button))
        return style->subElementRect(QStyle::SE_RadioButtonContents, &option, button).width() -
               icon;
    const auto *tool = qobject_cast<const QToolButton *>(button);
    const bool iconBeside = !tool || tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    return button->width() - 2 * frame - (iconBeside ? icon : 0);
}

// Whether the control's caption is shown whole within the control.
bool captionFits(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->wordWrap())
            return label->heightForWidth(label->width()) <= label->height();
        return label->sizeHint().width() <= label->width();
    }
    const auto *button = qobject_cast<const QAbstractButton *>(control);
    return button->fontMetrics().horizontalAdvance(button->text()) <= captionSpace(button);
}

// The part of the control that the window shows, in the window's coordinates.
QRect shownPart(const QWidget *control, const QWidget &window)
{
    QRect shown = control->rect();
    for (const QWidget *widget = control; widget != &window; widget = widget->parentWidget())
        shown = shown.translated(widget->pos()) & widget->parentWidget()->rect();
    return shown;
}

} // namespace

void typeCharacters(QWidget *widget, const QString &text)
{
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
}

void checkFormControls(const QWidget &window, const QString &formPath)
{
    QFile form(formPath);
    QVERIFY2(form.open(QIODevice::ReadOnly), qPrintable(formPath));
    QXmlStreamReader reader(&form);
    bool root = true;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const bool widget = reader.name() == u"widget";
        if (!widget && reader.name() != u"action")
            continue;
        const QString name = reader.attributes().value(u"name"_s).toString();
        const QByteArray kind = widget ? reader.attributes().value(u"class"_s).toLatin1()
                                       : QByteArrayLiteral("QAction");
        const QObject *control = root ? &window : window.findChild<QObject *>(name);
        root = false;
        QVERIFY2(control && control->objectName() == name, qPrintable(u"no control "_s + name));
        QVERIFY2(
            control->inherits(kind),
            qPrintable(name + u" is a "_s + QLatin1StringView(control->metaObject()->className())));
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QVERIFY2(!root, "the form names no window");
}

void checkCaptionsFit(const QWidget &window)
{
    for (const QWidget *control : window.findChildren<QWidget *>()) {
        if (!control->isVisibleTo(&window) || caption(control).isEmpty())
            continue;
        const QString name = control->objectName().isEmpty()
                                 ? caption(control)
                                 : control->objectName() + u" "_s + caption(control);
        QVERIFY2(captionFits(control), qPrintable(name + u": caption cut short"_s));
        const QRect shown = shownPart(control, window);
        QVERIFY2(shown.isEmpty() || shown.size() == control->size(),
                 qPrintable(name + u": partly outside the window"_s));
    }
}
