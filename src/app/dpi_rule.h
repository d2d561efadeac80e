// When the program draws at the screen's physical pixels, and how big the main window can be.
#pragma once

#include <QSize>

namespace kx {

// Monitor scale in per cent from the horizontal DPI: up to 96 -> 100, 120 -> 125, 144, 168 and
// 192 -> above 125 (their own percentage), anything else 100.
int ScaleFromDpi(int dpi);

// True when the program should draw at physical pixels: a screen below 1920 x 1080 in both
// directions, or exactly 1920 x 1080 at a scale above 125 %.
bool ShouldBeDpiAware(int screenWidth, int screenHeight, int scalePercent);

// Factor from the 1600 x 970 design frame to device-independent pixels: a program drawing at
// physical pixels cancels the screen's pixel ratio, and the window shrinks (never grows) to fit
// the available area.
double WindowScale(const QSize& availableLogical, double devicePixelRatio, bool dpiAware,
                   const QSize& designSize = QSize(1600, 970));

} // namespace kx
