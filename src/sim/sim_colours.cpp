// The keyboard's colour tables: the stored per-key colours and the colours the LEDs show now.
#include "sim/sim_colours.h"

#include <algorithm>
#include <array>

namespace kx::sim {

namespace {

constexpr int kFullBrightness = 100;
constexpr int kFastestPeriodMs = 1000;
constexpr int kPeriodStepMs = 750;
constexpr int kColumns = 16; // a position is row * 16 + column
// Of a wave in one colour: the share of the columns the band lights.
constexpr int kBandColumns = 4;

using Rgb = std::array<int, 3>;

// A fully saturated hue, 0 .. 359 degrees.
Rgb Hue(int degrees)
{
    const int sector = (degrees / 60) % 6;
    const int rise = (degrees % 60) * 255 / 60;
    const int fall = 255 - rise;
    switch (sector) {
    case 0:
        return {255, rise, 0};
    case 1:
        return {fall, 255, 0};
    case 2:
        return {0, 255, rise};
    case 3:
        return {0, fall, 255};
    case 4:
        return {rise, 0, 255};
    default:
        return {255, 0, fall};
    }
}

// 0 .. 1000 and back over the period: how far into a breath the moment is.
int BreathLevel(std::int64_t nowMs, int periodMs)
{
    const int phase = static_cast<int>(nowMs % periodMs) * 2000 / periodMs; // 0 .. 1999
    return phase < 1000 ? phase : 2000 - phase;
}

Rgb Scaled(const Rgb& colour, int numerator, int denominator)
{
    return {colour[0] * numerator / denominator, colour[1] * numerator / denominator,
            colour[2] * numerator / denominator};
}

} // namespace

int EffectPeriodMs(std::uint8_t speedByte)
{
    return kFastestPeriodMs + std::min<int>(speedByte, 4) * kPeriodStepMs;
}

std::vector<std::uint8_t> LiveColours(const SettingsBlock& settings,
                                      const std::vector<std::uint8_t>& userColours,
                                      const std::vector<std::uint8_t>& musicFrame, const SimKeyLayout& layout,
                                      std::int64_t nowMs)
{
    const std::uint8_t mode = settings[kSettingsLightMode];
    if (mode == kLightModeUser)
        return userColours;
    if (mode == kLightModeMusic)
        return musicFrame;
    std::vector<std::uint8_t> shown(kColourTableSize, 0);
    if (mode == kLightModeOff)
        return shown;

    const int brightness = std::min<int>(settings[kSettingsBrightness], kFullBrightness);
    const Rgb fixed = {settings[kSettingsRed], settings[kSettingsGreen], settings[kSettingsBlue]};
    const bool colourful = settings[kSettingsColourful] != 0;
    const int period = EffectPeriodMs(settings[kSettingsSpeed]);
    const std::int64_t now = std::max<std::int64_t>(nowMs, 0);
    // How far the wave has run, in columns x 1000; rightwards moves the pattern to higher columns.
    const int travelled = static_cast<int>(now % period) * kColumns * 1000 / period;
    const int shift = settings[kSettingsDirection] != 0 ? -travelled : travelled;

    for (const SimKey& key : layout.keys) {
        if (key.position < 0 || key.position >= kColourPositions)
            continue;
        Rgb colour = colourful ? Hue(key.position * 360 / kColourPositions) : fixed;
        if (mode == kLightModeBreathing) {
            colour = Scaled(colour, BreathLevel(now, period), 1000);
        } else if (mode == kLightModeWave) {
            const int column = (key.position % kColumns) * 1000;
            const int place = ((column + shift) % (kColumns * 1000) + kColumns * 1000) % (kColumns * 1000);
            if (colourful)
                colour = Hue(place * 360 / (kColumns * 1000));
            else
                colour = place < kBandColumns * 1000 ? fixed : Rgb{0, 0, 0};
        }
        for (std::size_t c = 0; c < kColourEntrySize; ++c)
            shown[key.position * kColourEntrySize + c] =
                static_cast<std::uint8_t>(colour[c] * brightness / kFullBrightness);
    }
    return shown;
}

} // namespace kx::sim
