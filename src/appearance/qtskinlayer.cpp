/*
 * Turns a skin resource into an application palette and style sheet, and applies hue-turned
 * versions of both to the whole application. attachRes lifts an @palette block out of the UTF-8
 * text and sets its colours on the palette the application had before any skin. It keeps the
 * remaining text as the style sheet and then shows the given shift; adjustHsv only shows another
 * shift. show normalises the shift to 0…359 and builds a Look for it once with shiftedStyleSheet
 * and shiftedPalette, both resting on shiftedColour. It caches that Look in m_shifted until the
 * next attachRes clears the cache.
 */
#include "appearance/qtskinlayer.h"

#include <QApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Only the first block is taken, since match() is not global, and its body ends at the first '}'.
const QRegularExpression paletteBlock(QStringLiteral(R"(@palette\s*\{([^}]*)\})"));
// Role names are lowercase letters and hyphens, and colours are exactly six hex digits ending in
// ';'; an entry in any other form is passed over without a message.
const QRegularExpression paletteEntry(QStringLiteral(R"(([a-z-]+)\s*:\s*(#[0-9a-fA-F]{6})\s*;)"));
// The \b keeps eight-digit runs from matching on their first six digits, and three-digit colours
// do not match at all, so both stay as written.
const QRegularExpression hexColour(QStringLiteral("#[0-9a-fA-F]{6}\\b"));
const QString disabledPrefix = QStringLiteral("disabled-");

// The role names of the style sheet function palette().
const QHash<QString, QPalette::ColorRole> &roleNames()
{
    // Built once, on the first call.
    static const QHash<QString, QPalette::ColorRole> roles = {
        {QStringLiteral("window"), QPalette::Window},
        {QStringLiteral("window-text"), QPalette::WindowText},
        {QStringLiteral("base"), QPalette::Base},
        {QStringLiteral("alternate-base"), QPalette::AlternateBase},
        {QStringLiteral("text"), QPalette::Text},
        {QStringLiteral("button"), QPalette::Button},
        {QStringLiteral("button-text"), QPalette::ButtonText},
        {QStringLiteral("bright-text"), QPalette::BrightText},
        {QStringLiteral("light"), QPalette::Light},
        {QStringLiteral("midlight"), QPalette::Midlight},
        {QStringLiteral("mid"), QPalette::Mid},
        {QStringLiteral("dark"), QPalette::Dark},
        {QStringLiteral("shadow"), QPalette::Shadow},
        {QStringLiteral("highlight"), QPalette::Highlight},
        {QStringLiteral("highlighted-text"), QPalette::HighlightedText},
        {QStringLiteral("link"), QPalette::Link},
        {QStringLiteral("link-visited"), QPalette::LinkVisited},
        {QStringLiteral("tool-tip-base"), QPalette::ToolTipBase},
        {QStringLiteral("tool-tip-text"), QPalette::ToolTipText},
        {QStringLiteral("placeholder-text"), QPalette::PlaceholderText},
    };
    return roles;
}

// Relative luminance as the contrast ratio of text is reckoned with.
double luminance(const QColor &colour)
{
    // Undoes the sRGB transfer curve: a channel of 0.5 gives ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214,
    // while channels up to 0.04045 are only divided by 12.92.
    const auto linear = [](float channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white has luminance 1 and black 0.
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

int onTheCircle(int degrees)
{
    // C++ keeps the sign of the dividend in %, hence the added 360: −30 gives (−30 + 360) % 360 =
    // 330, and 720 gives 0.
    return (degrees % 360 + 360) % 360;
}

} // namespace

void QtSkinLayer::attachRes(const QByteArray &resource, int length, const QString &, int hueShift,
                            int, int)
{
    // Taken once, before the first skin replaces the application palette, so every later attach
    // still starts from the platform look.
    if (!m_platformPalette)
        m_platformPalette = QApplication::palette();
    // A negative length gives empty text, and one past the end gives the whole resource.
    QString text =
        QString::fromUtf8(resource.left(std::clamp<qsizetype>(length, 0, resource.size())));

    // Each attach starts afresh from the platform palette, so roles the block leaves out get the
    // platform colours back rather than those of the previous skin.
    QPalette palette = *m_platformPalette;
    if (const QRegularExpressionMatch block = paletteBlock.match(text); block.hasMatch()) {
        // A colour for all groups first, then the disabled group's own, in whatever order
        // the block names them.
        for (const bool disabledGroup : {false, true}) {
            for (const QRegularExpressionMatch &entry :
                 paletteEntry.globalMatch(block.captured(1))) {
                QString name = entry.captured(1);
                // Skips entries meant for the other pass: "disabled-text" waits for the second
                // pass and is then looked up as "text".
                if (name.startsWith(disabledPrefix) != disabledGroup)
                    continue;
                if (disabledGroup)
                    name.remove(0, disabledPrefix.size());
                const auto role = roleNames().constFind(name);
                // Names not in roleNames() are skipped.
                if (role == roleNames().cend())
                    continue;
                const QColor colour(entry.captured(2));
                // Setting without a group sets every group, so the later disabled pass overrides
                // only the Disabled group.
                if (disabledGroup)
                    palette.setColor(QPalette::Disabled, *role, colour);
                else
                    palette.setColor(*role, colour);
            }
        }
        // The block is cut out so that the style sheet handed to Qt does not contain the @palette
        // syntax.
        text.remove(block.capturedStart(), block.capturedLength());
    }

    // A rest of only whitespace counts as no style sheet at all.
    m_skin = {text.trimmed().isEmpty() ? QString() : text, palette};
    // A new skin makes every cached look stale, and forgetting the shown shift makes show() apply
    // the new skin even when the shift is the same.
    m_shifted.clear();
    m_shownShift.reset();
    show(hueShift);
}

void QtSkinLayer::setTitleMenuBar(QWidget *, int, int, int, int) {}

void QtSkinLayer::adjustHsv(int hueShift, int, int)
{
    // Called before any attach: the skin becomes the platform palette with no style sheet, so the
    // shift has something to turn.
    if (!m_platformPalette) {
        m_platformPalette = QApplication::palette();
        m_skin = {QString(), *m_platformPalette};
    }
    show(hueShift);
}

QColor QtSkinLayer::shiftedColour(const QColor &colour, int hueShift)
{
    // Qt gives achromatic colours hue −1, so greys, like any colour under a zero turn, come back
    // unchanged.
    const int hue = colour.hsvHue();
    const int turn = onTheCircle(hueShift);
    if (hue < 0 || turn == 0)
        return colour;
    // The hue turns in HSV with saturation and value kept; hue 350 turned by 30 becomes 20.
    const QColor turned =
        QColor::fromHsv((hue + turn) % 360, colour.hsvSaturation(), colour.value(), colour.alpha());

    // Lightness moves the turned colour to the luminance the original had; luminance grows
    // with lightness, so halving the interval finds it.
    const double target = luminance(colour);
    // The search keeps the turned colour's HSL hue and saturation and varies only HSL lightness.
    const float turnedHue = turned.hslHueF();
    const float saturation = turned.hslSaturationF();
    float low = 0;
    float high = 1;
    // Twenty halvings narrow lightness to within 2^-20 of where the luminance reaches the target.
    for (int step = 0; step < 20; ++step) {
        const float middle = (low + high) / 2;
        if (luminance(QColor::fromHslF(turnedHue, saturation, middle)) < target)
            low = middle;
        else
            high = middle;
    }
    QColor result = QColor::fromHslF(turnedHue, saturation, (low + high) / 2);
    // fromHslF makes the colour opaque, so the original alpha is put back.
    result.setAlpha(colour.alpha());
    // Converted to RGB so that the palette and name() get an RGB colour.
    return result.toRgb();
}

QPalette QtSkinLayer::shiftedPalette(const QPalette &palette, int hueShift)
{
    QPalette shifted = palette;
    // Every group, Disabled and Inactive included, and every role but NoRole is turned.
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourGroup = static_cast<QPalette::ColorGroup>(group);
            const auto colourRole = static_cast<QPalette::ColorRole>(role);
            if (colourRole == QPalette::NoRole)
                continue;
            shifted.setColor(colourGroup, colourRole,
                             shiftedColour(palette.color(colourGroup, colourRole), hueShift));
        }
    }
    return shifted;
}

QString QtSkinLayer::shiftedStyleSheet(const QString &styleSheet, int hueShift)
{
    // A zero turn returns the text untouched, without a scan.
    if (onTheCircle(hueShift) == 0)
        return styleSheet;
    QString shifted;
    shifted.reserve(styleSheet.size());
    qsizetype copied = 0;
    for (const QRegularExpressionMatch &match : hexColour.globalMatch(styleSheet)) {
        // The text between colours is copied unchanged.
        shifted += QStringView(styleSheet).mid(copied, match.capturedStart() - copied);
        // name() writes lowercase #rrggbb, so uppercase colours come back in lowercase.
        shifted += shiftedColour(QColor(match.captured()), hueShift).name();
        copied = match.capturedEnd();
    }
    shifted += QStringView(styleSheet).mid(copied);
    return shifted;
}

void QtSkinLayer::show(int hueShift)
{
    const int turn = onTheCircle(hueShift);
    // An empty m_shownShift compares unequal, so the first call after an attach always applies.
    if (m_shownShift == turn)
        return;
    // The cache key is the normalised turn, so −30 and 330 share one look.
    auto look = m_shifted.constFind(turn);
    if (look == m_shifted.cend())
        look = m_shifted.insert(turn, {shiftedStyleSheet(m_skin.styleSheet, turn),
                                       shiftedPalette(m_skin.palette, turn)});
    // The palette first: the style sheet's new polish then starts from it.
    QApplication::setPalette(look->palette);
    // An identical style sheet is not set again, so a palette-only change does not make Qt restyle
    // every widget.
    if (qApp->styleSheet() != look->styleSheet)
        qApp->setStyleSheet(look->styleSheet);
    m_shownShift = turn;
}
