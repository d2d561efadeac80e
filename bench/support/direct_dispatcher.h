// The window side a device bench does without: a dispatcher that runs a call at once on the
// worker instead of posting it to a window.
#pragma once

#include "device/device_views.h"

#include <functional>

namespace kx::bench {

class DirectDispatcher final : public UiDispatcher
{
public:
    void Post(std::function<void()> call) override { call(); }
};

} // namespace kx::bench
