// The keyboard's colour tables: the stored per-key colours and the colours the LEDs show now.
#include "sim/sim_colours.h"

#include <algorithm>
#include <array>

namespace kx::sim {

namespace {

constexpr int kFullBrightness = 100;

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

} // namespace

std::vector<std::uint8_t> LiveColours(const SettingsBlock& settings,
                                      const std::vector<std::uint8_t>& userColours,
                                      const std::vector<std::uint8_t>& musicFrame, const SimKeyLayout& layout)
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
    for (const SimKey& key : layout.keys) {
        if (key.position < 0 || key.position >= kColourPositions)
            continue;
        const Rgb colour = colourful ? Hue(key.position * 360 / kColourPositions) : fixed;
        for (std::size_t c = 0; c < kColourEntrySize; ++c)
            shown[key.position * kColourEntrySize + c] =
                static_cast<std::uint8_t>(colour[c] * brightness / kFullBrightness);
    }
    return shown;
}

} // namespace kx::sim
