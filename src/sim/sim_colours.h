// The keyboard's colour tables: the stored per-key colours and the colours the LEDs show now.
#pragma once

#include "sim/sim_key_layout.h"
#include "sim/sim_settings_block.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kx::sim {

inline constexpr int kColourPositions = 128;
inline constexpr std::size_t kColourEntrySize = 3; // red, green, blue
inline constexpr std::size_t kColourTableSize = kColourPositions * kColourEntrySize;
static_assert(kColourTableSize == 384);

// Light modes the keyboard animates itself; every other effect shows a still picture.
inline constexpr std::uint8_t kLightModeBreathing = 4;
inline constexpr std::uint8_t kLightModeWave = 6;

// How long one breath or one wave across the keyboard takes at a speed byte (0 fastest .. 4).
int EffectPeriodMs(std::uint8_t speedByte);

// What the LEDs show at a moment (the keyboard's own milliseconds) for the light settings: the
// stored per-key colours in the per-key mode, the last music frame in the music mode, nothing when
// the light is off. Otherwise the mode's colour on every key (a rainbow across the keys when it is
// colourful), dimmed by the brightness (100 is full); breathing fades it in and out over a period,
// a wave runs a rainbow (or a band of the colour) across the key columns, rightwards when the
// direction byte is 1.
std::vector<std::uint8_t> LiveColours(const SettingsBlock& settings,
                                      const std::vector<std::uint8_t>& userColours,
                                      const std::vector<std::uint8_t>& musicFrame,
                                      const SimKeyLayout& layout, std::int64_t nowMs = 0);

} // namespace kx::sim
