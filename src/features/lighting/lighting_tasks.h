// The lighting feature's tasks: the light mode and the per-key colours written to the keyboard.
#pragma once

#include "device/device_task.h"

namespace kx {

enum class LightingTask : int
{
    SendLightMode = 9,
    SendKeyColours = 10,
};

template <> inline constexpr bool kIsTaskCode<LightingTask> = true;

} // namespace kx
