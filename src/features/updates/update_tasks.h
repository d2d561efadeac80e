// The updates feature's tasks: asking for new versions, installing the program's update and
// writing or recovering the keyboard's firmware. They run whatever the device state.
#pragma once

#include "device/device_task.h"

namespace kx {

enum class UpdateTask : int
{
    CheckSoftwareVersion = 16,
    CheckFirmwareVersion = 17,
    InstallSoftwareUpdate = 18,
    UpdateFirmware = 19,
    RecoverFirmwareCh375 = 20,
    RecoverFirmwareHid = 24,
};

template <> inline constexpr bool kIsTaskCode<UpdateTask> = true;

} // namespace kx
