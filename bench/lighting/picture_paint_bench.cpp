// One repaint of a whole keyboard picture in the lighting display, every key a new colour, as
// the live mirror asks for on each frame of a wave: the window's longest stall while mirroring.
#include "gui/keyboard/keyboard_picture.h"
#include "gui/keyboard/key_sprites.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace kx {
namespace {

constexpr int kUnit = 60;          // drawing units of a 1u key
constexpr int kRows = 6;
constexpr int kKeysPerRow = 17;    // 102 keys, a full-size board without the number pad
constexpr int kPictureWidth = 1240; // the picture's size in the window at 1920 x 1080
constexpr int kPictureHeight = 420;

const char* const kLegends[] = {"Esc", "F1", "Q", "W", "Caps Lock", "Shift", "Ctrl", "Space", "Enter",
                                "Backspace", "Print", "Home", "Page Up", "A", "S", "D", "Fn"};

PictureSnapshot LitKeyboard()
{
    PictureSnapshot snapshot;
    snapshot.mode = PictureMode::Lighting;
    snapshot.width = kKeysPerRow * kUnit;
    snapshot.height = kRows * kUnit;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kKeysPerRow; ++column) {
            KeyView key;
            key.item.keyCode = row * kKeysPerRow + column + 1;
            key.item.label = QString::fromLatin1(kLegends[column]);
            key.item.rect = KeyRect{column * kUnit, row * kUnit, (column + 1) * kUnit, (row + 1) * kUnit};
            snapshot.keys.push_back(key);
        }
    }
    return snapshot;
}

// A wave: each frame every key takes the next hue.
void Recolour(PictureSnapshot& snapshot, int frame)
{
    for (KeyView& key : snapshot.keys) {
        const QColor colour = QColor::fromHsv((key.item.keyCode * 7 + frame * 11) % 360, 255, 255);
        key.item.color = static_cast<std::uint32_t>(colour.red() | colour.green() << 8 | colour.blue() << 16);
    }
}

// state.range(0): 1 when the widget's store of lit keys stands in for drawing each key's shapes.
void BM_RepaintEveryKeyLit(benchmark::State& state)
{
    PictureSnapshot snapshot = LitKeyboard();
    QImage target(kPictureWidth, kPictureHeight, QImage::Format_ARGB32_Premultiplied);
    const QRectF area(0, 0, kPictureWidth, kPictureHeight);
    KeySprites sprites;
    KeySprites* store = state.range(0) != 0 ? &sprites : nullptr;
    int frame = 0;
    for (auto _ : state) {
        Recolour(snapshot, ++frame);
        QPainter painter(&target);
        PaintKeyboardPicture(painter, snapshot, area, -1, {}, store);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["keys"] = static_cast<double>(snapshot.keys.size());
}

BENCHMARK(BM_RepaintEveryKeyLit)->ArgName("sprites")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kx

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
