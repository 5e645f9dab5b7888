#include "appearance/pictures.h"

#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <functional>

#include "platform/appcontext.h"
#include "platform/files.h"

namespace Pictures {

namespace {

// A ledger book in the unit square, so that every size looks alike.
void drawBook(QPainter &painter, const QRectF &area)
{
    painter.save();
    painter.translate(area.topLeft());
    painter.scale(area.width() / 16.0, area.height() / 16.0);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient cover(0, 0, 16, 16);
    cover.setColorAt(0, QColor(0x3a, 0x9d, 0x8f));
    cover.setColorAt(1, QColor(0x1f, 0x5f, 0x7a));
    painter.setPen(Qt::NoPen);
    painter.setBrush(cover);
    painter.drawRoundedRect(QRectF(1.5, 1, 11.5, 14), 1.5, 1.5);
    painter.setBrush(QColor(0xf4, 0xf1, 0xe8));
    painter.drawRect(QRectF(4, 3, 7.5, 10));
    painter.setPen(QPen(QColor(0x9a, 0xb4, 0xc0), 0.6));
    for (double y = 5; y < 12.5; y += 2)
        painter.drawLine(QPointF(5, y), QPointF(10.5, y));

    QRadialGradient coin(QPointF(11.6, 11.4), 4.5);
    coin.setColorAt(0, QColor(0xff, 0xe0, 0x7a));
    coin.setColorAt(1, QColor(0xd9, 0x9a, 0x1e));
    painter.setPen(QPen(QColor(0xa8, 0x74, 0x10), 0.6));
    painter.setBrush(coin);
    painter.drawEllipse(QPointF(12, 12), 3.6, 3.6);
    painter.setPen(QPen(QColor(0xa8, 0x74, 0x10), 0.8));
    painter.drawLine(QPointF(12, 10.2), QPointF(12, 13.8));
    painter.drawLine(QPointF(10.8, 11.4), QPointF(13.2, 11.4));
    painter.restore();
}

QPixmap canvas(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QFont titleFont(int pixelSize, bool bold = true)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Draws in a 16 × 16 unit square on a 32-pixel canvas, sharp on dense screens too.
QIcon drawnIcon(const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap = canvas(QSize(32, 32));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(2, 2);
    draw(painter);
    painter.end();
    return QIcon(pixmap);
}

void disc(QPainter &painter, const QColor &colour)
{
    QRadialGradient fill(QPointF(6, 5), 9);
    fill.setColorAt(0, colour.lighter(135));
    fill.setColorAt(1, colour);
    painter.setPen(QPen(colour.darker(130), 0.8));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(1, 1, 14, 14));
}

void page(QPainter &painter, const QColor &bullets)
{
    painter.setPen(QPen(QColor(0x6b, 0x7b, 0x8c), 0.8));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1, 1);
    for (double y = 4.5; y < 13; y += 3) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(bullets);
        painter.drawEllipse(QPointF(5, y), 1, 1);
        painter.setPen(QPen(QColor(0x55, 0x65, 0x75), 1));
        painter.drawLine(QPointF(7, y), QPointF(11.5, y));
    }
}

// Sets up the painter for smooth drawing and fills the area with a gradient running from
// its top left corner to `end`.
void fillGradient(QPainter &painter, const QRect &area, const QPointF &end,
                  const QGradientStops &stops)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(QPointF(0, 0), end);
    gradient.setStops(stops);
    painter.fillRect(area, gradient);
}

// The dark teal of the splash window and the about window's strip.
const QGradientStops deepSea = {{0, QColor(0x1d, 0x6b, 0x74)}, {1, QColor(0x12, 0x2b, 0x4a)}};

const QColor red(0xd6, 0x45, 0x3d);
const QColor green(0x2e, 0x9e, 0x5b);
const QColor blue(0x2f, 0x7c, 0xc8);
const QColor ink(0x3c, 0x4b, 0x5c);

} // namespace

QPixmap background(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    fillGradient(painter, pixmap.rect(), QPointF(size.width(), size.height()),
                 {{0, QColor(0xf3, 0xf8, 0xf6)},
                  {0.6, QColor(0xdc, 0xec, 0xf2)},
                  {1, QColor(0xc4, 0xdc, 0xea)}});

    // Soft rings suggesting coins, kept faint so the window stays calm.
    painter.setPen(Qt::NoPen);
    const struct
    {
        double x, y, r;
        QColor colour;
    } rings[] = {
        {0.82, 0.28, 0.22, QColor(0x3a, 0x9d, 0x8f, 28)},
        {0.70, 0.62, 0.14, QColor(0xd9, 0x9a, 0x1e, 30)},
        {0.12, 0.80, 0.18, QColor(0x2f, 0x7c, 0xc8, 22)},
        {0.30, 0.18, 0.08, QColor(0xd9, 0x9a, 0x1e, 26)},
    };
    for (const auto &ring : rings) {
        painter.setBrush(ring.colour);
        const double radius = ring.r * size.height();
        painter.drawEllipse(QPointF(ring.x * size.width(), ring.y * size.height()), radius, radius);
    }

    const int iconSize = size.height() / 5;
    const QRectF iconArea(size.width() * 0.08, size.height() * 0.32, iconSize, iconSize);
    painter.setOpacity(0.85);
    drawBook(painter, iconArea);
    painter.setOpacity(1);

    painter.setPen(QColor(0x1f, 0x5f, 0x7a));
    painter.setFont(titleFont(size.height() / 8));
    const double textLeft = iconArea.right() + size.width() * 0.03;
    painter.drawText(QPointF(textLeft, iconArea.center().y() + size.height() / 40.0),
                     QStringLiteral("Ordanu"));
    painter.setPen(QColor(0x3a, 0x6f, 0x80));
    painter.setFont(titleFont(size.height() / 22, false));
    painter.drawText(QPointF(textLeft + 2, iconArea.bottom() + size.height() / 40.0),
                     QStringLiteral("家庭记账 · 收支一目了然"));
    return pixmap;
}

QString customBackgroundPath(const AppContext &context)
{
    return context.databaseDir() + QStringLiteral("background.jpg");
}

Outcome keepCustomBackground(const AppContext &context, const QString &chosen)
{
    // Far beyond any photograph a window shows, far below what would strain the memory.
    constexpr qint64 largest = 50 * 1024 * 1024;
    return Files::copyOver(chosen, customBackgroundPath(context), largest);
}

QPixmap customBackground(const AppContext &context)
{
    // Decoded as it is read from the file, with no copy of the file's bytes in memory. The
    // format is found from the bytes: a chosen .bmp or .gif keeps its own under this name.
    QImageReader reader(customBackgroundPath(context));
    reader.setDecideFormatFromContent(true);
    return QPixmap::fromImageReader(&reader);
}

QPixmap backgroundFor(const AppContext &context, int choice)
{
    return choice == 0 ? background() : customBackground(context);
}

QPixmap splash(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    fillGradient(painter, pixmap.rect(), QPointF(size.width(), size.height()), deepSea);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 18));
    painter.drawEllipse(QPointF(size.width() * 0.85, size.height() * 0.15), 120, 120);
    painter.drawEllipse(QPointF(size.width() * 0.05, size.height() * 0.95), 90, 90);

    // The name sits left of the version label, which the window places at 296,149.
    drawBook(painter, QRectF(40, 92, 64, 64));
    painter.setPen(Qt::white);
    painter.setFont(titleFont(46));
    painter.drawText(QPointF(112, 150), QStringLiteral("Ordanu"));
    painter.setPen(QColor(0xcf, 0xe6, 0xea));
    painter.setFont(titleFont(14, false));
    painter.drawText(QPointF(114, 178), QStringLiteral("家庭记账软件"));

    painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
    painter.drawLine(QPointF(40, 200), QPointF(size.width() - 40, 200));
    return pixmap;
}

QPixmap aboutStrip(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    fillGradient(painter, pixmap.rect(), QPointF(0, size.height()), deepSea);
    const int iconSize = size.width() - 24;
    drawBook(painter, QRectF(12, 14, iconSize, iconSize));

    painter.setPen(Qt::white);
    painter.setFont(titleFont(16));
    const QString words = QStringLiteral("家庭记账");
    const double step = 24;
    double y = 14 + iconSize + 34;
    for (const QChar character : words) {
        painter.drawText(QRectF(0, y - 18, size.width(), 22), Qt::AlignCenter, QString(character));
        y += step;
    }
    return pixmap;
}

QPixmap programIcon(int size)
{
    QPixmap pixmap = canvas(QSize(size, size));
    QPainter painter(&pixmap);
    drawBook(painter, QRectF(0, 0, size, size));
    return pixmap;
}

QIcon programIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(programIcon(size));
    return icon;
}

QIcon toolbarIcon(ToolbarIcon icon)
{
    switch (icon) {
    case ToolbarIcon::AddExpense:
        return drawnIcon([](QPainter &p) {
            disc(p, red);
            p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
        });
    case ToolbarIcon::AddIncome:
        return drawnIcon([](QPainter &p) {
            disc(p, green);
            p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
            p.drawLine(QPointF(8, 4.5), QPointF(8, 11.5));
        });
    case ToolbarIcon::ExpenseItems:
        return drawnIcon([](QPainter &p) { page(p, red); });
    case ToolbarIcon::IncomeItems:
        return drawnIcon([](QPainter &p) { page(p, green); });
    case ToolbarIcon::Query:
        return drawnIcon([](QPainter &p) {
            p.setPen(QPen(ink, 1.8));
            p.setBrush(QColor(0xe3, 0xf1, 0xfb));
            p.drawEllipse(QPointF(6.5, 6.5), 4.2, 4.2);
            p.setPen(QPen(QColor(0xa8, 0x74, 0x10), 2.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(9.8, 9.8), QPointF(14, 14));
        });
    case ToolbarIcon::Statistics:
        return drawnIcon([](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(blue);
            p.drawRect(QRectF(2, 8, 3, 6));
            p.setBrush(green);
            p.drawRect(QRectF(6.5, 4, 3, 10));
            p.setBrush(red);
            p.drawRect(QRectF(11, 6, 3, 8));
            p.setPen(QPen(ink, 1));
            p.drawLine(QPointF(1, 14.5), QPointF(15, 14.5));
        });
    case ToolbarIcon::Restore:
        return drawnIcon([](QPainter &p) {
            p.setPen(QPen(blue, 2, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(2.5, 2.5, 11, 11), 100 * 16, 290 * 16);
            p.setPen(Qt::NoPen);
            p.setBrush(blue);
            QPainterPath head;
            head.moveTo(1.5, 2.5);
            head.lineTo(7.5, 1.2);
            head.lineTo(5, 7);
            head.closeSubpath();
            p.drawPath(head);
        });
    case ToolbarIcon::Backup:
        return drawnIcon([](QPainter &p) {
            p.setPen(QPen(blue.darker(140), 0.8));
            p.setBrush(blue);
            p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4, 1.5, 8, 5));
            p.setBrush(QColor(0xe3, 0xf1, 0xfb));
            p.drawRect(QRectF(3.5, 9, 9, 5.5));
            p.setBrush(blue.darker(140));
            p.drawRect(QRectF(9, 2.5, 2, 3));
        });
    case ToolbarIcon::Settings:
        return drawnIcon([](QPainter &p) {
            p.translate(8, 8);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x6b, 0x7b, 0x8c));
            for (int tooth = 0; tooth < 8; ++tooth) {
                p.drawRect(QRectF(-1.5, -7.2, 3, 3));
                p.rotate(45);
            }
            p.drawEllipse(QPointF(0, 0), 5.2, 5.2);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(0, 0), 2.2, 2.2);
        });
    case ToolbarIcon::LogOut:
        return drawnIcon([](QPainter &p) {
            p.setPen(QPen(ink, 1));
            p.setBrush(QColor(0xf4, 0xe3, 0xc6));
            p.drawRect(QRectF(2, 1.5, 7, 13));
            p.setPen(QPen(red, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(6, 8), QPointF(14, 8));
            p.drawLine(QPointF(11, 5), QPointF(14, 8));
            p.drawLine(QPointF(11, 11), QPointF(14, 8));
        });
    case ToolbarIcon::About:
        return drawnIcon([](QPainter &p) {
            disc(p, blue);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(8, 4.6), 1.2, 1.2);
            p.drawRoundedRect(QRectF(7, 6.8, 2, 5.8), 0.8, 0.8);
        });
    case ToolbarIcon::Exit:
        return drawnIcon([](QPainter &p) {
            disc(p, red);
            p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(4.3, 4.6, 7.4, 7.4), 120 * 16, 300 * 16);
            p.drawLine(QPointF(8, 3.3), QPointF(8, 7.8));
        });
    }
    return {};
}

} // namespace Pictures
