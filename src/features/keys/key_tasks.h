// The keys feature's tasks: writing a profile's key assignments to the keyboard.
#pragma once

#include "device/device_task.h"

namespace kx {

enum class KeyTask : int
{
    // Every layer of the profile.
    SendKeyAssignments = 7,
    // The one layer the task names.
    SendLayerKeyAssignments = 25,
};

template <> inline constexpr bool kIsTaskCode<KeyTask> = true;

} // namespace kx
