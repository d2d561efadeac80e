// A small keyboard for the widget tests, a dialog that records notifications, and pixel helpers.
#pragma once

#include "gui/keyboard/keyboard_ctrl.h"
#include "gui/keyboard/keyboard_widgets.h"
#include "ui/recording_dialog.h"

#include <QImage>
#include <QWidget>

namespace kx::test {

// Three keys: A and B side by side, a wide space bar below, 6 pixels apart.
inline constexpr int kKeyA = 0x04;
inline constexpr int kKeyB = 0x05;
inline constexpr int kKeySpace = 0x2C;
inline constexpr int kDrawingWidth = 170;
inline constexpr int kDrawingHeight = 110;

// Clears the model first, so calling this on a model that already holds keys leaves only these
// three. Each rect reads as left, top, right, bottom: A ends at x 60 and B starts at 66, and the
// space bar starts at y 60, six below the top row's bottom edge at 54.
inline void FillSmallBoard(KeyboardModel& model)
{
    model.ClearItem();
    model.SetWidthAndHeight(kDrawingWidth, kDrawingHeight);
    model.SetKeyboardColor(0xff1e1e1e);
    model.AddKeyItem(KeyItem{QStringLiteral("A"), QStringLiteral("A"), kKeyA, {10, 10, 60, 54}, {}});
    model.AddKeyItem(KeyItem{QStringLiteral("B"), QStringLiteral("B"), kKeyB, {66, 10, 116, 54}, {}});
    model.AddKeyItem(
        KeyItem{QStringLiteral("Space"), QStringLiteral("Space"), kKeySpace, {10, 60, 160, 100}, {}});
}

inline QImage Render(QWidget& widget)
{
    // The image takes the widget's own size, so pixel coordinates match the widget's key rects.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // Black is filled first, so any pixel the widget leaves unpainted reads as black rather than
    // as uninitialised memory.
    image.fill(Qt::black);
    widget.render(&image);
    return image;
}

inline bool IsAccent(QRgb pixel)
{
    // Each channel only has to lie within a tolerance of one target colour: less than 24 off on
    // red and less than 30 off on green and blue. This lets blended edge pixels near the target
    // still count.
    return std::abs(qRed(pixel) - 0x22) < 24 && std::abs(qGreen(pixel) - 0xd3) < 30 &&
           std::abs(qBlue(pixel) - 0xee) < 30;
}

inline bool IsReddish(QRgb pixel)
{
    // Red must exceed 90 and be more than twice both other channels; for example (120, 50, 50)
    // passes and (120, 61, 0) fails.
    return qRed(pixel) > 90 && qRed(pixel) > 2 * qGreen(pixel) && qRed(pixel) > 2 * qBlue(pixel);
}

template <class Test> int CountPixels(const QImage& image, const QRectF& area, Test test)
{
    int count = 0;
    // The area is rounded out to whole pixels and clipped to the image. An area lying partly off
    // the image counts only the visible pixels, and one lying wholly outside counts 0.
    const QRect box = area.toAlignedRect().intersected(image.rect());
    // QRect's bottom and right edges are inclusive, hence the <= in both loops.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (test(image.pixel(x, y)))
                ++count;
        }
    }
    return count;
}

// Pixels that differ between two renders outside an area.
inline int DifferencesOutside(const QImage& a, const QImage& b, const QRectF& area)
{
    // Any pixel the area touches, even partly, is excluded. The loops walk a's size, so b must be
    // at least as large as a.
    const QRect keep = area.toAlignedRect();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!keep.contains(x, y) && a.pixel(x, y) != b.pixel(x, y))
                ++count;
        }
    }
    return count;
}

} // namespace kx::test
