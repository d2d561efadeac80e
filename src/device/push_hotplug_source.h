// A hot-plug source fed by the program itself, for keyboards that are not on the system's
// buses (the simulated ones announce plugging and unplugging through it).
#pragma once

#include "device/hotplug_source.h"

namespace kx {

class PushHotplugSource final : public HotplugSource
{
public:
    bool Start(Handler handler) override
    {
        m_handler = std::move(handler);
        return true;
    }
    void Stop() override { m_handler = nullptr; }
    // Call on the UI thread (from another thread, use DeviceRuntime::PostDeviceChange).
    void Deliver(const HotplugEvent& event)
    {
        if (m_handler) {
            m_handler(event);
        }
    }

private:
    Handler m_handler;
};

} // namespace kx
