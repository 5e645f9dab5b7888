#include "controlchecks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextDocumentFragment>
#include <QToolBar>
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

// Controls that may run to the window's edge: lists, bars, rules and pictures.
bool mayTouchTheEdge(const QWidget *control)
{
    if (qobject_cast<const QAbstractItemView *>(control) ||
        qobject_cast<const QToolBar *>(control) || qobject_cast<const QStatusBar *>(control) ||
        qobject_cast<const QMenuBar *>(control))
        return true;
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text().isEmpty();
    return control->metaObject() == &QFrame::staticMetaObject;
}

// The controls a window is laid out of: the named widgets shown in it, without the parts that
// make up a control (the edit line of a combo box) and without the plain central widget.
QList<const QWidget *> laidOutControls(const QWidget &window)
{
    QList<const QWidget *> controls;
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        const QString name = widget->objectName();
        if (name.isEmpty() || name.startsWith(u"qt_"_s) || name == u"centralwidget"_s ||
            !widget->isVisibleTo(&window) || widget->isWindow())
            continue;
        controls.append(widget);
    }
    return controls;
}

// Where the glyphs of a label's, button's or check box's caption are drawn, in the control's
// own coordinates; empty for a control without one. A word-wrapped caption counts its lines'
// whole height.
QRect glyphs(const QWidget *control)
{
    QString text = caption(control);
    if (text.isEmpty())
        return {};
    const QFontMetrics metrics = control->fontMetrics();
    QRect area = control->contentsRect();
    int alignment = Qt::AlignCenter;
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(text))
            text = QTextDocumentFragment::fromHtml(text).toPlainText();
        alignment = label->alignment();
        area.adjust(label->margin(), label->margin(), -label->margin(), -label->margin());
        if (label->wordWrap())
            return QStyle::alignedRect(Qt::LeftToRight, label->alignment(),
                                       QSize(area.width(), label->heightForWidth(area.width())),
                                       area);
    } else if (qobject_cast<const QCheckBox *>(control) ||
               qobject_cast<const QRadioButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(control);
        const auto element = qobject_cast<const QCheckBox *>(control)
                                 ? QStyle::SE_CheckBoxContents
                                 : QStyle::SE_RadioButtonContents;
        area = control->style()->subElementRect(element, &option, control);
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (qobject_cast<const QToolButton *>(control)) {
        return {};
    }
    text.remove(u'&');
    const QRect line =
        QStyle::alignedRect(Qt::LeftToRight, Qt::Alignment(alignment),
                            QSize(metrics.horizontalAdvance(text), metrics.height()), area);
    return metrics.tightBoundingRect(text).translated(line.left(), line.top() + metrics.ascent());
}

// The part of its parent that a control may take: inside a group box's frame, the whole of
// anything else.
QRect roomIn(const QWidget *parent)
{
    if (qobject_cast<const QGroupBox *>(parent))
        return parent->rect().adjusted(1, 1, -1, -1);
    return parent->rect();
}

// What a control shows, in its own coordinates: the glyphs of a caption without a frame, the
// whole control otherwise.
QRect shownExtent(const QWidget *control)
{
    const bool frameless = qobject_cast<const QLabel *>(control) ||
                           qobject_cast<const QCheckBox *>(control) ||
                           qobject_cast<const QRadioButton *>(control);
    const QRect text = glyphs(control);
    return frameless && !text.isEmpty() ? text : control->rect();
}

QString describe(const QRect &rect)
{
    return u"%1,%2 %3×%4"_s.arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QString named(const QWidget *control)
{
    return control->objectName() + u" "_s + caption(control);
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

void checkLayoutFits(const QWidget &window)
{
    const QList<const QWidget *> controls = laidOutControls(window);
    const QRect windowRect = window.rect();
    for (const QWidget *control : controls) {
        const QRect inWindow(control->mapTo(&window, QPoint(0, 0)), control->size());
        if (!inWindow.intersects(windowRect))
            continue; // placed out of sight on purpose
        const QWidget *parent = control->parentWidget();
        const QString name = named(control);
        if (!qobject_cast<const QToolBar *>(control) && !qobject_cast<const QMenuBar *>(parent) &&
            !qobject_cast<const QToolBar *>(parent))
            QVERIFY2(roomIn(parent).contains(control->geometry()),
                     qPrintable(name + u": reaches out of "_s + parent->objectName()));

        const QRect text = glyphs(control);
        QVERIFY2(text.isEmpty() || control->rect().contains(text),
                 qPrintable(name + u": caption clipped, its glyphs take "_s + describe(text) +
                            u" of "_s + describe(control->rect())));
        const QRect shown = shownExtent(control).translated(inWindow.topLeft());
        if (!mayTouchTheEdge(control) && !mayTouchTheEdge(parent)) {
            QVERIFY2(shown.right() < windowRect.width() - edgeMargin &&
                         shown.bottom() < windowRect.height() - edgeMargin,
                     qPrintable(name + u": too near the window's edge, it takes "_s +
                                describe(shown) + u" of "_s + describe(windowRect)));
        }

        for (const QWidget *other : controls) {
            if (other == control || other->parentWidget() != parent || mayTouchTheEdge(other))
                continue;
            if (mayTouchTheEdge(control) && !qobject_cast<const QAbstractItemView *>(control))
                continue; // a picture or rule may lie under other controls
            const QRect otherRect = shownExtent(other).translated(other->pos());
            // A caption without a frame keeps a little space to its neighbours.
            QRect mine = shownExtent(control).translated(control->pos());
            if (mine != control->geometry())
                mine.adjust(-2, 0, 2, 0);
            QVERIFY2(!mine.intersects(otherRect),
                     qPrintable(name + u": overlaps or touches "_s + named(other)));
        }
    }
}
