#pragma once

#include <QByteArray>

struct AppContext;
class QWidget;

// Skin selection and hue, handed to the skin layer.
namespace Skin {

QByteArray builtInResource();
// skin 0: the built-in resource, 1: an empty one, anything else: no call. The layer gets
// hue − 180 (180 when no hue is given). The main window, when it exists, is attached too.
void apply(AppContext &context, int skin, int hue, bool hueGiven, QWidget *mainWindow);
void adjustHue(AppContext &context, int hue);

} // namespace Skin
