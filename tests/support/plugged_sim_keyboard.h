// A simulated keyboard plugged in and opened through a DeviceLink, on a manual clock: what tests
// of one keyboard table need before their first frame. Header only; the test links kx_sim.
#pragma once

#include "device/device_link.h"
#include "device/manual_clock.h"
#include "sim/sim_transport.h"

#include <gtest/gtest.h>
#include <memory>

namespace kx::test {

struct PluggedSimKeyboard
{
    static constexpr int kVendorId = 0x3F4C;
    static constexpr int kProductId = 0x6E70;

    explicit PluggedSimKeyboard(int model) : keyboard(transport.AddKeyboard(model))
    {
        EXPECT_TRUE(keyboard) << "no simulated keyboard of model " << model;
        if (!keyboard)
            return;
        transport.Plug(keyboard);
        link.AddModelFilter(kVendorId, kProductId, QString(), model, 0);
        link.Scan();
        link.SetOpen(true);
        link.SetCurrentModel(model);
    }

    ManualClock clock;
    SimTransport transport{clock, SimTiming{}};
    std::shared_ptr<SimKeyboard> keyboard;
    DeviceLink link{transport, clock};
};

} // namespace kx::test
