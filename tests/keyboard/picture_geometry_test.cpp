// Keyboard drawings placed in widgets of any size, and clicks mapped back onto keys.
#include "keyboard/keyboard_model.h"
#include "keyboard/picture_geometry.h"

#include <cmath>
#include <gtest/gtest.h>

namespace kx {
namespace {

// One placement of the 920 by 368 drawing into an area, with the scale and drawn rectangle
// expected for it.
struct FitCase
{
    const char* what;
    QRectF area;
    double scale;
    QRectF drawing; // where the 920 x 368 drawing lands
};

TEST(PictureGeometry, KeepsTheShapeAndCentresTheDrawing)
{
    // The scale is the smaller of area width / 920 and area height / 368, and the spare space is
    // split evenly on both sides. Wide case: min(1000/920, 184/368) = 0.5, so the drawing is 460
    // wide and starts at (1000 − 460) / 2 = 270. Tall case: 0.5 again, height 184, top at 20 +
    // (400 − 184) / 2 = 128.
    const FitCase cases[] = {
        {"same size", {0, 0, 920, 368}, 1.0, {0, 0, 920, 368}},
        {"twice as large", {0, 0, 1840, 736}, 2.0, {0, 0, 1840, 736}},
        {"wide area: centred across", {0, 0, 1000, 184}, 0.5, {270, 0, 460, 184}},
        {"tall area: centred down", {10, 20, 460, 400}, 0.5, {10, 128, 460, 184}},
    };
    for (const FitCase& c : cases) {
        const PictureGeometry geometry(920, 368, c.area);
        ASSERT_TRUE(geometry.IsValid()) << c.what;
        EXPECT_DOUBLE_EQ(geometry.Scale(), c.scale) << c.what;
        EXPECT_EQ(geometry.DrawingArea(), c.drawing) << c.what;
    }
    // A zero drawing width or a zero area width makes the geometry invalid.
    EXPECT_FALSE(PictureGeometry(0, 368, {0, 0, 100, 100}).IsValid());
    EXPECT_FALSE(PictureGeometry(920, 368, {0, 0, 0, 100}).IsValid());
}

TEST(PictureGeometry, AClickOnAScaledKeyFindsThatKey)
{
    KeyboardModel model;
    model.SetWidthAndHeight(200, 100);
    KeyItem a;
    a.keyCode = 0x04;
    a.rect = {10, 10, 60, 60};
    model.AddKeyItem(a);
    KeyItem b;
    b.keyCode = 0x05;
    b.rect = {64, 10, 114, 60};
    model.AddKeyItem(b);

    // min(600/200, 600/100) = 3, so the drawing is 600 by 300 and starts (600 − 300) / 2 = 150
    // down. Key b at 64,10 therefore maps to 192,180 and is 150 wide.
    const PictureGeometry geometry(200, 100, QRectF(0, 0, 600, 600)); // scale 3, 150 px down
    const QRectF keyB = geometry.ToWidget(b.rect);
    EXPECT_EQ(keyB, QRectF(192, 180, 150, 150));
    const QPointF inside = geometry.ToDrawing(keyB.center());
    EXPECT_EQ(
        model.KeyIndexAt(static_cast<int>(std::floor(inside.x())), static_cast<int>(std::floor(inside.y()))),
        1);
    // Widget x 186 maps to drawing x 62, between a's right edge at 60 and b's left edge at 64, so
    // no key is hit.
    const QPointF gap = geometry.ToDrawing(QPointF(186, 200)); // between the two keys
    EXPECT_EQ(model.KeyIndexAt(static_cast<int>(std::floor(gap.x())), static_cast<int>(std::floor(gap.y()))),
              -1);
}

// Lines after the second are joined onto it with a space, and an empty string gives one empty
// line.
TEST(LegendLines, OneOrTwoLines)
{
    EXPECT_EQ(LegendLines(QStringLiteral("Esc")), QStringList{QStringLiteral("Esc")});
    EXPECT_EQ(LegendLines(QStringLiteral("!\n1")), (QStringList{QStringLiteral("!"), QStringLiteral("1")}));
    EXPECT_EQ(LegendLines(QStringLiteral("a\nb\nc")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b c")}));
    EXPECT_EQ(LegendLines(QString()), QStringList{QString()});
}

} // namespace
} // namespace kx
