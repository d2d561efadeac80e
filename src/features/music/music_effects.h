// The effects that paint the music picture: the foreground (where the spectrum reaches) and the
// background (everywhere else) are each one of these, filling a whole 64 x 256 image.
#pragma once

#include "features/music/level_image.h"

#include <cstdint>

namespace kx::music {

// Effect types. The page offers 0 .. 11; the others come from the visualizer's first foreground
// (the running rainbow) or from a stored row.
namespace effect {
inline constexpr int kBlack = 0;
inline constexpr int kBandsLevel = 1;       // green, yellow, red
inline constexpr int kBandsRainbow = 2;     // red .. magenta
inline constexpr int kBandsReverse = 3;     // magenta .. red
inline constexpr int kHueWheel = 4;         // around the image's centre
inline constexpr int kHueCycle = 5;         // the whole image one hue that moves
inline constexpr int kWhite = 6;            // 6 .. 13: one colour
inline constexpr int kBlue = 11;
inline constexpr int kViolet = 13;
inline constexpr int kBandsGreenWhiteRed = 14;
inline constexpr int kBandsBlueCyanWhite = 15;
inline constexpr int kBandsRedWhiteBlue = 16;
inline constexpr int kRunningRainbow = 17;
inline constexpr int kHueRamp = 18;
inline constexpr int kHueWheelBottom = 19; // around the centre of the bottom edge
inline constexpr int kRainbowColour = 20;  // the running rainbow's first column, everywhere
} // namespace effect

// Integer hue (degrees, taken mod 360), saturation and value (0 .. 255) to a packed colour.
std::uint32_t HsvColour(int hue, int saturation, int value);

// Whether an effect's image changes with the hue (and so must be drawn again every frame).
bool EffectMovesWithHue(int type);

// Fills the image with an effect at a brightness (held at 0 .. 100, so no channel passes 255) and
// the current hue in degrees (0 .. 360). Unknown types give black.
void RenderEffect(int type, int brightness, float hue, LevelImage& image);

} // namespace kx::music
