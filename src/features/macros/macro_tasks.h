// The macros feature's task: writing the whole macro table to the keyboard.
#pragma once

#include "device/device_task.h"

namespace kx {

enum class MacroTask : int
{
    SendMacroTable = 8,
};

template <> inline constexpr bool kIsTaskCode<MacroTask> = true;

} // namespace kx
