// One step of the hue slider under the built-in skin, through the skin layer, against the
// floor: handing Qt a palette and style sheet turned beforehand, which any re-tint costs
// (Qt polishes every control again for a new application style sheet).
// Both include the repaint of a shown window with the given number of controls.
// hueTint: turning the skin's colours for one new hue, the work the layer's cache saves.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include "appearance/qtskinlayer.h"
#include "appearance/skin.h"
#include "platform/widgets/uisetup.h"

using namespace Qt::StringLiterals;

namespace {

// The hues a slow drag passes through, a few degrees apart.
std::vector<int> dragShifts()
{
    std::vector<int> shifts;
    for (int shift = -180; shift <= 180; shift += 5)
        shifts.push_back(shift);
    return shifts;
}

// A window with `count` controls of the kinds the program's windows hold.
std::unique_ptr<QWidget> windowWith(int count)
{
    auto window = std::make_unique<QWidget>();
    window->resize(800, 600);
    for (int i = 0; i < count; ++i) {
        QWidget *control = nullptr;
        switch (i % 5) {
        case 0:
            control = new QPushButton(u"确认"_s, window.get());
            break;
        case 1:
            control = new QLineEdit(u"12.50"_s, window.get());
            break;
        case 2:
            control = new QLabel(u"项目"_s, window.get());
            break;
        case 3:
            control = new QComboBox(window.get());
            break;
        default:
            control = new QCheckBox(u"连续添加"_s, window.get());
        }
        control->setGeometry((i % 8) * 100, (i / 8) * 24 % 600, 96, 22);
    }
    window->show();
    QApplication::processEvents();
    return window;
}

void hueStepEngine(benchmark::State &state)
{
    const auto window = windowWith(int(state.range(0)));
    QtSkinLayer layer;
    const QByteArray skin = Skin::builtInResource();
    layer.attachRes(skin, int(skin.size()), {}, 0, 0, 0);
    const std::vector<int> shifts = dragShifts();
    // The slider dragged back and forth: every hue was met once already.
    for (const int shift : shifts)
        layer.adjustHsv(shift, 0, 0);
    size_t step = 0;
    for (auto _ : state) {
        layer.adjustHsv(shifts[step++ % shifts.size()], 0, 0);
        window->repaint();
    }
    layer.attachRes({}, 0, {}, 0, 0, 0);
}

void hueStepFloor(benchmark::State &state)
{
    const auto window = windowWith(int(state.range(0)));
    const QPalette platform = QApplication::palette();
    struct Look
    {
        QString sheet;
        QPalette palette;
    };
    // Exactly what the layer hands Qt at each hue.
    std::vector<Look> looks;
    {
        QtSkinLayer layer;
        const QByteArray skin = Skin::builtInResource();
        layer.attachRes(skin, int(skin.size()), {}, 0, 0, 0);
        for (const int shift : dragShifts()) {
            layer.adjustHsv(shift, 0, 0);
            looks.push_back({qApp->styleSheet(), QApplication::palette()});
        }
    }
    size_t step = 0;
    for (auto _ : state) {
        const Look &look = looks[step++ % looks.size()];
        QApplication::setPalette(look.palette);
        qApp->setStyleSheet(look.sheet);
        window->repaint();
    }
    qApp->setStyleSheet({});
    QApplication::setPalette(platform);
}

void hueTint(benchmark::State &state)
{
    const QString sheet = QString::fromUtf8(Skin::builtInResource());
    const QPalette palette = QApplication::palette();
    int shift = -180;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QtSkinLayer::shiftedStyleSheet(sheet, shift));
        benchmark::DoNotOptimize(QtSkinLayer::shiftedPalette(palette, shift));
        shift = shift == 180 ? -180 : shift + 5;
    }
}

} // namespace

BENCHMARK(hueStepEngine)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(hueStepFloor)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(hueTint)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    setUpUserInterface(application);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
