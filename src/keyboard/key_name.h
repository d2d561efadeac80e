// The short names of HID keyboard usages drawn on key labels and in lists.
#pragma once

#include <QString>

namespace kx {

inline constexpr int kUsageReset = 248;
inline constexpr int kUsageFn = 255;

// The short name of a keyboard-page usage; empty when it has none (keypad 0 and decimal, the
// right Windows key, and every value outside 0 .. 255 such as consumer usages).
QString KeyName(int usage);

} // namespace kx
