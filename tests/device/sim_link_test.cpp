// The device link against the simulated keyboards: plugging in through the worker to the
// pages, tables written and read back, faults met by the frame rules, and unplugging.
#include "device/block_transfer.h"
#include "device/bootloader_probe.h"
#include "device/device_discovery.h"
#include "device/device_link.h"
#include "device/device_state.h"
#include "device/device_views.h"
#include "device/device_worker.h"
#include "device/manual_clock.h"
#include "device/task_queue.h"
#include "device_fakes.h"
#include "test_tasks.h"
#include "sim/sim_transport.h"

#include <gtest/gtest.h>
#include <numeric>
#include <optional>

namespace kx::test {
namespace {

using Lines = std::vector<std::string>;

// Wires the simulated transport, link, discovery and worker together on one ManualClock. Members
// are built in declaration order, so clock and sim exist before link, and everything discovery
// takes exists before it, before worker.
class SimLinkTest : public ::testing::Test
{
protected:
    SimLinkTest()
        : sim(clock), link(sim, clock), discovery(link, deviceType, views, dispatcher, tasks, state),
          worker(tasks, state, link, discovery, views, dispatcher, clock)
    {
        // Hotplug notices go straight into discovery on the caller's thread. A Plug or Unplug has
        // therefore already queued its task by the time it returns, which lets the test inspect
        // the queue right afterwards.
        sim.SetHotplugCallback([this](SimHotplugEvent event, const std::string& name) {
            const DeviceChange change =
                event == SimHotplugEvent::Arrival ? DeviceChange::Arrival : DeviceChange::RemovalComplete;
            discovery.OnDeviceChange({change, QString::fromStdString(name), name});
        });
        // The model table must be built before the first plug so that discovery can match
        // keyboards to models.
        discovery.BuildModelTable();
        // Replaces full synchronisation with a counter, so the test can see that each connection
        // asks for it once.
        worker.RegisterSecondLevel(DeviceTask::FullSync, [this] { ++readEverything; });
    }

    // A task may queue a follow-up, for example an arrival then a full sync, so ticks keep running
    // until the queue stays empty. Only then are the posted UI calls flushed, so views reflect
    // every task.
    void Drain()
    {
        while (!tasks.IsEmpty()) {
            worker.RunTick();
        }
        dispatcher.Flush();
    }

    ManualClock clock;
    SimTransport sim;
    DeviceLink link;
    RecordingViews views;
    QueuedDispatcher dispatcher;
    FakeDeviceTypeStore deviceType;
    TaskQueue tasks;
    DeviceState state;
    DeviceDiscovery discovery;
    DeviceWorker worker;
    int readEverything = 0;
};

TEST_F(SimLinkTest, PlugInShowsThePagesTablesRoundTripAndUnplugShowsTheHomeView)
{
    worker.QueueTask(DeviceTask::Startup);
    Drain();
    views.Take();
    EXPECT_FALSE(state.devicePresent);

    auto keyboard = sim.AddKeyboard(101);
    ASSERT_NE(keyboard, nullptr);
    sim.Plug(keyboard);
    // The keyboard has several interfaces, yet exactly one task, code 2, is queued.
    EXPECT_EQ(tasks.Snapshot(), std::deque<int>{2}); // only the vendor interface counts
    Drain();
    const Lines shown = views.Take();
    EXPECT_EQ(shown.back(), "status 821");
    EXPECT_EQ(readEverything, 1);
    EXPECT_EQ(link.CurrentModel(), 101);
    std::vector<DeviceEntry> entries;
    ASSERT_TRUE(link.ListDevices(entries));
    EXPECT_EQ(entries.size(), 1u); // boot and media interfaces are skipped
    // The version needs the handle a first frame chooses.
    EXPECT_EQ(link.FirmwareVersionText(), QStringLiteral("0.0"));

    // The pattern i*7+3 is cut to a byte, so the values neither repeat every byte nor climb in a
    // plain ramp. Byte 37, for example, is 262 mod 256 = 6.
    std::vector<std::uint8_t> table(1024);
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    // Writing and then reading back through the link proves the whole block transfer both ways.
    ASSERT_TRUE(WriteTable(link, command::kWritePerformance, table));
    std::vector<std::uint8_t> readBack(1024, 0);
    ASSERT_TRUE(ReadTable(link, command::kReadPerformance, readBack));
    EXPECT_EQ(readBack, table);
    // Frames have now gone through, so the version is known and the text no longer reads "0.0".
    EXPECT_TRUE(link.FirmwareVersionText().startsWith(QStringLiteral("V")));

    sim.Unplug(keyboard);
    // Unplugging queues task 3, the removal.
    EXPECT_EQ(tasks.Snapshot(), std::deque<int>{3});
    Drain();
    EXPECT_EQ(views.Take(), (Lines{"close tools", "home", "status 820"}));
    EXPECT_FALSE(state.devicePresent);

    // Tables survive unplugging; the refreshed link reads them again.
    sim.Plug(keyboard);
    // After the re-plug the link is refreshed; the table read back must still equal what was
    // written before the unplug.
    Drain();
    std::fill(readBack.begin(), readBack.end(), 0);
    ASSERT_TRUE(ReadTable(link, command::kReadPerformance, readBack));
    EXPECT_EQ(readBack, table);
}

// Both keyboards are present before start-up, and the stored preference of 102, read when the
// model table is rebuilt, picks the second. The Unhandled task queued after start-up is simply
// dropped. Setting the current model to 0 before listing makes both keyboards appear.
TEST_F(SimLinkTest, TwoKeyboardsWithThePreferenceForTheSecond)
{
    deviceType.value = 102;
    discovery.BuildModelTable();
    sim.Plug(sim.AddKeyboard(101));
    sim.Plug(sim.AddKeyboard(102));
    worker.QueueTask(DeviceTask::Startup);
    tasks.QueueTask(TestTask::Unhandled);
    Drain();
    EXPECT_EQ(link.CurrentModel(), 102);
    EXPECT_EQ(deviceType.value, 102);
    std::vector<DeviceEntry> entries;
    link.SetCurrentModel(0);
    ASSERT_TRUE(link.ListDevices(entries));
    EXPECT_EQ(entries.size(), 2u);
}

// Every case brackets the faulted frame with begin and end exchanges. The fault is injected after
// the begin, so it hits only the frame under test. Queries fail on a bad echo or on silence, while
// exchanges get past garbage and silence.
TEST_F(SimLinkTest, FramesGetThroughFaultsTheProtocolToleratesAndFailOnSilence)
{
    auto keyboard = sim.AddKeyboard(103);
    sim.Plug(keyboard);
    worker.QueueTask(DeviceTask::Startup);
    Drain();
    ASSERT_TRUE(state.keyboardConnected);

    struct Case
    {
        const char* name;
        SimFault fault;
        bool query;
        bool succeeds;
    };
    const Case cases[] = {
        {"stale acknowledgement before a query's reply", SimFault::StaleAck, true, true},
        {"travel report before a query's reply", SimFault::Unsolicited, true, true},
        {"travel report before an acknowledgement", SimFault::Unsolicited, false, true},
        {"bad echo on a query", SimFault::BadEcho, true, false},
        {"garbage instead of an acknowledgement", SimFault::Garbage, false, true},
        {"silence on a query", SimFault::Silence, true, false},
        {"silence on an exchange", SimFault::Silence, false, true}, // the last-chance repeat is answered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame begin = MakeFrame(command::kBegin);
        ASSERT_TRUE(link.ExchangeFrame(begin));
        keyboard->InjectFault(c.fault);
        Frame frame = c.query ? BuildReadChunk(command::kReadColours, 56, 0) : MakeFrame(command::kEnd);
        const bool ok = c.query ? link.QueryFrame(frame) : link.ExchangeFrame(frame);
        EXPECT_EQ(ok, c.succeeds);
        // Faults are cleared before the closing exchange so it reaches the keyboard; its result is
        // not checked.
        keyboard->ClearFaults();
        Frame end = MakeFrame(command::kEnd);
        link.ExchangeFrame(end);
    }
}

// With zero frames left, the very next frame finds the keyboard gone and fails. The simulated
// unplug also announces a removal, and the following Drain runs it.
TEST_F(SimLinkTest, UnpluggedKeyboardMakesFramesFailUntilTheRefresh)
{
    auto keyboard = sim.AddKeyboard(101);
    sim.Plug(keyboard);
    worker.QueueTask(DeviceTask::Startup);
    Drain();
    keyboard->UnplugAfterFrames(0);
    Frame frame = MakeFrame(command::kBegin);
    EXPECT_FALSE(link.ExchangeFrame(frame));
    Drain(); // the removal the unplug announced
    EXPECT_FALSE(state.devicePresent);
}

} // namespace
} // namespace kx::test

namespace kx::test {
namespace {

// A keyboard left in a bootloader is found at start-up: the CH375 one first, then the HID one of
// either product; nothing else counts.
TEST(BootloaderProbe, FindsTheBootloaderThatWaits)
{
    // An empty kind means no bootloader is plugged in. The whole BootloaderFound value is
    // compared, so the second number must also match.
    struct Case
    {
        const char* name;
        std::optional<SimBootloaderKind> kind;
        std::uint16_t product;
        BootloaderFound expected;
    };
    const Case cases[] = {
        {"nothing plugged", std::nullopt, 0, {}},
        {"HID bootloader 0x6F36", SimBootloaderKind::Hid, 0x6F36, {kBootloaderFoundHid, 1}},
        {"HID bootloader 0x6F23", SimBootloaderKind::Hid, 0x6F23, {kBootloaderFoundHid, 2}},
        {"CH375 bootloader", SimBootloaderKind::Ch375, 0, {kBootloaderFoundCh375, 0}},
    };
    // Each case gets its own clock, transport and link, so no bootloader plugged in one case is
    // seen by the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        SimTransport sim(clock);
        DeviceLink link(sim, clock);
        // A working keyboard is plugged in for every case, so with nothing else attached the probe
        // must return a default BootloaderFound.
        sim.Plug(sim.AddKeyboard(101)); // a keyboard at work is no bootloader
        if (c.kind)
            sim.PlugBootloader(sim.AddBootloader(*c.kind, c.product));
        EXPECT_EQ(ProbeForBootloader(link), c.expected);
    }
}

} // namespace
} // namespace kx::test
