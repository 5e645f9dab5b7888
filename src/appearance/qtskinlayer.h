#pragma once

#include <QPalette>

#include <optional>

#include "platform/skinlayer.h"

// The skin layer of the real program: the skin resource is a Qt style sheet (UTF-8) that
// applies to every window, and the hue shift turns the colours of the application palette
// around the colour wheel. An empty resource removes the style sheet.
class QtSkinLayer final : public SkinLayer
{
public:
    void attachRes(const QByteArray &resource, int length, const QString &password, int hueShift,
                   int reserved1, int reserved2) override;
    // Qt draws the title bar and menu bar with the windows themselves: nothing to attach.
    void setTitleMenuBar(QWidget *mainWindow, int a, int b, int c, int d) override;
    void adjustHsv(int hueShift, int saturation, int value) override;

    // The palette turned by the shift in degrees; colours without a hue (greys) stay.
    static QPalette shiftedPalette(const QPalette &palette, int hueShift);

private:
    void applyHue(int hueShift);

    // The palette before the first shift, so that shifts replace each other instead of adding up.
    std::optional<QPalette> m_basePalette;
};
