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

// What the LEDs show for the light settings: the stored per-key colours in the per-key mode,
// the last music frame in the music mode, nothing when the light is off, and otherwise the
// mode's colour on every key (a rainbow across the keys when it is colourful), dimmed by the
// brightness (100 is full).
std::vector<std::uint8_t> LiveColours(const SettingsBlock& settings,
                                      const std::vector<std::uint8_t>& userColours,
                                      const std::vector<std::uint8_t>& musicFrame,
                                      const SimKeyLayout& layout);

} // namespace kx::sim
