// Fault injection: each misbehaviour shows on the wire exactly as described, for as many frames
// as asked, and a keyboard told to unplug goes away after its frames.
#include "sim_host.h"

#include <gtest/gtest.h>
#include <string>

namespace kx::test {
namespace {

// Reads until one 50 ms read returns nothing, so a silenced frame yields an empty vector and a
// stale acknowledgement yields two reports.
std::vector<Report> Drain(SimHost& host)
{
    std::vector<Report> reports;
    while (std::optional<Report> report = host.Receive(50))
        reports.push_back(*report);
    return reports;
}

// One fault and what a settings read following an acknowledged begin frame must produce on the
// wire.
struct FaultCase
{
    const char* name;
    SimFault fault;
    // What arrives after a settings read that follows an acknowledged begin frame.
    // (index 0, index 1) of each report; an index 0 of 0 stands for anything but 0xAA
    std::vector<std::pair<std::uint8_t, std::uint8_t>> firstBytes;
    bool echoIntact; // the last report carries the right echo
};

class SimFaultOnWire : public ::testing::TestWithParam<FaultCase>
{
};

TEST_P(SimFaultOnWire, ShowsOnTheNextFrame)
{
    const FaultCase& c = GetParam();
    SimHost host;
    // The begin frame is acknowledged before the fault is armed, so the fault lands on the
    // settings read.
    ASSERT_TRUE(host.Exchange(HostFrame(0x01)));
    host.keyboard->InjectFault(c.fault);
    // Send rather than Exchange, so Drain collects every report, including any that arrive before
    // the reply.
    host.Send(HostFrame(0x05, {0x20}));
    const std::vector<Report> reports = Drain(host);
    ASSERT_EQ(reports.size(), c.firstBytes.size()) << c.name;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        // A first byte of 0 in the case is the wildcard "anything but 0xAA", used for garbage.
        if (c.firstBytes[i].first == 0) {
            EXPECT_NE(reports[i][0], 0xAA) << c.name << " report " << i;
        } else {
            EXPECT_EQ(reports[i][0], c.firstBytes[i].first) << c.name << " report " << i;
        }
        // Byte 1 is checked only on acknowledgements. The travel report and garbage cases give 0
        // there, which means unchecked.
        if (c.firstBytes[i].first == 0xAA) {
            EXPECT_EQ(reports[i][1], c.firstBytes[i].second) << c.name << " report " << i;
        }
    }
    // The echo sits in byte 4 of the last acknowledgement. Silence gives no reports and garbage
    // gives no 0xAA report, so both skip this check.
    if (!reports.empty() && reports.back()[0] == 0xAA) {
        EXPECT_EQ(reports.back()[4] == 0x20, c.echoIntact) << c.name;
    }

    // One frame only: the next one is answered normally.
    const std::optional<Report> next = host.Exchange(HostFrame(0x02));
    ASSERT_TRUE(next) << c.name;
    // Byte 1 of the reply echoes the command, 0x02.
    EXPECT_EQ((*next)[1], 0x02);
}

// StaleAck sends the previous command's acknowledgement (0x01) before the real reply. Unsolicited
// sends a 0xA0 travel report first. BadEcho and Garbage each send one wrong report. The lambda
// names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Faults, SimFaultOnWire,
    ::testing::Values(FaultCase{"Silence", SimFault::Silence, {}, false},
                      FaultCase{"StaleAck", SimFault::StaleAck, {{0xAA, 0x01}, {0xAA, 0x05}}, true},
                      FaultCase{"Unsolicited", SimFault::Unsolicited, {{0xA0, 0}, {0xAA, 0x05}}, true},
                      FaultCase{"BadEcho", SimFault::BadEcho, {{0xAA, 0x05}}, false},
                      FaultCase{"Garbage", SimFault::Garbage, {{0x00, 0}}, false}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(SimFaults, GarbageNeverStartsWithAnAcknowledgement)
{
    SimHost host;
    // A count of 50 keeps the fault on for all 50 frames below. Every frame still gets a reply,
    // but none of them starts with 0xAA.
    host.keyboard->InjectFault(SimFault::Garbage, 50);
    for (int i = 0; i < 50; ++i) {
        const std::optional<Report> report = host.Exchange(HostFrame(0x01));
        ASSERT_TRUE(report);
        EXPECT_NE((*report)[0], 0xAA);
    }
}

TEST(SimFaults, SilencedFrameHasNoEffect)
{
    SimHost host;
    host.keyboard->InjectFault(SimFault::Silence);
    // A 56-byte chunk of 0x33 at offset 0 is sent silenced; the colour table's first byte staying
    // 0 shows it was not applied.
    host.Exchange(ChunkFrame(0x0B, 56, 0, std::vector<std::uint8_t>(56, 0x33)));
    EXPECT_EQ(host.keyboard->ColourTable()[0], 0);
}

// InjectFault(fault, frames, after) lets `after` frames through, then faults `frames` of them. A
// count of -1 lasts until ClearFaults, and 0 injects nothing. For example, with frames 2 and after
// 1, frame 0 is answered, frames 1 and 2 are silenced, and frames 3 to 5 are answered.
TEST(SimFaults, FaultWindowSkipsThenCounts)
{
    struct Case
    {
        const char* name;
        int frames;
        int after;
        std::vector<bool> answered; // for six begin frames
    };
    for (const Case& c : {Case{"two after one", 2, 1, {true, false, false, true, true, true}},
                          Case{"until cleared", -1, 0, {false, false, false, false, false, false}},
                          Case{"none", 0, 0, {true, true, true, true, true, true}}}) {
        SimHost host;
        host.keyboard->InjectFault(SimFault::Silence, c.frames, c.after);
        for (std::size_t i = 0; i < c.answered.size(); ++i)
            EXPECT_EQ(host.Exchange(HostFrame(0x01)).has_value(), c.answered[i]) << c.name << " frame " << i;
    }
    SimHost host;
    // An unlimited fault ends with ClearFaults; the next frame is answered.
    host.keyboard->InjectFault(SimFault::Silence, -1);
    host.keyboard->ClearFaults();
    EXPECT_TRUE(host.Exchange(HostFrame(0x01)));
}

TEST(SimFaults, UnplugAfterFramesTakesThemThenLeaves)
{
    SimHost host;
    std::vector<std::pair<SimHotplugEvent, std::string>> events;
    host.transport.SetHotplugCallback(
        [&](SimHotplugEvent event, const std::string& name) { events.emplace_back(event, name); });
    // Two frames are allowed. The third write returns -1 and the keyboard is gone.
    host.keyboard->UnplugAfterFrames(2);
    EXPECT_TRUE(host.Exchange(HostFrame(0x01)));
    EXPECT_TRUE(host.Exchange(HostFrame(0x02)));
    const Frame third = HostFrame(0x01);
    EXPECT_EQ(host.handle->Write(third.data(), third.size()), -1);
    EXPECT_FALSE(host.transport.IsPlugged(host.keyboard));
    // Four events, one per interface: two plugged keyboards enumerate eight interfaces. Index 1 is
    // the vendor interface, as in the hotplug test.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].first, SimHotplugEvent::Removal);

    host.transport.Plug(host.keyboard);
    // The old handle does not come back after a plug, so a new one is opened on interface 1. The
    // used-up fault does not return with it.
    host.handle = host.transport.Open(host.transport.InterfacePath(host.keyboard, 1)).handle;
    EXPECT_TRUE(host.Exchange(HostFrame(0x01))) << "the fault was used up";
}

} // namespace
} // namespace kx::test
