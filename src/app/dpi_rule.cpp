// The DPI rule and the main window's scale.
#include "app/dpi_rule.h"

#include <algorithm>

namespace kx {

namespace {

constexpr int kFullHdWidth = 1920;
constexpr int kFullHdHeight = 1080;
constexpr int kBaseDpi = 96;
constexpr int kAwareAboveScale = 125;

} // namespace

// Only the exact listed DPI values map to their own percentage: 144 gives 150, while 130 or 200
// fall to 100, like everything up to 96.
int ScaleFromDpi(int dpi)
{
    if (dpi <= kBaseDpi)
        return 100;
    switch (dpi) {
    case 120:
        return 125;
    case 144:
        return 150;
    case 168:
        return 175;
    case 192:
        return 200;
    default:
        return 100;
    }
}

// Both sides must be below full HD for the first case, so 1600 x 900 is aware but 1920 x 1200 is
// not; exactly 1920 x 1080 is aware at 150 % and not at 125 %.
bool ShouldBeDpiAware(int screenWidth, int screenHeight, int scalePercent)
{
    if (screenWidth < kFullHdWidth && screenHeight < kFullHdHeight)
        return true;
    return screenWidth == kFullHdWidth && screenHeight == kFullHdHeight && scalePercent > kAwareAboveScale;
}

// A ratio of 2 with dpiAware gives 0.5; not aware, an available 1280 x 800 fits 0.8 wide and about
// 0.82 high, so 0.8 is returned; any zero or negative size skips the fit and keeps the first
// factor.
double WindowScale(const QSize& availableLogical, double devicePixelRatio, bool dpiAware,
                   const QSize& designSize)
{
    double scale = 1.0;
    if (dpiAware && devicePixelRatio > 1.0)
        scale = 1.0 / devicePixelRatio;
    if (availableLogical.width() > 0 && availableLogical.height() > 0 && designSize.width() > 0 &&
        designSize.height() > 0) {
        const double fitWidth = double(availableLogical.width()) / designSize.width();
        const double fitHeight = double(availableLogical.height()) / designSize.height();
        scale = std::min({scale, fitWidth, fitHeight});
    }
    return scale;
}

} // namespace kx
