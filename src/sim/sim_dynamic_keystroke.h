// What the keyboard sends the PC when a key that holds a dynamic keystroke moves: each of the
// slot's four actions fires where the key passes a travel point its trigger mask names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kx::sim {

inline constexpr std::uint8_t kDksEntryKind = 0x90; // key entry: 0x90, slot, 0
inline constexpr std::size_t kDksSlotSize = 24;
inline constexpr int kDksSlots = 32;
inline constexpr int kDksPoints = 4;
inline constexpr int kDksActions = 4;

// One action the keyboard played: its key (modifier bit and key code, as in a key entry), the
// travel point (0 .. 3) where it fired and whether the key was going down or coming up.
struct PlayedAction
{
    std::uint8_t modifier = 0;
    std::uint8_t keyCode = 0;
    int point = 0;
    bool goingDown = true;
    bool operator==(const PlayedAction&) const = default;
};

// The actions a slot plays while its key moves from one depth to another (hundredths of a
// millimetre; the points are stored in tenths). A point is passed going down when the key
// reaches it, coming up when the key leaves it. Mask bit 4 * point fires an action going down,
// bit 4 * point + 1 coming up. Points of 0 are not set and never fire.
std::vector<PlayedAction> PlayDynamicKeystroke(std::span<const std::uint8_t, kDksSlotSize> slot, int fromDepth,
                                               int toDepth);

} // namespace kx::sim
