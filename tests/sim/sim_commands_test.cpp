// Every command of the frame protocol answered with the right acknowledgement and echo.
#include "sim_host.h"

#include <gtest/gtest.h>
#include <string>

namespace kx::test {
namespace {

struct CommandCase
{
    const char* name;
    std::uint8_t command;
    // Each command goes with a payload of the shape its real use sends; the check is only that the
    // payload is echoed.
    std::array<std::uint8_t, 4> payload; // host bytes 5 .. 8, echoed at reply 4 .. 7
};

class SimCommandReply : public ::testing::TestWithParam<CommandCase>
{
};

TEST_P(SimCommandReply, AcknowledgesWithCommandAndEcho)
{
    const CommandCase& c = GetParam();
    SimHost host;
    // Built with HostFrame, so every case starts from a frame that passes the checks
    // FramesTheFirmwareCannotTrustGoUnanswered breaks.
    const Frame frame = HostFrame(c.command, {c.payload[0], c.payload[1], c.payload[2], c.payload[3]});
    const std::optional<Report> reply = host.Exchange(frame);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ((*reply)[0], 0xAA);
    EXPECT_EQ((*reply)[1], c.command);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((*reply)[4 + i], c.payload[i]) << c.name << " echo byte " << i;
    // A second reply within 50 would mean the command answered twice.
    EXPECT_FALSE(host.Receive(50)) << "one frame, one reply";
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, SimCommandReply,
                         ::testing::Values(CommandCase{"Begin", 0x01, {0, 0, 0, 0}},
                                           CommandCase{"End", 0x02, {0, 0, 0, 0}},
                                           CommandCase{"ReadSettings", 0x05, {0x20, 0, 0, 0}},
                                           CommandCase{"WriteSettings", 0x06, {0x20, 0, 0, 0}},
                                           CommandCase{"ReadDefaultKeys", 0x07, {56, 0x38, 0x02, 0}},
                                           CommandCase{"ReadAssignments", 0x08, {8, 0xF8, 0x0F, 0}},
                                           CommandCase{"WriteAssignments", 0x09, {56, 0x70, 0, 0}},
                                           CommandCase{"ReadColours", 0x0A, {48, 0x50, 0x01, 0}},
                                           CommandCase{"WriteColours", 0x0B, {56, 0x38, 0, 0}},
                                           CommandCase{"WriteMacros", 0x0D, {12, 0x38, 0, 0}},
                                           CommandCase{"ReadPerformance", 0xA0, {16, 0xF0, 0x03, 0}},
                                           CommandCase{"WritePerformance", 0xA1, {56, 0xA8, 0, 0}},
                                           CommandCase{"WriteDks", 0xA3, {40, 0xD8, 0x02, 0}},
                                           CommandCase{"WritePairs", 0xA5, {32, 0xE0, 0, 0}},
                                           CommandCase{"WriteToggles", 0xA7, {16, 0x70, 0, 0}},
                                           CommandCase{"CalibrationOn", 0xA8, {0, 0, 0, 0}},
                                           CommandCase{"CalibrationOff", 0xA9, {0, 0, 0, 0}},
                                           CommandCase{"MusicFrame", 0xDD, {56, 0, 0, 0}},
                                           CommandCase{"ReadLiveColours", 0xDE, {56, 0x18, 0x01, 0}},
                                           CommandCase{"FactoryReset", 0xEE, {0, 0, 0, 0}}),
                         [](const ::testing::TestParamInfo<CommandCase>& info) {
                             // Test names come from each case's name, e.g.
                             // SimCommandReply.AcknowledgesWithCommandAndEcho/ReadSettings.
                             return std::string(info.param.name);
                         });

TEST(SimCommands, VersionReplyCarriesLengthAndText)
{
    SimHost host;
    const std::optional<Report> reply = host.Exchange(HostFrame(0x03));
    ASSERT_TRUE(reply);
    const std::string text = "KX-VX20U-SIM,Dec 28 2024,16:02:11";
    EXPECT_EQ((*reply)[0], 0xAA);
    EXPECT_EQ((*reply)[1], 0x03);
    // The length is little-endian at bytes 4..5; the text starts at 8 and ends in a zero byte.
    EXPECT_EQ((*reply)[4] + 256 * (*reply)[5], static_cast<int>(text.size()));
    EXPECT_EQ(std::string(reply->begin() + 8, reply->begin() + 8 + text.size()), text);
    EXPECT_EQ((*reply)[8 + text.size()], 0);
}

TEST(SimCommands, VersionTextLongerThanTheReplyIsCut)
{
    SimHost host;
    host.keyboard->SetVersionText(std::string(70, 'x'));
    const std::optional<Report> reply = host.Exchange(HostFrame(0x03));
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[4], 70); // the host refuses lengths above 60
    // The length byte still says 70, while the text runs to byte 63, the last of the reply.
    EXPECT_EQ((*reply)[63], 'x');
}

TEST(SimCommands, EachModelHasItsOwnUsbIdentityAndDatedVersion)
{
    struct Case
    {
        int modelId;
        std::uint16_t productId;
        std::uint16_t release;
    };
    for (const Case& c : {Case{101, 0x6E70, 0x0105}, Case{102, 0x6E20, 0x0103}, Case{103, 0x6E71, 0x0110}}) {
        SimHost host(c.modelId);
        const std::vector<HidInterfaceInfo> found = host.transport.Enumerate();
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].vendorId, 0x3F4C);
        EXPECT_EQ(found[0].productId, c.productId);
        EXPECT_EQ(found[0].releaseNumber, c.release);
        const std::string text = host.keyboard->Model().versionText;
        // second - first - 1 counts the characters strictly between the first two commas.
        const std::size_t first = text.find(',');
        const std::size_t second = text.find(',', first + 1);
        ASSERT_NE(second, std::string::npos) << "build date between the first two commas";
        EXPECT_EQ(second - first - 1, 11u) << "month, day padded to two, year";
    }
}

TEST(SimCommands, FramesTheFirmwareCannotTrustGoUnanswered)
{
    struct Case
    {
        const char* name;
        Frame frame;
    };
    Frame badChecksum = HostFrame(0x01);
    badChecksum[4] = 0x01;
    Frame noMarker = HostFrame(0x01);
    noMarker[1] = 0x00;
    Frame payloadChanged = HostFrame(0x05, {0x20});
    payloadChanged[64] = 0x07; // byte 64 counts in the sum; the checksum was made without it
    for (const Case& c :
         {Case{"bad checksum", badChecksum}, Case{"no host marker", noMarker},
          Case{"byte 64 outside the checksum", payloadChanged}, Case{"unknown command", HostFrame(0x04)}}) {
        SimHost host;
        // Each frame is taken whole, 65 bytes, yet no reply comes within 50.
        EXPECT_EQ(host.Send(c.frame), 65) << c.name;
        EXPECT_FALSE(host.Receive(50)) << c.name;
    }
}

TEST(SimCommands, QueryStyleFrameOf64BytesIsAccepted)
{
    SimHost host;
    Frame frame = HostFrame(0x05, {0x20});
    // Only 64 bytes are handed over, so the frame's byte 64 is never sent; the write still reports
    // 65 and the command is answered.
    ASSERT_EQ(host.handle->Write(frame.data(), 64), 65) << "padded to the report length";
    const std::optional<Report> reply = host.Receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[1], 0x05);
}

TEST(SimCommands, BracketsAreCounted)
{
    SimHost host;
    host.Exchange(HostFrame(0x01));
    // Begin leaves the transfer open, End closes it, and each bumps its own counter once.
    EXPECT_TRUE(host.keyboard->Inspect([](const SimFirmware& f) { return f.TransferOpen(); }));
    host.Exchange(HostFrame(0x02));
    const SimFirmwareCounters counters = host.keyboard->Counters();
    EXPECT_EQ(counters.begins, 1);
    EXPECT_EQ(counters.ends, 1);
    EXPECT_FALSE(host.keyboard->Inspect([](const SimFirmware& f) { return f.TransferOpen(); }));
}

} // namespace
} // namespace kx::test
