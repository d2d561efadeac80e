// Reports the keyboard sends unasked: live travel while the performance page is shown or a
// calibration runs, and layer reports when the layer changes.
#include "sim_host.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Sets or clears the performance-page bit (option byte 7, bit 3) by a read-modify-write.
void ShowPerformancePage(SimHost& host, bool shown)
{
    // Reads the settings block with 0x05 and payload 0x20, then writes it back with 0x06.
    const std::optional<Report> block = host.Exchange(HostFrame(0x05, {0x20}));
    ASSERT_TRUE(block);
    Frame write{};
    // The 64-byte report lands in frame bytes 1 to 64. Report data from byte 8 becomes frame data
    // from byte 9, so option byte 7 is frame byte 16.
    std::copy(block->begin(), block->end(), write.begin() + 1);
    write[1] = 0x55;
    write[2] = 0x06;
    write[9 + 7] = shown ? (write[9 + 7] | 0x08) : (write[9 + 7] & ~0x08);
    // Resealed because the option byte changed.
    Seal(write);
    ASSERT_TRUE(host.Exchange(write));
}

int Travel(const Report& r)
{
    // Scales the reading in bytes 6 and 7 against the range in bytes 14 and 15 minus 5, capped at
    // 40. For example, a range of 335 with a reading of 165 gives 165 × 40 / 330 = 20.
    return std::min(40, (256 * r[6] + r[7]) * 40 / ((256 * r[14] + r[15]) - 5));
}

TEST(SimLive, TravelIsReportedOnlyWhileThePerformancePageIsShown)
{
    SimHost host(101);
    // The press itself succeeds, but with the page hidden no report follows.
    EXPECT_TRUE(host.keyboard->PressKey(0x04, 330));
    EXPECT_FALSE(host.Receive(20));
    ShowPerformancePage(host, true);
    host.keyboard->PressKey(0x04, 165);
    const std::optional<Report> report = host.Receive(20);
    ASSERT_TRUE(report);
    EXPECT_EQ((*report)[0], 0xA0);
    ShowPerformancePage(host, false);
    host.keyboard->PressKey(0x04, 0);
    EXPECT_FALSE(host.Receive(20));
}

TEST(SimLive, TravelReportNamesTheKeyAndItsDepth)
{
    struct Case
    {
        const char* name;
        int code;
        int depth; // hundredths of a millimetre, of 330 on this model
        std::array<std::uint8_t, 3> key;
        int travel;
    };
    SimHost host(101);
    ShowPerformancePage(host, true);
    // Ordinary keys report 0x10, 0, code; a modifier reports its bit in the second key byte; Fn
    // reports 0xF0 0xFF 0x01. A depth of 999 is still expected to give 40, the cap.
    for (const Case& c : {Case{"A at the bottom", 0x04, 330, {0x10, 0x00, 0x04}, 40},
                          Case{"A half way", 0x04, 165, {0x10, 0x00, 0x04}, 20},
                          Case{"A beyond the bottom", 0x04, 999, {0x10, 0x00, 0x04}, 40},
                          Case{"A released", 0x04, 0, {0x10, 0x00, 0x04}, 0},
                          Case{"left Shift", 0xE1, 330, {0x10, 0x02, 0x00}, 40},
                          Case{"Fn", 0xFF, 330, {0xF0, 0xFF, 0x01}, 40}}) {
        ASSERT_TRUE(host.keyboard->PressKey(c.code, c.depth)) << c.name;
        const std::optional<Report> report = host.Receive(20);
        ASSERT_TRUE(report) << c.name;
        EXPECT_EQ((*report)[1], c.key[0]) << c.name;
        EXPECT_EQ((*report)[2], c.key[1]) << c.name;
        EXPECT_EQ((*report)[3], c.key[2]) << c.name;
        EXPECT_EQ(Travel(*report), c.travel) << c.name;
    }
    // PressKey returns false for a code that is not on the model's layout.
    EXPECT_FALSE(host.keyboard->PressKey(0x68, 100)) << "F13 is not on the board";
}

TEST(SimLive, CalibrationReportsBoundsAndCompletion)
{
    SimHost host(103);
    // 0xA8 starts calibration and 0xA9 ends it. Travel reports follow each press while calibration
    // runs.
    ASSERT_TRUE(host.Exchange(HostFrame(0xA8)));
    EXPECT_TRUE(host.keyboard->Calibrating());
    host.keyboard->PressKey(0x04, 170);
    std::optional<Report> half = host.Receive(20);
    ASSERT_TRUE(half) << "calibration reports even without the performance page";
    host.keyboard->PressKey(0x04, 340);
    std::optional<Report> bottom = host.Receive(20);
    ASSERT_TRUE(bottom);
    // Bytes 16 and 17 hold the lower bound and bytes 18 and 19 the upper bound; the span between
    // them grows as the key goes deeper.
    auto span = [](const Report& r) { return (256 * r[18] + r[19]) - (256 * r[16] + r[17]); };
    EXPECT_EQ((*half)[10], 0);
    EXPECT_EQ((*bottom)[10], 1) << "calibrated once it reached the bottom";
    EXPECT_LT(span(*half), span(*bottom));
    // Bytes 11 to 13 form a reading as thousands, tens and units, compared with the upper bound.
    const int digits = (*bottom)[11] * 1000 + (*bottom)[12] * 10 + (*bottom)[13];
    EXPECT_EQ(digits, 256 * (*bottom)[18] + (*bottom)[19]) << "at the bottom the reading is the upper bound";

    ASSERT_TRUE(host.Exchange(HostFrame(0xA9)));
    EXPECT_FALSE(host.keyboard->Calibrating());
    host.keyboard->PressKey(0x04, 0);
    // With calibration over and the page hidden, presses report nothing again.
    EXPECT_FALSE(host.Receive(20));
}

TEST(SimLive, RepeatedCalibrationFrameKeepsWhatWasLearnt)
{
    // The program repeats 0xA8 every 1900 ms while calibrating; that must not restart it.
    SimHost host(101);
    // A full press and release are learnt before the second 0xA8.
    ASSERT_TRUE(host.Exchange(HostFrame(0xA8)));
    host.keyboard->PressKey(0x04, 330);
    ASSERT_TRUE(host.Receive(20));
    host.keyboard->PressKey(0x04, 0);
    ASSERT_TRUE(host.Receive(20));
    ASSERT_TRUE(host.Exchange(HostFrame(0xA8)));
    host.keyboard->PressKey(0x04, 10);
    const std::optional<Report> report = host.Receive(20);
    ASSERT_TRUE(report);
    EXPECT_EQ((*report)[10], 1) << "still calibrated";
    // The span stays at 1000 after the repeated frame.
    EXPECT_EQ((256 * (*report)[18] + (*report)[19]) - (256 * (*report)[16] + (*report)[17]), 1000);
}

TEST(SimLive, LayerReportOnlyWhenTheLayerOrBankChanges)
{
    struct Step
    {
        int layer;
        int bank;
        bool reported;
    };
    SimHost host;
    // Repeating layer 2 reports nothing. A bank of -1 leaves the bank as it was, so only a layer
    // or bank change reports. Layer 9 is reported as the clamped layer.
    for (const Step& s : {Step{0, -1, false}, Step{2, -1, true}, Step{2, -1, false}, Step{2, 3, true},
                          Step{0, -1, true}, Step{9, -1, true}}) {
        host.keyboard->SwitchLayer(s.layer, s.bank);
        const std::optional<Report> report = host.Receive(20);
        ASSERT_EQ(report.has_value(), s.reported) << "layer " << s.layer << " bank " << s.bank;
        if (!report)
            continue;
        // A layer report is 0xA1, then the layer, then the bank.
        EXPECT_EQ((*report)[0], 0xA1);
        EXPECT_EQ((*report)[1], host.keyboard->Layer());
        EXPECT_EQ((*report)[2], host.keyboard->Inspect([](const SimFirmware& f) { return f.Bank(); }));
    }
    EXPECT_EQ(host.keyboard->Layer(), 7) << "layers stop at 7";
}

TEST(SimLive, ReportsInTheMiddleOfAnExchangeComeBeforeItsReply)
{
    SimHost host;
    // The layer report waits in the queue, so it arrives ahead of the begin frame's
    // acknowledgement. A reader must therefore skip reports before the reply.
    host.keyboard->SwitchLayer(1);
    const std::optional<Report> first = host.Exchange(HostFrame(0x01));
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)[0], 0xA1);
    const std::optional<Report> second = host.Receive();
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)[0], 0xAA);
}

} // namespace
} // namespace kx::test
