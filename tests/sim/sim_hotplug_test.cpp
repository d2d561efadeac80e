// Hot-plug events of simulated keyboards as the discovery receives them.
#include "sim/sim_hotplug_source.h"
#include "sim_host.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <thread>

namespace kx::test {
namespace {

TEST(SimHotplug, PlugAndUnplugOnTheStartingThreadArriveAtOnce)
{
    ManualClock clock;
    SimTransport transport(clock);
    auto keyboard = transport.AddKeyboard(101);
    SimHotplugSource source(transport);
    std::vector<HotplugEvent> events;
    // Events raised on the thread that called Start reach the callback before Plug returns.
    ASSERT_TRUE(source.Start([&](const HotplugEvent& event) { events.push_back(event); }));

    transport.Plug(keyboard);
    // A plug gives four events, one per interface. Index 1 is the vendor interface MI_01 of this
    // model-101 keyboard.
    ASSERT_EQ(events.size(), 4u);
    const HotplugEvent vendor = events[1];
    EXPECT_EQ(vendor.change, DeviceChange::Arrival);
    EXPECT_TRUE(vendor.interfaceName.toUpper().contains("VID_3F4C&PID_6E70&MI_01"));
    HidOpenResult opened = transport.Open(vendor.path);
    ASSERT_TRUE(opened.handle) << "an arrival can be opened by its path";
    EXPECT_EQ(opened.handle->InputReportLength(), 65);

    transport.Unplug(keyboard);
    // Unplugging gives four more events. Index 5, the second of them, is the vendor interface
    // again.
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[5].change, DeviceChange::RemovalComplete);
    EXPECT_EQ(events[5].interfaceName, vendor.interfaceName);

    source.Stop();
    // After Stop, a plug reaches no callback.
    transport.Plug(keyboard);
    EXPECT_EQ(events.size(), 8u) << "nothing after Stop";
}

TEST(SimHotplug, UnplugOnAnotherThreadIsQueuedToTheStartingThread)
{
    SimHost host;
    SimHotplugSource source(host.transport);
    std::vector<HotplugEvent> events;
    std::thread::id deliveredOn;
    source.Start([&](const HotplugEvent& event) {
        events.push_back(event);
        deliveredOn = std::this_thread::get_id();
    });
    // Zero frames allowed: the worker's first write fails and unplugs the keyboard on the worker
    // thread.
    host.keyboard->UnplugAfterFrames(0);
    std::thread worker([&] {
        const Frame begin = HostFrame(0x01);
        EXPECT_EQ(host.handle->Write(begin.data(), begin.size()), -1);
    });
    worker.join();
    EXPECT_TRUE(events.empty()) << "not on the worker's thread";
    // The events are queued to the starting thread and delivered only when its event loop runs.
    QCoreApplication::processEvents();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].change, DeviceChange::RemovalComplete);
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
}

TEST(SimHotplug, QueuedEventsAreDroppedWhenTheSourceStops)
{
    SimHost host;
    auto source = std::make_unique<SimHotplugSource>(host.transport);
    int delivered = 0;
    source->Start([&](const HotplugEvent&) { ++delivered; });
    std::thread other([&] { host.transport.Unplug(host.keyboard); });
    other.join();
    // Destroying the source before the queue is processed drops the events already queued.
    source.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}

} // namespace
} // namespace kx::test
