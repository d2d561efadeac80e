// The tasks that run every feature's steps at once: applying a profile and the factory reset.
#pragma once

#include "device/device_task.h"

namespace kx {

enum class WholeKeyboardTask : int
{
    ApplyProfile = 6,
    FactoryReset = 12,
    // Queued by some producers after a full synchronisation; nothing handles it and the worker
    // drops it.
    FullSyncFollowUp = 21,
};

template <> inline constexpr bool kIsTaskCode<WholeKeyboardTask> = true;

} // namespace kx
