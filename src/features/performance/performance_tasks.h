// The performance feature's tasks: the per-key performance table, the device options and the
// calibration mode written to the keyboard.
#pragma once

#include "device/device_task.h"

namespace kx {

enum class PerformanceTask : int
{
    SendKeyPerformance = 13,
    SendDeviceOptions = 14,
    CalibrationMode = 15,
    // Queued behind switching the calibration mode off; nothing handles it and the worker drops
    // it.
    CalibrationEndFollowUp = 22,
};

template <> inline constexpr bool kIsTaskCode<PerformanceTask> = true;

} // namespace kx
