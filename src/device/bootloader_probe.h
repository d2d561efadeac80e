// Looking for a keyboard that waits in one of its bootloaders (after a failed firmware update):
// the CH375-type one first, then the HID one of either product. Opens only bootloader handles,
// so the UI thread may run it at start-up while the worker owns the keyboards.
#pragma once

#include <cstdint>

namespace kx {

class DeviceLink;

// The HID bootloaders: product 0x6F36 ("which" 1) and 0x6F23 ("which" 2), on the vendor page.
inline constexpr std::uint16_t kHidBootloaderProducts[] = {0x6F36, 0x6F23};
inline constexpr std::uint16_t kBootloaderUsagePage = 0xFF00;
inline constexpr std::uint16_t kBootloaderUsage = 1;

struct BootloaderFound
{
    int kind = 0;  // 0 none, kBootloaderFoundHid or kBootloaderFoundCh375 (device_views.h)
    int which = 0; // the HID bootloader's product: 1 or 2
    bool operator==(const BootloaderFound&) const = default;
};

BootloaderFound ProbeForBootloader(DeviceLink& link);

} // namespace kx
