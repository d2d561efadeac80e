// The assembled device side with its worker thread running, on the simulated keyboard: plugging
// in leads to the pages, unplugging back to the home view, and stopping ends the worker.
#include "device/device_runtime.h"
#include "device/manual_clock.h"
#include "device/push_hotplug_source.h"
#include "device_fakes.h"
#include "sim/sim_transport.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace kx::test {
namespace {

class RuntimeTest : public ::testing::Test
{
protected:
    RuntimeTest() : sim(clock), runtime(sim, clock, deviceType, views, dispatcher)
    {
        auto source = std::make_unique<PushHotplugSource>();
        hotplug = source.get();
        sim.SetHotplugCallback([this](SimHotplugEvent event, const std::string& name) {
            const DeviceChange change =
                event == SimHotplugEvent::Arrival ? DeviceChange::Arrival : DeviceChange::RemovalComplete;
            hotplug->Deliver({change, QString::fromStdString(name), name});
        });
        runtime.Start(std::move(source));
    }

    // Lets the UI side run until the views showed `line`; false after a generous deadline (a
    // hang, not a timing check).
    bool WaitForView(const std::string& line)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            dispatcher.Flush();
            if (std::find(views.calls.begin(), views.calls.end(), line) != views.calls.end()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    ManualClock clock;
    SimTransport sim;
    RecordingViews views;
    ThreadSafeDispatcher dispatcher;
    FakeDeviceTypeStore deviceType;
    DeviceRuntime runtime;
    PushHotplugSource* hotplug = nullptr;
};

TEST_F(RuntimeTest, PlugShowsThePagesUnplugShowsTheHomeView)
{
    ASSERT_TRUE(WaitForView("home"));
    views.Take();
    EXPECT_EQ(&DeviceLink::Instance(), &runtime.Link());

    auto keyboard = sim.AddKeyboard(102);
    sim.Plug(keyboard);
    ASSERT_TRUE(WaitForView("status 821"));
    EXPECT_TRUE(runtime.State().keyboardConnected);
    EXPECT_EQ(deviceType.value, 102);
    views.Take();

    sim.Unplug(keyboard);
    ASSERT_TRUE(WaitForView("home"));
    EXPECT_FALSE(runtime.State().devicePresent);
    EXPECT_TRUE(runtime.Stop());
}

} // namespace
} // namespace kx::test
