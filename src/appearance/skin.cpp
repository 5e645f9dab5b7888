/*
 * Picks the skin resource and hue offset and passes them to the context's skin layer; the built-in
 * resource is read from this library's Qt resources, registered on first use.
 */
#include "appearance/skin.h"

#include <QFile>

#include "platform/appcontext.h"
#include "platform/skinlayer.h"

// The skin lives in this library's resources; a static library registers them only when asked.
static void registerResources()
{
    Q_INIT_RESOURCE(appearance);
}

namespace Skin {

QByteArray builtInResource()
{
    // The static initialiser runs registerResources exactly once, however often this is called.
    static const bool registered = (registerResources(), true);
    Q_UNUSED(registered);
    QFile file(QStringLiteral(":/appearance/skin/builtin.qss"));
    // An unreadable resource gives an empty array, which the layer treats as the plain look.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void apply(AppContext &context, int skin, int hue, bool hueGiven, QWidget *mainWindow)
{
    if (skin != 0 && skin != 1)
        return;
    if (!hueGiven)
        hue = 180;
    const QByteArray resource = skin == 0 ? builtInResource() : QByteArray();
    // Hue 180 means no turn: 180 gives shift 0, and 0 gives −180.
    context.skin.attachRes(resource, resource.size(), QString(), hue - 180, 0, 0);
    if (mainWindow)
        context.skin.setTitleMenuBar(mainWindow, 1, 22, 0, 0);
}

void adjustHue(AppContext &context, int hue)
{
    context.skin.adjustHsv(hue - 180, 0, 0);
}

} // namespace Skin
