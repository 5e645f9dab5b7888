#include "appearance/pictures.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include "platform/appcontext.h"
#include "platform/files.h"

// The pictures live in this library's resources; a static library registers them only when asked.
static void registerResources()
{
    Q_INIT_RESOURCE(appearance);
}

namespace Pictures {

namespace {

// The picture pictures/<name>.svg of the resources, stretched over `pixels` on a transparent
// canvas.
QPixmap drawn(const QString &name, const QSize &pixels)
{
    static const bool registered = (registerResources(), true);
    Q_UNUSED(registered);
    QSvgRenderer renderer(QStringLiteral(":/appearance/pictures/%1.svg").arg(name));
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

// The picture at `size` logical pixels, as sharp as the screen shows it.
QPixmap sharp(const QString &name, const QSize &size)
{
    const qreal ratio = qGuiApp->devicePixelRatio();
    QPixmap pixmap = drawn(name, (QSizeF(size) * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QString toolbarIconName(ToolbarIcon icon)
{
    switch (icon) {
    case ToolbarIcon::AddExpense:
        return QStringLiteral("add-expense");
    case ToolbarIcon::AddIncome:
        return QStringLiteral("add-income");
    case ToolbarIcon::ExpenseItems:
        return QStringLiteral("expense-items");
    case ToolbarIcon::IncomeItems:
        return QStringLiteral("income-items");
    case ToolbarIcon::Query:
        return QStringLiteral("query");
    case ToolbarIcon::Statistics:
        return QStringLiteral("statistics");
    case ToolbarIcon::Restore:
        return QStringLiteral("restore");
    case ToolbarIcon::Backup:
        return QStringLiteral("backup");
    case ToolbarIcon::Import:
        return QStringLiteral("import");
    case ToolbarIcon::Settings:
        return QStringLiteral("settings");
    case ToolbarIcon::LogOut:
        return QStringLiteral("log-out");
    case ToolbarIcon::About:
        return QStringLiteral("about");
    case ToolbarIcon::Exit:
        return QStringLiteral("exit");
    case ToolbarIcon::Undo:
        return QStringLiteral("undo");
    case ToolbarIcon::Redo:
        return QStringLiteral("redo");
    }
    return {};
}

} // namespace

QPixmap background(const QSize &size)
{
    return sharp(QStringLiteral("background"), size);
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
    return sharp(QStringLiteral("splash"), size);
}

QPixmap aboutStrip(const QSize &size)
{
    return sharp(QStringLiteral("aboutstrip"), size);
}

QPixmap programIcon(int size)
{
    return sharp(QStringLiteral("ordanu"), QSize(size, size));
}

QIcon programIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(drawn(QStringLiteral("ordanu"), QSize(size, size)));
    return icon;
}

QIcon toolbarIcon(ToolbarIcon icon)
{
    QIcon drawnIcon;
    // The toolbar shows them at 16 pixels; 32 for screens of twice the density.
    for (const int size : {16, 32})
        drawnIcon.addPixmap(drawn(toolbarIconName(icon), QSize(size, size)));
    return drawnIcon;
}

} // namespace Pictures
