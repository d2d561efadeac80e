// Keys drawn from the sprite store look as the keys drawn shape by shape, whatever their light,
// kind, state or size, and follow each new light at once.
#include "gui/keyboard/keyboard_picture.h"
#include "gui/keyboard/key_sprites.h"

#include <QImage>
#include <functional>
#include <QPainter>
#include <gtest/gtest.h>

namespace kx {
namespace {

// A row of five keys of different widths and a wide one below, in the lighting display.
PictureSnapshot LitRow(const std::vector<std::uint32_t>& lights)
{
    PictureSnapshot snapshot;
    snapshot.mode = PictureMode::Lighting;
    // The snapshot is 330 x 130 drawing units. The cases painted at 330 x 130 are therefore drawn
    // at a scale of one, and the other sizes give fractional or reduced scales.
    snapshot.width = 330;
    snapshot.height = 130;
    snapshot.keyboardColor = 0xff1e1e1e;
    const char* const labels[] = {"Esc", "Tab", "Caps Lock", "Shift", "A", "Space"};
    const KeyRect rects[] = {{5, 5, 55, 60},   {60, 5, 135, 60},   {140, 5, 230, 60},
                             {235, 5, 325, 60}, {5, 65, 55, 125}, {60, 65, 325, 125}};
    for (std::size_t i = 0; i < std::size(rects); ++i) {
        KeyView key;
        // The key codes run from 4 to 9 in the order of the labels.
        key.item.keyCode = static_cast<int>(i) + 4;
        key.item.label = QString::fromLatin1(labels[i]);
        key.item.rect = rects[i];
        // Lights repeat when fewer than six are given, because key i takes lights[i % size]. A
        // single light colours all six keys.
        key.item.color = lights[i % lights.size()];
        snapshot.keys.push_back(key);
    }
    return snapshot;
}

QImage Painted(const PictureSnapshot& snapshot, const QSize& size, KeySprites* sprites, int dropIndex = -1)
{
    // Each painting starts from a black image, and the drawing is fitted to the whole image.
    // Passing null for sprites paints every key shape by shape, and passing a store paints keys
    // from it.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    PaintKeyboardPicture(painter, snapshot, QRectF(QPointF(0, 0), QSizeF(size)), dropIndex, {}, sprites);
    return image;
}

// Only red, green and blue are compared, not alpha, and both images must be the same size. The
// tests accept a largest difference of 3 in any channel.
int LargestChannelDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// Packed colours, red in the low byte. Includes lights just either side of "dark" (unlit).
const std::vector<std::uint32_t> kLights = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x203040,
                                            0x3F3F3F, 0x400000, 0x80C0FF, 0x000000, 0x12AB7F};

TEST(KeySprites, PictureMatchesTheShapesPaintedDirectly)
{
    struct Case
    {
        const char* what;
        PictureMode mode;
        QSize size;
        int hover;
        int selected;
        int drop;
    };
    const Case cases[] = {
        {"plain, whole scale", PictureMode::Lighting, {330, 130}, -1, -1, -1},
        {"hover, selection and a drop target", PictureMode::Lighting, {330, 130}, 1, 2, 3},
        {"fractional scale", PictureMode::Lighting, {517, 211}, -1, 0, -1},
        {"small", PictureMode::Lighting, {170, 70}, 4, -1, -1},
        {"key display: badges, a disabled key, selection", PictureMode::Keys, {330, 130}, 1, 2, 3},
    };
    // Assignment kinds per key: plain, disabled, DKS, mod-tap, SOCD and plain again.
    const int kinds[] = {0, 1, 14, 15, 18, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Steps of 3 over ten lights give rotations starting at 0, 3, 6 and 9, so each key meets a
        // different light in each run. At shift 3, for example, key 0 takes 0xFFFFFF.
        for (std::size_t shift = 0; shift < kLights.size(); shift += 3) {
            std::vector<std::uint32_t> lights(kLights.begin() + static_cast<long>(shift), kLights.end());
            lights.insert(lights.end(), kLights.begin(), kLights.begin() + static_cast<long>(shift));
            PictureSnapshot snapshot = LitRow(lights);
            snapshot.mode = c.mode;
            // The kinds give each key its own assignment kind: plain, disabled, DKS, mod-tap, SOCD
            // and plain again.
            for (std::size_t k = 0; k < snapshot.keys.size(); ++k)
                snapshot.keys[k].macroType = kinds[k];
            snapshot.hoverIndex = c.hover;
            if (c.selected >= 0)
                snapshot.keys[static_cast<std::size_t>(c.selected)].selected = true;
            // A new store is made for each run, so no pictures from an earlier run are used. A
            // Count above zero shows that the sprite path really kept pictures.
            KeySprites sprites;
            const QImage direct = Painted(snapshot, c.size, nullptr, c.drop);
            const QImage fromSprites = Painted(snapshot, c.size, &sprites, c.drop);
            EXPECT_GT(sprites.Count(), 0u);
            EXPECT_LE(LargestChannelDifference(direct, fromSprites), 3);
        }
    }
}

TEST(KeySprites, EachFrameShowsItsOwnLightsNotTheFirstOnes)
{
    // One store serves all ten frames, and each frame lights all six keys with one colour from
    // kLights.
    KeySprites sprites;
    const QSize size(330, 130);
    for (std::size_t frame = 0; frame < kLights.size(); ++frame) {
        SCOPED_TRACE(frame);
        const PictureSnapshot snapshot = LitRow({kLights[frame]});
        EXPECT_LE(LargestChannelDifference(Painted(snapshot, size, nullptr), Painted(snapshot, size, &sprites)), 3);
    }
    // One look per key lit and one per key unlit, reused from frame to frame.
    EXPECT_LE(sprites.Count(), 12u);
}

// A kept picture is never shown for a key whose look has changed since.
TEST(KeySprites, AKeyThatChangedIsNotShownFromItsOldPicture)
{
    struct Change
    {
        const char* what;
        std::function<void(PictureSnapshot&)> apply;
    };
    const Change changes[] = {
        {"label", [](PictureSnapshot& s) { s.keys[0].item.label = QStringLiteral("Q"); }},
        {"kind", [](PictureSnapshot& s) { s.keys[0].macroType = 14; }},
        {"disabled", [](PictureSnapshot& s) { s.keys[0].macroType = 1; }},
        {"selection", [](PictureSnapshot& s) { s.keys[0].selected = true; }},
        {"hover", [](PictureSnapshot& s) { s.hoverIndex = 0; }},
        {"case colour", [](PictureSnapshot& s) { s.keyboardColor = 0xff402020; }},
        {"display", [](PictureSnapshot& s) { s.mode = PictureMode::Lighting; }},
    };
    const QSize size(330, 130);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Each change starts from a new store and a Keys display painted once, which fills the
        // store. Then one attribute changes, and the sprite painting must match a direct painting
        // of the new state.
        PictureSnapshot snapshot = LitRow({0x0000FF});
        snapshot.mode = PictureMode::Keys;
        KeySprites sprites;
        Painted(snapshot, size, &sprites);
        change.apply(snapshot);
        EXPECT_LE(LargestChannelDifference(Painted(snapshot, size, nullptr), Painted(snapshot, size, &sprites)), 3);
    }
}

} // namespace
} // namespace kx
