// The dynamic keystroke as the keyboard plays it.
#include "sim/sim_dynamic_keystroke.h"

namespace kx::sim {

namespace {

// A slot holds four travel points in tenths at bytes 0 to 3, then four 5-byte actions from byte 4.
// That is 4 + 4 × 5 = 24 bytes, the whole slot.
constexpr std::size_t kFirstAction = 4;
constexpr std::size_t kActionSize = 5; // 0x10, modifier, key code, mask low, mask high
constexpr int kBitsPerPoint = 4;
constexpr int kTenthsToHundredths = 10;

} // namespace

// Equal depths play nothing. Actions are collected in the order the key meets the points, so the
// list keeps their firing order.
std::vector<PlayedAction> PlayDynamicKeystroke(std::span<const std::uint8_t, kDksSlotSize> slot, int fromDepth,
                                               int toDepth)
{
    std::vector<PlayedAction> played;
    if (fromDepth == toDepth)
        return played;
    const bool goingDown = toDepth > fromDepth;
    // Points in the order the key passes them.
    for (int step = 0; step < kDksPoints; ++step) {
        // Going down walks points 0 to 3; coming up walks 3 to 0.
        const int point = goingDown ? step : kDksPoints - 1 - step;
        const int at = slot[static_cast<std::size_t>(point)] * kTenthsToHundredths;
        if (at == 0)
            continue;
        // For example, a point stored as 15 sits at 150. Moving from 100 to 200 reaches it and
        // tests bit 4 of each mask for point 1; moving from 150 to 100 leaves it and tests bit 5.
        const bool passed = goingDown ? (fromDepth < at && toDepth >= at) : (toDepth < at && fromDepth >= at);
        if (!passed)
            continue;
        const int bit = point * kBitsPerPoint + (goingDown ? 0 : 1);
        for (int action = 0; action < kDksActions; ++action) {
            const std::size_t base = kFirstAction + static_cast<std::size_t>(action) * kActionSize;
            const int mask = slot[base + 3] | slot[base + 4] << 8;
            // An action whose modifier and key code are both 0 never plays, even when its mask bit
            // is set.
            if ((mask >> bit & 1) != 0 && (slot[base + 1] != 0 || slot[base + 2] != 0))
                played.push_back({slot[base + 1], slot[base + 2], point, goingDown});
        }
    }
    return played;
}

} // namespace kx::sim
