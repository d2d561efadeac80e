// The assembled device side with its worker thread running, on the simulated keyboard: plugging
// in leads to the pages, unplugging back to the home view, and stopping ends the worker.
#include "device/device_runtime.h"
#include "device/manual_clock.h"
#include "device/push_hotplug_source.h"
#include "device_fakes.h"
#include "test_tasks.h"
#include "sim/sim_transport.h"

#include "protocol/frame.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace kx::test {
namespace {

class RuntimeTest : public ::testing::Test
{
protected:
    RuntimeTest() : RuntimeTest([](DeviceWorker&) {}) {}
    // prepare: before the worker starts (its idle work, its limits).
    explicit RuntimeTest(const std::function<void(DeviceWorker&)>& prepare)
        : sim(clock), runtime(sim, clock, deviceType, views, dispatcher)
    {
        prepare(runtime.Worker());
        auto source = std::make_unique<PushHotplugSource>();
        hotplug = source.get();
        sim.SetHotplugCallback([this](SimHotplugEvent event, const std::string& name) {
            const DeviceChange change =
                event == SimHotplugEvent::Arrival ? DeviceChange::Arrival : DeviceChange::RemovalComplete;
            hotplug->Deliver({change, QString::fromStdString(name), name});
        });
        runtime.Start(std::move(source));
    }

    // Lets the UI side run until `done`; false after a generous deadline (a hang, not a timing
    // check).
    bool WaitUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            dispatcher.Flush();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Until the views showed `line`.
    bool WaitForView(const std::string& line)
    {
        return WaitUntil(
            [&] { return std::find(views.calls.begin(), views.calls.end(), line) != views.calls.end(); });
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

// The live-report poll as the performance feature registers it, reduced to what the worker sees:
// it reads one report a tick and is quiet after a read that found none.
struct ReportPoll
{
    void Tick(DeviceLink& link)
    {
        std::uint8_t report[64] = {};
        HidHandle* handle = link.IsOpen() ? link.CurrentHandle() : nullptr;
        // A tick's wait, as the performance feature reads: a report on its way arrives within it.
        const int length = handle != nullptr ? handle->ReadTimeout(report, sizeof report, 10) : 0;
        quiet = length <= 0;
        if (length > 0 && report[0] == frame::kLayerReport)
            ++layerReports;
    }
    std::atomic<bool> quiet{false};
    std::atomic<int> layerReports{0};
    std::atomic<bool> sleptQuiet{false};
};

// Built before the runtime starts its worker, which calls into them.
struct QuietParts
{
    ReportPoll poll;
    std::atomic<int> tasksRun{0};
};

class QuietRuntimeTest : protected QuietParts, public RuntimeTest
{
protected:
    QuietRuntimeTest()
        : RuntimeTest([this](DeviceWorker& worker) {
              // No limit on the sleep: only the keyboard's input or a wake ends it, so a report
              // that did not wake the worker would never be read.
              worker.SetInputWaitLimit(-1);
              worker.SetIdleLiveReportTick([this] { poll.Tick(runtime.Link()); },
                                           [this] {
                                               if (poll.quiet)
                                                   poll.sleptQuiet = true;
                                               return poll.quiet.load();
                                           });
              worker.RegisterFirstLevel(TestTask::DeviceOptions, [this] { ++tasksRun; });
          })
    {
    }
};

TEST_F(QuietRuntimeTest, AWorkerSleepingOnTheKeyboardWakesForItsReportsAndForATask)
{
    runtime.State().pageIdleWork = PageIdleWork::LiveReports;
    runtime.State().windowVisible = true;
    auto keyboard = sim.AddKeyboard(102);
    sim.Plug(keyboard);
    ASSERT_TRUE(WaitForView("status 821"));
    ASSERT_TRUE(WaitUntil([&] { return poll.sleptQuiet.load(); })) << "the poll never went quiet";

    keyboard->SwitchLayer(2, 1);
    EXPECT_TRUE(WaitUntil([&] { return poll.layerReports.load() == 1; })) << "the layer report was never read";
    keyboard->SwitchLayer(3, 1);
    EXPECT_TRUE(WaitUntil([&] { return poll.layerReports.load() == 2; })) << "the second one was never read";

    runtime.Tasks().QueueTask(TestTask::DeviceOptions);
    EXPECT_TRUE(WaitUntil([&] { return tasksRun.load() == 1; })) << "the task never ran";
    EXPECT_TRUE(runtime.Stop()) << "the sleeping worker did not stop";
}

} // namespace
} // namespace kx::test
