#pragma once

#include <QHash>
#include <QPalette>

#include <optional>

#include "platform/skinlayer.h"

// The skin layer of the real program. A skin resource is UTF-8 text: an optional block
// "@palette { role: #rrggbb; … }" naming palette colours (role names as in the Qt style sheet
// function palette(), "disabled-" before one for the disabled group), and a Qt style sheet
// that applies to every window. An empty resource is the platform's plain look.
//
// The hue shift turns every colour of the skin, palette and style sheet alike, around the
// colour wheel and keeps its relative luminance, so that text keeps its contrast at every hue.
class QtSkinLayer final : public SkinLayer
{
public:
    void attachRes(const QByteArray &resource, int length, const QString &password, int hueShift,
                   int reserved1, int reserved2) override;
    // Qt draws the title bar and menu bar with the windows themselves: nothing to attach.
    void setTitleMenuBar(QWidget *mainWindow, int a, int b, int c, int d) override;
    void adjustHsv(int hueShift, int saturation, int value) override;

    // The colour turned by the shift in degrees, with the luminance it had; greys stay.
    static QColor shiftedColour(const QColor &colour, int hueShift);
    static QPalette shiftedPalette(const QPalette &palette, int hueShift);
    // Every #rrggbb in the style sheet turned as shiftedColour() turns it.
    static QString shiftedStyleSheet(const QString &styleSheet, int hueShift);

private:
    struct Look
    {
        QString styleSheet;
        QPalette palette;
    };

    void show(int hueShift);

    // What the application looked like before any skin: the look of the empty resource.
    std::optional<QPalette> m_platformPalette;
    Look m_skin;
    // Each shift is worked out once per attached skin, so dragging the hue slider only
    // hands finished looks to Qt.
    QHash<int, Look> m_shifted;
    std::optional<int> m_shownShift;
};
