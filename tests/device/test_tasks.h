// Task codes of the device tests' own. The worker names no feature and runs whatever was
// registered; these stand in for features' codes, at the numbers the program uses.
#pragma once

#include "device/device_task.h"

namespace kx {

enum class TestTask : int
{
    KeyTable = 7,
    MacroTable = 8,
    LightMode = 9,
    DeviceOptions = 14,
    CheckSoftware = 16,
    UpdateFirmware = 19,
    Unhandled = 21,
};

template <> inline constexpr bool kIsTaskCode<TestTask> = true;

} // namespace kx
