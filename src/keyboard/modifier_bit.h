// The bit of each modifier usage in the HID keyboard modifier byte.
#pragma once

namespace kx {

inline constexpr int kUsageLeftControl = 0xE0;
inline constexpr int kUsageRightGui = 0xE7;

// Left Control (0xE0) .. right GUI (0xE7) give 0x01 .. 0x80; any other value comes back unchanged.
constexpr int ModifierBit(int usage)
{
    if (usage >= kUsageLeftControl && usage <= kUsageRightGui) {
        return 1 << (usage - kUsageLeftControl);
    }
    return usage;
}

} // namespace kx
