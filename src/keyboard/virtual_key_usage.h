// Converts Windows virtual-key codes (recorded strokes, key test, key pickers) to HID usages.
#pragma once

namespace kx {

// Virtual keys the key pickers use for keys that have no Windows virtual key.
inline constexpr int kVirtualKeyFn = 254;
inline constexpr int kPseudoVirtualKey301 = 301; // gives usage 236
inline constexpr int kPseudoVirtualKey302 = 302; // gives usage 235
inline constexpr int kVirtualKeyNonUsHash = 666;

// The HID usage of a virtual key: a keyboard-page usage for ordinary keys, a consumer-page
// usage for the media keys (the caller that encodes it knows the page); 0 when the virtual
// key has no usage.
int VirtualKeyToUsage(int virtualKey);

} // namespace kx
