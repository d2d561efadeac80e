// The USB timing model on a manual clock, and blocking reads on the real clock.
#include "sim_host.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace kx::test {
namespace {

// One interval setting and the times, counted from the start, at which the write and then its
// reply are expected to finish.
struct TimingCase
{
    const char* name;
    int intervalMs;
    std::int64_t writeDoneAt; // clock after the write returned
    std::int64_t replyAt;     // clock after the reply was read
};

class SimIntervals : public ::testing::TestWithParam<TimingCase>
{
};

TEST_P(SimIntervals, OneReportPerIntervalEachWay)
{
    const TimingCase& c = GetParam();
    // With model 101 and OnClock waits, a write takes one interval slot and its reply arrives one
    // slot later. With a 5 ms interval: written at 5, read at 10. Interval 0 makes both instant.
    SimHost host(101, {c.intervalMs, SimWaits::OnClock});
    const std::int64_t start = host.clock.NowMs();
    // Send reports 65 bytes, the full frame written.
    ASSERT_EQ(host.Send(HostFrame(0x01)), 65);
    EXPECT_EQ(host.clock.NowMs() - start, c.writeDoneAt);
    // The 50 ms timeout is longer than the reply delay, so the clock stops at the reply's time,
    // not at the timeout.
    ASSERT_TRUE(host.Receive(50));
    EXPECT_EQ(host.clock.NowMs() - start, c.replyAt);
}

INSTANTIATE_TEST_SUITE_P(Intervals, SimIntervals,
                         ::testing::Values(TimingCase{"Instant", 0, 0, 0}, TimingCase{"OneMs", 1, 1, 2},
                                           TimingCase{"FiveMs", 5, 5, 10}),
                         [](const ::testing::TestParamInfo<TimingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SimTiming, BackToBackWritesWaitForTheNextSlot)
{
    SimHost host(101, {4, SimWaits::OnClock});
    // With a 4 ms interval the first write ends at 4 and the second has to wait for the slot
    // ending at 8.
    host.Send(HostFrame(0x01));
    host.Send(HostFrame(0x02));
    EXPECT_EQ(host.clock.NowMs(), 8);
    ASSERT_TRUE(host.Receive(0 + 50));
    EXPECT_EQ(host.clock.NowMs(), 8) << "first reply was due at 8";
    // The first reply was due at 8, one slot after its write, and is read without moving the
    // clock. The second then needs the next IN slot, at 12.
    ASSERT_TRUE(host.Receive(50));
    EXPECT_EQ(host.clock.NowMs(), 12) << "the second takes the next IN slot";
}

TEST(SimTiming, DeviceTimeIsNotCountedAsTheProgramsSleeps)
{
    // Tests of the protocol check the program's own waits on the clock; time the keyboard
    // spends on the wire must only move the clock.
    SimHost host(101, {3, SimWaits::OnClock});
    // Interval 3: the write ends at 3, the reply comes at 6. A second read with nothing queued
    // waits its full 30 ms, to 36. None of this is recorded as the program's own sleep.
    host.Send(HostFrame(0x01));
    host.Receive(50);
    EXPECT_FALSE(host.Receive(30));
    EXPECT_EQ(host.clock.NowMs(), 36);
    EXPECT_TRUE(host.clock.Sleeps().empty());
}

TEST(SimTiming, ReadWithNothingComingWaitsOutItsTimeout)
{
    for (int timeout : {0, 10, 30, 100}) {
        SimHost host;
        const std::int64_t start = host.clock.NowMs();
        EXPECT_FALSE(host.Receive(timeout));
        // The clock moves by exactly the timeout, and a timeout of 0 returns at once.
        EXPECT_EQ(host.clock.NowMs() - start, timeout);
    }
}

TEST(SimTiming, ReplyLaterThanTheTimeoutIsReadNextTime)
{
    SimHost host(101, {20, SimWaits::OnClock});
    host.Send(HostFrame(0x01)); // done at 20, reply at 40
    // The write ends at 20 and the reply is due at 40. The first read gives up at 30, and the next
    // read gets the reply at 40, not at the end of its own timeout at 60.
    EXPECT_FALSE(host.Receive(10));
    EXPECT_EQ(host.clock.NowMs(), 30);
    const std::optional<Report> reply = host.Receive(30);
    ASSERT_TRUE(reply);
    EXPECT_EQ(host.clock.NowMs(), 40);
}

TEST(SimTiming, EndlessReadOnAManualClockDoesNotHang)
{
    SimHost host;
    std::uint8_t buffer[64];
    // A timeout of -1 on the manual clock with nothing queued returns 0 instead of blocking
    // forever. Once a frame has been sent it returns the 64-byte reply.
    EXPECT_EQ(host.handle->ReadTimeout(buffer, sizeof buffer, -1), 0);
    host.Send(HostFrame(0x01));
    EXPECT_EQ(host.handle->ReadTimeout(buffer, sizeof buffer, -1), 64);
}

TEST(SimTiming, BlockingReadWakesWhenAnotherThreadPressesAKey)
{
    // A real clock with Blocking waits: reads sleep on the real time and must be woken by reports.
    SimTransport transport(SteadyClock::Instance(), {1, SimWaits::Blocking});
    auto keyboard = transport.AddKeyboard(101);
    transport.Plug(keyboard);
    std::unique_ptr<HidHandle> handle = transport.Open(transport.InterfacePath(keyboard, 1)).handle;
    ASSERT_TRUE(handle);
    // Tell the keyboard the performance page is shown, so key presses are reported.
    Report block{};
    // Reads the settings block, then writes it back through a settings write (0x06) with bit 0x08
    // set in block byte 7, at frame byte 9 + 7. The layout is the same as in the light-mode test.
    const Frame read = HostFrame(0x05, {0x20});
    handle->Write(read.data(), read.size());
    ASSERT_EQ(handle->ReadTimeout(block.data(), block.size(), 1000), 64);
    Frame options{};
    std::copy(block.begin(), block.end(), options.begin() + 1);
    options[1] = 0x55;
    options[2] = 0x06;
    options[9 + 7] |= 0x08;
    Seal(options);
    handle->Write(options.data(), options.size());
    ASSERT_EQ(handle->ReadTimeout(block.data(), block.size(), 1000), 64);

    // The key is pressed 30 ms later on another thread while this thread is already blocked in the
    // read.
    std::thread presser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        keyboard->PressKey(0x04, 200);
    });
    const auto start = std::chrono::steady_clock::now();
    Report report{};
    const int got = handle->ReadTimeout(report.data(), report.size(), 5000);
    const auto waited = std::chrono::steady_clock::now() - start;
    presser.join();
    EXPECT_EQ(got, 64);
    EXPECT_EQ(report[0], 0xA0);
    // The timeout is 5000 ms, so returning in under 2000 ms shows the read was woken by the
    // report.
    EXPECT_LT(waited, std::chrono::milliseconds(2000)) << "woken by the report, not by the time-out";
}

TEST(SimTiming, BlockingReadUnblocksOnUnplug)
{
    SimTransport transport(SteadyClock::Instance(), {1, SimWaits::Blocking});
    auto keyboard = transport.AddKeyboard(103);
    transport.Plug(keyboard);
    std::unique_ptr<HidHandle> handle = transport.Open(transport.InterfacePath(keyboard, 1)).handle;
    std::thread unplugger([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Unplugging while the read waits with no timeout must end it with -1 instead of leaving
        // it blocked.
        transport.Unplug(keyboard);
    });
    Report report{};
    EXPECT_EQ(handle->ReadTimeout(report.data(), report.size(), -1), -1);
    unplugger.join();
}

} // namespace
} // namespace kx::test
