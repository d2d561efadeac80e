// The lighting display's keys drawn from the sprite store look as the keys drawn shape by shape,
// whatever their light, state or size, and follow each new light at once.
#include "gui/keyboard/keyboard_picture.h"
#include "gui/keyboard/lit_key_sprites.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace kx {
namespace {

// A row of five keys of different widths and a wide one below, in the lighting display.
PictureSnapshot LitRow(const std::vector<std::uint32_t>& lights)
{
    PictureSnapshot snapshot;
    snapshot.mode = PictureMode::Lighting;
    snapshot.width = 330;
    snapshot.height = 130;
    snapshot.keyboardColor = 0xff1e1e1e;
    const char* const labels[] = {"Esc", "Tab", "Caps Lock", "Shift", "A", "Space"};
    const KeyRect rects[] = {{5, 5, 55, 60},   {60, 5, 135, 60},   {140, 5, 230, 60},
                             {235, 5, 325, 60}, {5, 65, 55, 125}, {60, 65, 325, 125}};
    for (std::size_t i = 0; i < std::size(rects); ++i) {
        KeyView key;
        key.item.keyCode = static_cast<int>(i) + 4;
        key.item.label = QString::fromLatin1(labels[i]);
        key.item.rect = rects[i];
        key.item.color = lights[i % lights.size()];
        snapshot.keys.push_back(key);
    }
    return snapshot;
}

QImage Painted(const PictureSnapshot& snapshot, const QSize& size, LitKeySprites* sprites, int dropIndex = -1)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    PaintKeyboardPicture(painter, snapshot, QRectF(QPointF(0, 0), QSizeF(size)), dropIndex, {}, sprites);
    return image;
}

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

TEST(LitKeySprites, PictureMatchesTheShapesPaintedDirectly)
{
    struct Case
    {
        const char* what;
        QSize size;
        int hover;
        int selected;
        int drop;
    };
    const Case cases[] = {
        {"plain, whole scale", {330, 130}, -1, -1, -1},
        {"hover, selection and a drop target", {330, 130}, 1, 2, 3},
        {"fractional scale", {517, 211}, -1, 0, -1},
        {"small", {170, 70}, 4, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t shift = 0; shift < kLights.size(); shift += 3) {
            std::vector<std::uint32_t> lights(kLights.begin() + static_cast<long>(shift), kLights.end());
            lights.insert(lights.end(), kLights.begin(), kLights.begin() + static_cast<long>(shift));
            PictureSnapshot snapshot = LitRow(lights);
            snapshot.hoverIndex = c.hover;
            if (c.selected >= 0)
                snapshot.keys[static_cast<std::size_t>(c.selected)].selected = true;
            LitKeySprites sprites;
            const QImage direct = Painted(snapshot, c.size, nullptr, c.drop);
            const QImage fromSprites = Painted(snapshot, c.size, &sprites, c.drop);
            EXPECT_GT(sprites.Count(), 0u);
            EXPECT_LE(LargestChannelDifference(direct, fromSprites), 3);
        }
    }
}

TEST(LitKeySprites, EachFrameShowsItsOwnLightsNotTheFirstOnes)
{
    LitKeySprites sprites;
    const QSize size(330, 130);
    for (std::size_t frame = 0; frame < kLights.size(); ++frame) {
        SCOPED_TRACE(frame);
        const PictureSnapshot snapshot = LitRow({kLights[frame]});
        EXPECT_LE(LargestChannelDifference(Painted(snapshot, size, nullptr), Painted(snapshot, size, &sprites)), 3);
    }
    // One look per key lit and one per key unlit, reused from frame to frame.
    EXPECT_LE(sprites.Count(), 12u);
}

} // namespace
} // namespace kx
