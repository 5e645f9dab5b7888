/*
 * Drives a QtSkinLayer through attachRes and adjustHsv and checks the result on the application's
 * style sheet and palette, and on pixels grabbed from real widgets. contrast reduces two colours
 * to one readability ratio. SampleWindow lays out one control of each kind and records, for each,
 * an area holding its text and a point of plain background. textColour then finds the text's
 * colour inside that area. The style sheet and palette are application-wide, so each test that
 * attaches a skin ends by attaching an empty resource, which gives later tests the platform look
 * again.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <cmath>

#include "appearance/qtskinlayer.h"
#include "appearance/skin.h"

#include "guitestmain.h"

using namespace Qt::StringLiterals;

namespace {

// The contrast ratio of two colours as readability guidelines reckon it: 1 to 21.
double contrast(const QColor &a, const QColor &b)
{
    // Linearises each sRGB channel (straight division below 0.04045, the 2.4 power curve above)
    // and weights red, green and blue by how bright they look; white gives 1.0, black 0.
    const auto luminance = [](const QColor &colour) {
        double sum = 0;
        const double weights[] = {0.2126, 0.7152, 0.0722};
        // Alpha is not read, so a translucent colour is reckoned as if it were opaque.
        const float channels[] = {colour.redF(), colour.greenF(), colour.blueF()};
        for (int i = 0; i < 3; ++i) {
            const double c = channels[i];
            sum += weights[i] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    // The added 0.05 keeps the ratio finite for black: white on black gives 1.05 / 0.05 = 21.
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    // Dividing the larger by the smaller makes the argument order irrelevant and the result never
    // below 1.
    return std::max(la, lb) / std::min(la, lb);
}

// One text on its background in the sample window: where the text is drawn, and a point of
// plain background on the same line.
struct Sample
{
    QString name;
    // Window coordinates scanned by textColour; it must hold glyph pixels and may hold background.
    QRect text;
    // Window coordinates of a pixel taken as the text's backdrop.
    QPoint background;
};

// A window with a large text in each kind of control the program's windows are made of.
class SampleWindow : public QDialog
{
public:
    // Every control and every recorded area uses the dialog's own coordinates, which are also the
    // coordinates of window.grab().
    SampleWindow()
    {
        QFont large = font();
        large.setPixelSize(22);
        large.setBold(true);
        setFont(large);
        resize(400, 330);
        const QString text = u"田"_s;
        // The text area is the geometry shrunk 4 px on each side with its right third cut off, and
        // the background point sits at three quarters of the width on the centre line; for
        // QRect(10, 10, 180, 40) that is the area from (14, 14) to (129, 45) and the point (145,
        // 29).
        auto place = [this, large](QWidget *widget, const QRect &geometry, const QString &name) {
            widget->setFont(large);
            widget->setGeometry(geometry);
            m_samples.append(
                {name, geometry.adjusted(4, 4, -geometry.width() / 3, -4),
                 QPoint(geometry.left() + geometry.width() * 3 / 4, geometry.center().y())});
        };
        place(new QPushButton(text, this), QRect(10, 10, 180, 40), u"button"_s);
        place(new QLineEdit(text, this), QRect(10, 60, 180, 40), u"edit box"_s);
        place(new QLabel(text, this), QRect(10, 110, 180, 40), u"label"_s);
        auto *combo = new QComboBox(this);
        combo->addItem(text);
        place(combo, QRect(10, 160, 180, 40), u"list"_s);
        place(new QCheckBox(text, this), QRect(210, 10, 180, 40), u"check box"_s);
        // The check box's indicator is drawn at its left, so the text area is moved 20 px right to
        // keep the indicator out of the scan.
        m_samples.last().text.translate(20, 0);

        // Two rows so that row 1 can be selected and its selection colours sampled beside an
        // unselected row.
        auto *model = new QStandardItemModel(2, 1, this);
        model->setHorizontalHeaderLabels({text});
        model->setItem(0, 0, new QStandardItem(text));
        model->setItem(1, 0, new QStandardItem(text));
        auto *table = new QTableView(this);
        table->setFont(large);
        table->setModel(model);
        table->setGeometry(210, 60, 180, 200);
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Rows 44 px high leave room around the 22 px font, so the 3 px inset used below stays
        // inside the row.
        table->verticalHeader()->setDefaultSectionSize(44);
        table->selectRow(1);
        // The header and viewport geometries are only laid out once the window is shown and its
        // events processed; read before that, they would not match what grab() draws.
        show();
        QApplication::processEvents();
        // visualRect is in viewport coordinates, so this offset carries it into window
        // coordinates.
        const QPoint origin = table->viewport()->mapTo(this, QPoint(0, 0));
        // The header's geometry is relative to the table, hence the shift by the table's position.
        const QRect header = table->horizontalHeader()->geometry().translated(table->pos());
        m_samples.append({u"list header"_s, header.adjusted(3, 2, -header.width() / 2, -2),
                          QPoint(header.right() - 8, header.center().y())});
        const QRect selected = table->visualRect(model->index(1, 0)).translated(origin);
        m_samples.append({u"selected row"_s, selected.adjusted(3, 3, -selected.width() / 2, -3),
                          QPoint(selected.right() - 8, selected.center().y())});
    }

    const QList<Sample> &samples() const { return m_samples; }

private:
    QList<Sample> m_samples;
};

// The colour of the text: of the pixels where it is drawn, the one that stands out most.
QColor textColour(const QImage &image, const QRect &area, const QColor &background)
{
    // Starting from the background means an area with no differing pixel returns the background
    // itself, whose contrast of 1 then fails the readability check.
    QColor strongest = background;
    // QRect's bottom() and right() are the last pixels inside it, so the loops include them.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (const QColor pixel = image.pixelColor(x, y);
                contrast(pixel, background) > contrast(strongest, background))
                strongest = pixel;
    return strongest;
}

} // namespace

class QtSkinLayerTest : public QObject
{
    Q_OBJECT
private slots:
    // A sheet without a palette block is applied as it is; a block beginning @palette is taken out
    // of the sheet and its entries set palette roles.
    void resourceHoldsStyleSheetAndPalette()
    {
        const QPalette platform = QApplication::palette();
        QtSkinLayer layer;
        const QByteArray sheet = u"QPushButton { color: #123456; } /* 皮肤 */"_s.toUtf8();
        layer.attachRes(sheet, int(sheet.size()), {}, 0, 0, 0);
        // The comment with non-ASCII text survives, so the bytes are read as UTF-8.
        QCOMPARE(qApp->styleSheet(), QString::fromUtf8(sheet));

        // disabled-text names the Disabled group's Text role, text the Active one, and the unknown
        // key must be ignored without harm.
        const QByteArray skin = "@palette { window: #102030; disabled-text: #405060; text: "
                                "#000000; unknown: #ffffff; }\n"
                                "QLabel { color: #204060; }";
        layer.attachRes(skin, int(skin.size()), {}, 0, 0, 0);
        // Trimmed because taking out the palette block may leave whitespace behind.
        QCOMPARE(qApp->styleSheet().trimmed(), u"QLabel { color: #204060; }"_s);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
        QCOMPARE(QApplication::palette().color(QPalette::Disabled, QPalette::Text),
                 QColor(0x40, 0x50, 0x60));
        QCOMPARE(QApplication::palette().color(QPalette::Active, QPalette::Text),
                 QColor(Qt::black));
        // A role the block does not name keeps the platform's colour.
        QCOMPARE(QApplication::palette().color(QPalette::Active, QPalette::Base),
                 platform.color(QPalette::Active, QPalette::Base));

        // Only the length counts; the empty resource is the platform's own look again.
        layer.attachRes(skin, 0, {}, 0, 0, 0);
        QVERIFY(qApp->styleSheet().isEmpty());
        // The palette captured before the first attach must come back exactly.
        QCOMPARE(QApplication::palette(), platform);
    }

    // Rows cover dark, fully saturated, bright, pale and half-transparent colours.
    void shiftedColourKeepsLuminance_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::newRow("deep sea green") << QColor(0x1f, 0x6f, 0x85);
        QTest::newRow("pure red") << QColor(Qt::red);
        QTest::newRow("yellow") << QColor(0xf0, 0xd0, 0x20);
        QTest::newRow("pale tint") << QColor(0xe6, 0xef, 0xf1);
        QTest::newRow("half transparent blue") << QColor(0x20, 0x40, 0xc0, 128);
    }

    void shiftedColourKeepsLuminance()
    {
        QFETCH(QColor, colour);
        // Shifts from -180 to 180 in steps of 15: 25 shifts per colour.
        for (int shift = -180; shift <= 180; shift += 15) {
            const QColor shifted = QtSkinLayer::shiftedColour(colour, shift);
            // Same luminance: the same contrast against black, within the rounding to 8 bits.
            QVERIFY2(std::abs(contrast(shifted, Qt::black) - contrast(colour, Qt::black)) < 0.1,
                     qPrintable(u"shift %1: %2"_s.arg(shift).arg(shifted.name())));
            QCOMPARE(shifted.alpha(), colour.alpha());
            // Hue is only compared when saturation exceeds 100 of 255; for paler colours the 8-bit
            // rounding moves the hue too far to check.
            if (colour.hsvSaturation() > 100) {
                // Adding 360 before the modulo keeps negative shifts in range: hue 350 turned by
                // 30 gives 740 % 360 = 20.
                const int turned = (colour.hsvHue() + shift + 360) % 360;
                // Distance on the circle: an off of 358 counts as min(358, 2) = 2 degrees.
                const int off = std::abs(shifted.hsvHue() - turned);
                QVERIFY2(std::min(off, 360 - off) <= 3,
                         qPrintable(u"shift %1: hue %2"_s.arg(shift).arg(shifted.hsvHue())));
            }
        }
        // A full turn must give back the exact colour, not one rounded off by the trip.
        QCOMPARE(QtSkinLayer::shiftedColour(colour, 360), colour);
    }

    // Greys have no hue, so any shift must leave them unchanged, both as colours and as hex values
    // in a style sheet.
    void greysAndFullTurnsStay()
    {
        for (const QColor grey : {QColor(Qt::white), QColor(Qt::black), QColor(0x80, 0x80, 0x80)})
            QCOMPARE(QtSkinLayer::shiftedColour(grey, 90), grey);
        const QString sheet = u"QLabel { color: #1f6f85; border: 1px solid #808080; }"_s;
        QCOMPARE(QtSkinLayer::shiftedStyleSheet(sheet, -360), sheet);
        const QString turned = QtSkinLayer::shiftedStyleSheet(sheet, 120);
        QVERIFY(!turned.contains(u"#1f6f85"_s));
        QVERIFY(turned.contains(u"#808080"_s));
    }

    // Each adjustHsv starts from the skin's colours, so -90 followed by 0 must restore the exact
    // sheet and palette seen before any shift.
    void hueShiftsReplaceEachOther()
    {
        QtSkinLayer layer;
        const QByteArray skin = Skin::builtInResource();
        layer.attachRes(skin, int(skin.size()), {}, 0, 0, 0);
        const QPalette unshifted = QApplication::palette();
        const QString sheet = qApp->styleSheet();
        layer.adjustHsv(90, 0, 0);
        QVERIFY(qApp->styleSheet() != sheet);
        QVERIFY(QApplication::palette().color(QPalette::Highlight) !=
                unshifted.color(QPalette::Highlight));
        // Shifts start from the skin's own colours, never from the last result.
        layer.adjustHsv(-90, 0, 0);
        layer.adjustHsv(0, 0, 0);
        QCOMPARE(qApp->styleSheet(), sheet);
        QCOMPARE(QApplication::palette(), unshifted);
        // An empty resource restores the platform look, since the sheet and palette outlive this
        // test object.
        layer.attachRes({}, 0, {}, 0, 0, 0);
    }

    // A disabled slider is drawn in the colours of the skin's other disabled controls, with
    // nothing left of its enabled look.
    void disabledSliderLooksDisabled()
    {
        QtSkinLayer layer;
        const QByteArray skin = Skin::builtInResource();
        layer.attachRes(skin, int(skin.size()), {}, 0, 0, 0);
        QDialog window;
        window.resize(200, 80);
        auto *slider = new QSlider(Qt::Horizontal, &window);
        slider->setRange(0, 360);
        slider->setValue(180);
        slider->setGeometry(10, 10, 105, 19);
        auto *button = new QPushButton(u"默认"_s, &window);
        button->setGeometry(10, 40, 60, 24);
        button->setEnabled(false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The option is filled the way the slider fills its own, so the style computes the same
        // handle rectangle the slider paints.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = Qt::Horizontal;
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = option.sliderValue = slider->value();
        const QPoint handle =
            slider->style()
                ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
                .center();
        // Taken while enabled, to prove below that no pixel of this colour is left once disabled.
        const QColor enabledHandle = slider->grab().toImage().pixelColor(handle);

        slider->setEnabled(false);
        QApplication::processEvents();
        const QImage drawn = slider->grab().toImage();
        const QImage disabledButton = button->grab().toImage();
        const QColor face = disabledButton.pixelColor(disabledButton.rect().center());
        // A disabled button's centre gives the face colour the skin uses for disabled controls.
        QCOMPARE(drawn.pixelColor(handle), face);
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                QVERIFY(drawn.pixelColor(x, y) != enabledHandle);
        layer.attachRes({}, 0, {}, 0, 0, 0);
    }

    // What the skin draws changes with the hue, and its text stays readable at every hue
    // the slider reaches.
    void drawnTextStaysReadable()
    {
        QtSkinLayer layer;
        const QByteArray skin = Skin::builtInResource();
        layer.attachRes(skin, int(skin.size()), {}, 0, 0, 0);
        SampleWindow window;
        const QImage unshifted = window.grab().toImage();

        // Hue runs over the slider's 0 to 360 range, and adjustHsv takes hue − 180, so the shifts
        // go from -180 to 180 and hue 180 means no shift.
        for (int hue = 0; hue <= 360; hue += 15) {
            layer.adjustHsv(hue - 180, 0, 0);
            QApplication::processEvents();
            const QImage drawn = window.grab().toImage();
            for (const Sample &sample : window.samples()) {
                const QColor background = drawn.pixelColor(sample.background);
                const QColor text = textColour(drawn, sample.text, background);
                // 4.5 to 1 is the usual minimum contrast for normal-sized text.
                QVERIFY2(contrast(text, background) >= 4.5,
                         qPrintable(u"%1 at hue %2: %3 on %4, %5"_s.arg(sample.name)
                                        .arg(hue)
                                        .arg(text.name(), background.name())
                                        .arg(contrast(text, background))));
            }
            // The palette is checked as well, because controls outside the sample window draw from
            // these role pairs.
            const QPalette palette = QApplication::palette();
            for (const auto &[text, base] : {std::pair{QPalette::Text, QPalette::Base},
                                             {QPalette::WindowText, QPalette::Window},
                                             {QPalette::ButtonText, QPalette::Button},
                                             {QPalette::HighlightedText, QPalette::Highlight},
                                             {QPalette::ToolTipText, QPalette::ToolTipBase},
                                             {QPalette::Link, QPalette::Base}})
                QVERIFY2(contrast(palette.color(text), palette.color(base)) >= 4.5,
                         qPrintable(u"palette role %1 at hue %2"_s.arg(int(text)).arg(hue)));
        }
        // At the far end of the slider the button is another colour.
        const QPoint button = window.samples().first().background;
        // After the loop the last shift applied is +180, the slider's far end.
        QVERIFY(window.grab().toImage().pixelColor(button) != unshifted.pixelColor(button));
        layer.attachRes({}, 0, {}, 0, 0, 0);
    }
};

ORDANU_GUI_TEST_MAIN(QtSkinLayerTest)

#include "test_qtskinlayer.moc"
