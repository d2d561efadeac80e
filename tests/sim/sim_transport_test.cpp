// Simulated keyboards seen through the HID transport: interfaces, open rules, hot-plug names,
// and tables that survive unplugging.
#include "sim_host.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <utility>

namespace kx::test {
namespace {

TEST(SimTransport, EnumeratesFourInterfacesPerKeyboardInPlugOrder)
{
    ManualClock clock;
    SimTransport transport(clock);
    // The keyboard plugged first is enumerated first, whatever order the keyboards were added in.
    auto vx28 = transport.AddKeyboard(103);
    auto ultra = transport.AddKeyboard(101);
    transport.Plug(vx28);
    transport.Plug(ultra);
    const std::vector<HidInterfaceInfo> found = transport.Enumerate();
    // Four interfaces per keyboard: indices 0..3 belong to the first plug (product id 0x6E71) and
    // 4..7 to the second (0x6E70).
    ASSERT_EQ(found.size(), 8u);
    EXPECT_EQ(found[0].productId, 0x6E71);
    EXPECT_EQ(found[4].productId, 0x6E70);

    struct Expected
    {
        int number;
        std::uint16_t usagePage;
        std::uint16_t usage;
    };
    // Interface number, usage page and usage for each of the four interfaces, in enumeration
    // order.
    const Expected expected[] = {{0, 0x01, 0x06}, {1, 0xFF60, 0x61}, {2, 0x0C, 0x01}, {3, 0x01, 0x00}};
    for (int i = 0; i < 4; ++i) {
        const HidInterfaceInfo& info = found[static_cast<std::size_t>(4 + i)];
        EXPECT_EQ(info.interfaceNumber, expected[i].number);
        EXPECT_EQ(info.usagePage, expected[i].usagePage);
        EXPECT_EQ(info.usage, expected[i].usage);
        EXPECT_EQ(info.productString, QString("KELVARONIX-VX20-ULTRA"));
        // The path names vendor, product and interface number, so each interface of a keyboard has
        // its own path.
        EXPECT_NE(info.path.find("HID#VID_3F4C&PID_6E70&MI_0" + std::to_string(expected[i].number) + "#"),
                  std::string::npos)
            << info.path;
    }
}

TEST(SimTransport, OpenFollowsEachInterfaceRules)
{
    struct Case
    {
        int number;
        bool opens;
        int inputLength;
        int outputLength;
    };
    SimHost host;
    // Interface 0 never opens. Interface 1 reads and writes 65-byte reports, interface 2 gives
    // 3-byte input and takes no output, and interface 3 uses 64 bytes each way.
    for (const Case& c :
         {Case{0, false, 0, 0}, Case{1, true, 65, 65}, Case{2, true, 3, 0}, Case{3, true, 64, 64}}) {
        HidOpenResult result = host.transport.Open(host.transport.InterfacePath(host.keyboard, c.number));
        EXPECT_EQ(result.handle != nullptr, c.opens) << "interface " << c.number;
        if (!c.opens) {
            EXPECT_EQ(result.error, HidOpenError::Other) << "not an access problem the user could fix";
            continue;
        }
        EXPECT_EQ(result.handle->InputReportLength(), c.inputLength);
        EXPECT_EQ(result.handle->OutputReportLength(), c.outputLength);
    }
    // A well-formed path that matches no plugged interface fails with NotFound, not Other.
    EXPECT_EQ(host.transport.Open("HID#VID_3F4C&PID_6E70&MI_01#NOWHERE").error, HidOpenError::NotFound);
}

TEST(SimTransport, OpenByNameIgnoresCase)
{
    SimHost host;
    // The path is lower-cased one byte at a time, the cast keeping std::tolower within the values
    // it accepts.
    std::string lower = host.transport.InterfacePath(host.keyboard, 1);
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(host.transport.Open(lower).handle);
}

TEST(SimTransport, RefusedVendorOpenReportsItsReason)
{
    SimHost host;
    // The refusal holds until it is set back to None, and it reports the reason that was given.
    host.transport.RefuseVendorOpen(host.keyboard, HidOpenError::AccessDenied);
    EXPECT_EQ(host.transport.Open(host.transport.InterfacePath(host.keyboard, 1)).error,
              HidOpenError::AccessDenied);
    host.transport.RefuseVendorOpen(host.keyboard, HidOpenError::None);
    EXPECT_TRUE(host.transport.Open(host.transport.InterfacePath(host.keyboard, 1)).handle);
}

TEST(SimTransport, HotplugAnnouncesEveryInterfaceWithItsName)
{
    ManualClock clock;
    SimTransport transport(clock);
    std::vector<std::pair<SimHotplugEvent, std::string>> events;
    transport.SetHotplugCallback(
        [&](SimHotplugEvent event, const std::string& name) { events.emplace_back(event, name); });
    auto keyboard = transport.AddKeyboard(102);
    // A second Plug or Unplug of the same keyboard returns false and announces nothing, which is
    // why exactly 8 events are counted.
    ASSERT_TRUE(transport.Plug(keyboard));
    EXPECT_FALSE(transport.Plug(keyboard)) << "already plugged";
    const std::string vendor = transport.InterfacePath(keyboard, 1);
    ASSERT_TRUE(transport.Unplug(keyboard));
    EXPECT_FALSE(transport.Unplug(keyboard));

    // Four arrivals, one per interface in enumeration order, then four removals, so events 1 and 5
    // are interface 1 arriving and leaving.
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[1].first, SimHotplugEvent::Arrival);
    EXPECT_EQ(events[1].second, vendor);
    // rfind with position 0 checks that the name starts with this prefix.
    EXPECT_EQ(events[1].second.rfind("HID#VID_3F4C&PID_6E20&MI_01#", 0), 0u) << events[1].second;
    EXPECT_EQ(events[5].first, SimHotplugEvent::Removal);
    EXPECT_EQ(events[5].second, vendor) << "removal names the interface that arrived";
}

TEST(SimTransport, UnpluggedKeyboardFailsItsHandlesAndKeepsItsTables)
{
    SimHost host;
    host.WriteTable(0x0B, std::vector<std::uint8_t>(384, 0x42));
    const std::string oldPath = host.transport.InterfacePath(host.keyboard, 1);

    // Once unplugged nothing is enumerated, and the open handle fails both writes and reads with
    // -1.
    host.transport.Unplug(host.keyboard);
    EXPECT_TRUE(host.transport.Enumerate().empty());
    const Frame begin = HostFrame(0x01);
    EXPECT_EQ(host.handle->Write(begin.data(), begin.size()), -1);
    std::uint8_t buffer[64];
    EXPECT_EQ(host.handle->ReadTimeout(buffer, sizeof buffer, 10), -1);

    host.transport.Plug(host.keyboard);
    const std::string newPath = host.transport.InterfacePath(host.keyboard, 1);
    // Each plug gets a new instance name, so the old path gives NotFound and old handles stay
    // dead. The colour table written before the unplug is still there.
    EXPECT_NE(newPath, oldPath) << "a new plug is a new device instance";
    EXPECT_EQ(host.handle->Write(begin.data(), begin.size()), -1) << "old handles stay dead";
    EXPECT_EQ(host.transport.Open(oldPath).error, HidOpenError::NotFound);
    host.handle = host.transport.Open(newPath).handle;
    ASSERT_TRUE(host.handle);
    EXPECT_EQ(host.ReadTable(0x0A, 384), std::vector<std::uint8_t>(384, 0x42));
}

TEST(SimTransport, EveryOpenHandleGetsEachReport)
{
    SimHost host;
    // A second handle on the same interface gets its own copy of each report.
    std::unique_ptr<HidHandle> second =
        host.transport.Open(host.transport.InterfacePath(host.keyboard, 1)).handle;
    ASSERT_TRUE(second);
    ASSERT_TRUE(host.Exchange(HostFrame(0x01)));
    Report copy{};
    EXPECT_EQ(second->ReadTimeout(copy.data(), copy.size(), 50), 64);
    // The reply to command 0x01, checked by its first two bytes.
    EXPECT_EQ(copy[0], 0xAA);
    EXPECT_EQ(copy[1], 0x01);
}

TEST(SimTransport, UnreadReportsStopAtTheBufferSize)
{
    // Interval 0, so 100 frames produce 100 replies at once, but no more than 64 are kept unread.
    SimHost host(101, {0, SimWaits::OnClock});
    for (int i = 0; i < 100; ++i)
        host.Send(HostFrame(0x01));
    int read = 0;
    // Receive(0) returns at once, so the loop ends as soon as the queue is empty.
    while (host.Receive(0))
        ++read;
    EXPECT_EQ(read, 64) << "a full buffer drops new reports, as hidraw does";
    EXPECT_TRUE(host.Exchange(HostFrame(0x02))) << "room again once read";
}

TEST(SimTransport, MediaInterfaceNeverDeliversAndNoWriteGoesThrough)
{
    SimHost host;
    std::unique_ptr<HidHandle> media =
        host.transport.Open(host.transport.InterfacePath(host.keyboard, 2)).handle;
    ASSERT_TRUE(media);
    const Frame begin = HostFrame(0x01);
    EXPECT_EQ(media->Write(begin.data(), begin.size()), -1);
    std::uint8_t buffer[64];
    const std::int64_t before = host.clock.NowMs();
    EXPECT_EQ(media->ReadTimeout(buffer, sizeof buffer, 30), 0);
    EXPECT_EQ(host.clock.NowMs() - before, 30);
}

TEST(SimTransport, KeyboardsOutliveTheTransport)
{
    // Only the keyboard pointer leaves the block. Clock and transport are destroyed first, and the
    // keyboard must still answer.
    std::shared_ptr<SimKeyboard> keyboard;
    {
        ManualClock clock;
        SimTransport transport(clock);
        keyboard = transport.AddKeyboard(101);
        transport.Plug(keyboard);
        keyboard->UnplugAfterFrames(0);
    }
    EXPECT_EQ(keyboard->Model().modelId, 101);
}

TEST(SimTransport, UnknownModelGivesNoKeyboard)
{
    ManualClock clock;
    SimTransport transport(clock);
    // Model 104 is not a known model, so no keyboard is made.
    EXPECT_EQ(transport.AddKeyboard(104), nullptr);
}

} // namespace
} // namespace kx::test

namespace kx::test {
namespace {

TEST(SimTransport, KeyboardRecordsEveryFrameAsItArrived)
{
    SimHost host;
    // Silence is injected so the keyboard doesn't answer. Frames must still be recorded as they
    // arrive.
    host.keyboard->InjectFault(SimFault::Silence);
    const Frame first = ChunkFrame(0x0B, 56, 0, std::vector<std::uint8_t>(56, 0x31));
    host.Send(first);
    Frame query = HostFrame(0x05, {0x20});
    // Byte 64 is set in the frame, but only 64 bytes are written, so the recorded frame must not
    // contain it.
    query[64] = 0x77; // a 64-byte write never carries byte 64
    host.handle->Write(query.data(), 64);
    const std::vector<sim::HostFrame> frames = host.keyboard->ReceivedFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), frames[0].begin()))
        << "silenced frames are recorded too";
    EXPECT_EQ(frames[1][64], 0);
    host.keyboard->ClearReceivedFrames();
    EXPECT_TRUE(host.keyboard->ReceivedFrames().empty());
}

TEST(SimTransport, WorkerAndMenuThreadsShareAKeyboardSafely)
{
    // The worker exchanges frames while the menu presses keys, switches layers and plugs the
    // keyboard in and out: nothing may hang, and every read is a report, a time-out or -1.
    SimTransport transport(SteadyClock::Instance(), {0, SimWaits::Blocking});
    auto keyboard = transport.AddKeyboard(101);
    transport.Plug(keyboard);
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0};
    std::thread worker([&] {
        while (!stop) {
            // Opening fails while the keyboard is unplugged, and the loop simply tries again until
            // it is plugged back in or the test stops.
            std::unique_ptr<HidHandle> handle = transport.Open(transport.InterfacePath(keyboard, 1)).handle;
            if (!handle)
                continue;
            for (int i = 0; i < 20 && !stop; ++i) {
                const Frame frame = HostFrame(0x05, {0x20});
                // A failed write means the handle died with an unplug, so the inner loop ends and
                // a new handle is opened.
                if (handle->Write(frame.data(), frame.size()) < 0)
                    break;
                Report report{};
                const int got = handle->ReadTimeout(report.data(), report.size(), 5);
                // Each read may end in a report, a timeout (0) or a dead handle (-1), and never in
                // anything else.
                ASSERT_TRUE(got == -1 || got == 0 || got == 64);
                if (got == 64 && report[0] == 0xAA)
                    ++answered;
            }
        }
    });
    // 30 rounds, 2 ms apart: every round presses a key and switches layer, and rounds 9, 19 and 29
    // unplug and replug the keyboard.
    for (int round = 0; round < 30; ++round) {
        keyboard->PressKey(0x04, round * 10);
        keyboard->SwitchLayer(round % 8);
        if (round % 10 == 9) {
            transport.Unplug(keyboard);
            transport.Plug(keyboard);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop = true;
    worker.join();
    // At least one 0xAA reply must have come through, so the worker was not shut out for the whole
    // run.
    EXPECT_GT(answered, 0);
}

} // namespace
} // namespace kx::test
