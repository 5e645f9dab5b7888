#include "appearance/qtskinlayer.h"

#include <QApplication>

#include <algorithm>

void QtSkinLayer::attachRes(const QByteArray &resource, int length, const QString &, int hueShift,
                            int, int)
{
    const QByteArray sheet = resource.left(std::clamp<qsizetype>(length, 0, resource.size()));
    qApp->setStyleSheet(QString::fromUtf8(sheet));
    applyHue(hueShift);
}

void QtSkinLayer::setTitleMenuBar(QWidget *, int, int, int, int) {}

void QtSkinLayer::adjustHsv(int hueShift, int, int)
{
    applyHue(hueShift);
}

QPalette QtSkinLayer::shiftedPalette(const QPalette &palette, int hueShift)
{
    QPalette shifted = palette;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourGroup = static_cast<QPalette::ColorGroup>(group);
            const auto colourRole = static_cast<QPalette::ColorRole>(role);
            if (colourRole == QPalette::NoRole)
                continue;
            const QColor colour = palette.color(colourGroup, colourRole);
            const int hue = colour.hsvHue();
            if (hue < 0)
                continue;
            const int turned = ((hue + hueShift) % 360 + 360) % 360;
            shifted.setColor(
                colourGroup, colourRole,
                QColor::fromHsv(turned, colour.hsvSaturation(), colour.value(), colour.alpha()));
        }
    }
    return shifted;
}

void QtSkinLayer::applyHue(int hueShift)
{
    if (!m_basePalette)
        m_basePalette = QApplication::palette();
    QApplication::setPalette(shiftedPalette(*m_basePalette, hueShift));
}
