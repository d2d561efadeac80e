// The colour table's chunks, the light bytes of the settings block and the colour texts of the
// preset schemes, against bytes written out by hand.
#include "features/lighting/colour_schemes.h"
#include "features/lighting/key_colours.h"
#include "protocol/colour_table_codec.h"
#include "protocol/light_settings_codec.h"

#include <gtest/gtest.h>

#include <numeric>

namespace kx {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Slice(const Frame& frame, std::size_t first, std::size_t count)
{
    // There is no bounds check: first + count must not run past the frame's end.
    return Bytes(frame.begin() + first, frame.begin() + first + count);
}

// Table byte n holds n + 1 (wrapping), so every chunk's data is recognisable.
ColourTable CountingTable()
{
    ColourTable table;
    // Iota counts in std::uint8_t, so table byte 255 holds 0 and byte 256 holds 1 again.
    std::iota(table.Bytes().begin(), table.Bytes().end(), std::uint8_t{1});
    return table;
}

struct ChunkCase
{
    std::uint8_t command;
    int chunk;
    Bytes header; // frame bytes 1 .. 8
};

class ColourChunkTest : public ::testing::TestWithParam<ChunkCase>
{
};

TEST_P(ColourChunkTest, HeaderAndDataStandWhereTheKeyboardReadsThem)
{
    const ChunkCase& c = GetParam();
    const ColourTable table = CountingTable();
    // Only command 0x0B is handed the table; the 0x0A and 0xDE cases pass nullptr and expect an
    // all-zero data area.
    const bool write = c.command == 0x0B;
    const Frame frame = ColourChunkFrame(c.command, c.chunk, write ? &table : nullptr);
    EXPECT_EQ(frame[0], 0);
    EXPECT_EQ(Slice(frame, 1, 8), c.header);
    Bytes data(56, 0);
    if (write) {
        // Chunk k starts at table byte 56 * k. Chunk 6 starts at 336 and carries 48 bytes, ending
        // at 384, the table's size; the last 8 bytes of its data area stay zero.
        const std::size_t start = 56 * static_cast<std::size_t>(c.chunk);
        const std::size_t length = c.chunk == 6 ? 48 : 56;
        std::copy_n(table.Bytes().begin() + start, length, data.begin());
    }
    EXPECT_EQ(Slice(frame, 9, 56), data) << "reads carry no data; the last write chunk ends in 8 zeros";
}

// Bytes 1 .. 8: marker, command, 0, checksum (set by the link), length, offset low, high, 0.
INSTANTIATE_TEST_SUITE_P(
    Chunks, ColourChunkTest,
    ::testing::Values(ChunkCase{0x0B, 0, {0x55, 0x0B, 0, 0, 56, 0x00, 0x00, 0}},
                      ChunkCase{0x0B, 1, {0x55, 0x0B, 0, 0, 56, 0x38, 0x00, 0}},
                      ChunkCase{0x0B, 5, {0x55, 0x0B, 0, 0, 56, 0x18, 0x01, 0}},
                      ChunkCase{0x0B, 6, {0x55, 0x0B, 0, 0, 48, 0x50, 0x01, 0}},
                      ChunkCase{0x0A, 0, {0x55, 0x0A, 0, 0, 56, 0x00, 0x00, 0}},
                      ChunkCase{0x0A, 6, {0x55, 0x0A, 0, 0, 48, 0x50, 0x01, 0}},
                      ChunkCase{0xDE, 3, {0x55, 0xDE, 0, 0, 56, 0xA8, 0x00, 0}},
                      ChunkCase{0xDE, 6, {0x55, 0xDE, 0, 0, 48, 0x50, 0x01, 0}}));

// Reply data sits at reply bytes 8 .. 63, all 0x77, which is 56 bytes. Chunk 6 should still take
// only 48 of them.
TEST(ColourTable, ReadRepliesFillTheirChunkOnly)
{
    ColourTable table;
    Frame reply{};
    reply[0] = 0xAA;
    for (std::size_t i = 8; i < 64; ++i)
        reply[i] = 0x77;
    // Chunk 6 lands at table offset 56 * 6 = 336.
    TakeColourChunk(reply, 6, table);
    EXPECT_EQ(table.Bytes()[335], 0) << "the chunk before is untouched";
    EXPECT_EQ(table.Bytes()[336], 0x77);
    EXPECT_EQ(table.Bytes()[383], 0x77) << "48 bytes fill the table's end, nothing past it";
    // Indexes 7 and -1 lie outside 0 .. 6; table byte 0 staying 0 shows neither one wrote chunk 0.
    TakeColourChunk(reply, 7, table); // no such chunk: ignored
    TakeColourChunk(reply, -1, table);
    EXPECT_EQ(table.Bytes()[0], 0);
}

TEST(ColourTable, ColoursArePackedRedFirstAndStayInTheirPlace)
{
    ColourTable table;
    // Colour n occupies table bytes 3n .. 3n + 2, with the packed value's low byte first. So
    // 0x00FF8040 puts 0x40, 0x80, 0xFF at bytes 3 .. 5.
    EXPECT_TRUE(table.SetColour(1, 0x00FF8040)); // red 0x40, green 0x80, blue 0xFF
    EXPECT_EQ(Bytes(table.Bytes().begin(), table.Bytes().begin() + 6), (Bytes{0, 0, 0, 0x40, 0x80, 0xFF}));
    // Index 127 is the last slot, since 128 colours of 3 bytes fill the 384-byte table. The top
    // byte 0xAB is dropped.
    EXPECT_TRUE(table.SetColour(127, 0xAB123456)) << "bits above the colour are dropped";
    EXPECT_EQ(table.ColourAt(127), 0x123456u);
    EXPECT_FALSE(table.SetColour(128, 0xFFFFFF));
    EXPECT_FALSE(table.SetColour(-1, 0xFFFFFF));
    // Reading an index past the end gives 0 rather than failing.
    EXPECT_EQ(table.ColourAt(128), 0u);
    // Clamping gives 300 -> 0xFF in the low byte, -5 -> 0, and 128 -> 0x80 in the top byte, which
    // makes 0x8000FF.
    EXPECT_EQ(PackRgb({300, -5, 128}), 0x8000FFu) << "components are held at 0 .. 255";
}

// A settings-block reply as the keyboard sends it: the block at reply bytes 8 .. 39.
Frame BlockReply()
{
    // The block bytes hold 0xC0 + i, so every block byte is distinct and can be traced to its
    // place in the write frame.
    Frame reply{};
    reply[0] = 0xAA;
    reply[1] = 0x05;
    reply[4] = 0x20;
    for (std::size_t i = 0; i < 32; ++i)
        reply[8 + i] = static_cast<std::uint8_t>(0xC0 + i);
    return reply;
}

TEST(LightSettingsFrame, LightBytesChangeAndEveryOtherBlockByteGoesBackAsRead)
{
    LightSettings light;
    light.mode = 6;
    light.brightness = 50;
    light.speed = 1;
    light.direction = 1;
    light.colourful = 0;
    light.colourIndex = 3;
    light.colour = 0x123456;
    const Frame frame = LightSettingsWriteFrame(BlockReply(), light);

    // The write frame is the reply shifted one byte up: reply byte n lands at frame byte n + 1,
    // and block byte 0 lands at frame byte 9. The command byte becomes 0x06.
    Frame expected{};
    expected[1] = 0x55;
    expected[2] = 0x06;
    expected[5] = 0x20; // the reply's echo: length 32, offset 0
    for (std::size_t i = 0; i < 32; ++i)
        expected[9 + i] = static_cast<std::uint8_t>(0xC0 + i);
    // These are block bytes 8 .. 16 in the order mode, brightness, speed, direction, colourful,
    // colour index, then colour low byte first. A speed of 1 is written as 4 - 1 = 3.
    const Bytes lightBytes = {6, 50, 3, 1, 0, 3, 0x56, 0x34, 0x12};
    std::copy(lightBytes.begin(), lightBytes.end(), expected.begin() + 17);
    EXPECT_EQ(frame, expected);
}

struct LightByteCase
{
    const char* what;
    LightSettings light;
    Bytes bytes; // frame bytes 17 .. 25
};

class LightBytesTest : public ::testing::TestWithParam<LightByteCase>
{
};

TEST_P(LightBytesTest, ValuesAreHeldInsideTheirByte)
{
    const Frame frame = LightSettingsWriteFrame(BlockReply(), GetParam().light);
    EXPECT_EQ(Slice(frame, 17, 9), GetParam().bytes);
    // Frame bytes 13 .. 16 are block bytes 4 .. 7, which the light write must pass through
    // unchanged.
    EXPECT_EQ(Slice(frame, 13, 4), (Bytes{0xC4, 0xC5, 0xC6, 0xC7})) << "the device options stay";
}

INSTANTIATE_TEST_SUITE_P(
    Edges, LightBytesTest,
    ::testing::Values(
        LightByteCase{"fastest", {1, 100, 4, 0, 1, 0, 255}, {1, 100, 0, 0, 1, 0, 255, 0, 0}},
        LightByteCase{"slowest", {1, 100, 0, 0, 1, 0, 255}, {1, 100, 4, 0, 1, 0, 255, 0, 0}},
        LightByteCase{"off and music", {255, 100, 4, 0, 1, 0, 255}, {255, 100, 0, 0, 1, 0, 255, 0, 0}},
        LightByteCase{"brightness 255 unscaled", {2, 255, 2, 0, 0, 0, 0}, {2, 255, 2, 0, 0, 0, 0, 0, 0}},
        LightByteCase{"damaged row", {0x180, 300, 9, 5, -2, 999, 0xFF00FF00u}, {0x80, 255, 0, 1, 1, 255, 0, 0xFF, 0}},
        LightByteCase{"negative speed", {3, -7, -1, 0, 0, -1, 0}, {3, 0, 4, 0, 0, 0, 0, 0, 0}}),
    [](const auto& info) {
        // Spaces are replaced because gtest parameter names may hold only letters, digits and
        // underscores.
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(SettingsBlock, LightAndDeviceOptionWritesKeepEachOthersBytes)
{
    // The device options written over a block that holds light settings, and the other way round.
    LightSettings light{4, 80, 3, 1, 1, 0, 0x00FF00};
    const Frame afterLight = LightSettingsWriteFrame(BlockReply(), light);
    Frame reply{};
    // The reply is the written frame shifted back one byte, as if the keyboard handed the block
    // straight back; the reply's last byte stays 0.
    for (std::size_t n = 0; n + 1 < kFrameSize; ++n)
        reply[n] = afterLight[n + 1]; // the keyboard answers the next read with what it was given
    reply[0] = 0xAA;
    DeviceOptions options;
    options.reportRate = 4;
    options.tickRate = 2;
    options.lockWindowsKey = true;
    const Frame afterOptions = SettingsBlockWriteFrame(reply, options);
    // Only frame bytes 13 and 15 take the options. The light bytes 17 .. 25 and the block tail 26
    // .. 40 are still what the light write put there.
    EXPECT_EQ(Slice(afterOptions, 17, 9), Slice(afterLight, 17, 9));
    EXPECT_EQ(afterOptions[13], 0x24);
    EXPECT_EQ(afterOptions[15], 0x01);
    EXPECT_EQ(Slice(afterOptions, 26, 15), Slice(afterLight, 26, 15));
}

struct RgbCase
{
    const char* text;
    std::uint32_t packed;
};

class KeyRgbTest : public ::testing::TestWithParam<RgbCase>
{
};

TEST_P(KeyRgbTest, ParsesTheSchemeColourText)
{
    // The colour text maps to a packed value with red in the low byte, so "#FF0000" gives 0xFF.
    EXPECT_EQ(ParseKeyRgb(QString::fromUtf8(GetParam().text)), GetParam().packed) << GetParam().text;
}

// Pairs of hex digits are read as red, green, blue, and a lone last digit counts by itself ("#FF8"
// gives green 8). Texts of fewer than three characters or more than seven give 0. A pair that is
// not hex gives 0 for that channel only, and the first character is not checked.
INSTANTIATE_TEST_SUITE_P(
    Texts, KeyRgbTest,
    ::testing::Values(RgbCase{"#00FF00", 65280}, RgbCase{"#FF0000", 0xFF}, RgbCase{"#0000ff", 0xFF0000},
                      RgbCase{"#FF8", 0xFF + (0x8 << 8)}, RgbCase{"#FF", 0xFF}, RgbCase{"#ABCDE", 0xAB + (0xCD << 8) + (0xE << 16)},
                      RgbCase{"#F", 0}, RgbCase{"#", 0}, RgbCase{"", 0}, RgbCase{"#1234567", 0},
                      RgbCase{"#GG00FF", 0xFF0000}, RgbCase{"x102030", 0x302010}));

// There is no key_light4; key_light3 is present but empty; one key_light5 item has a non-numeric
// key code.
constexpr char kSchemesText[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<preconfig_prpfile>
  <key_light1><item key_code="26" key_rgb="#FF0000"/><item key_code="4" key_rgb="#00FF00"/></key_light1>
  <key_light2><item key_code="26" key_rgb="#0000FF"/></key_light2>
  <key_light3></key_light3>
  <key_light5><item key_code="x" key_rgb="#FFFFFF"/><item key_code="7" key_rgb="#FFFFFF"/></key_light5>
  <key_light6><item key_code="7" key_rgb="#010203"/></key_light6>
</preconfig_prpfile>
)";

TEST(ColourSchemes, SchemesAreReadInDocumentOrderAndAMissingOneStaysOut)
{
    ColourSchemes schemes;
    ASSERT_TRUE(schemes.LoadText(QString::fromUtf8(kSchemesText)));
    ASSERT_TRUE(schemes.Scheme(1));
    // Items keep their document order, and "#FF0000" becomes 0xFF and "#00FF00" becomes 0xFF00.
    EXPECT_EQ(*schemes.Scheme(1), (std::vector<KeyColour>{{26, 0xFF}, {4, 0xFF00}}));
    EXPECT_EQ(*schemes.Scheme(2), (std::vector<KeyColour>{{26, 0xFF0000}}));
    EXPECT_TRUE(schemes.Scheme(3)->empty()) << "an empty scheme exists and paints nothing";
    EXPECT_FALSE(schemes.Scheme(4)) << "key_light4 is missing";
    EXPECT_EQ(*schemes.Scheme(5), (std::vector<KeyColour>{{7, 0xFFFFFF}})) << "an item without a key code is skipped";
    EXPECT_EQ(*schemes.Scheme(6), (std::vector<KeyColour>{{7, 0x030201}}));
    // Schemes are numbered from the element names, so 0 and 7 fall outside them and give a null
    // result.
    EXPECT_FALSE(schemes.Scheme(0));
    EXPECT_FALSE(schemes.Scheme(7));
}

TEST(ColourSchemes, ADamagedOrMissingFileGivesNoScheme)
{
    ColourSchemes schemes;
    // The XML is cut off mid-element. The load fails and no scheme read before the break is kept.
    EXPECT_FALSE(schemes.LoadText(QStringLiteral("<preconfig_prpfile><key_light1><item key_code=\"4\"")));
    EXPECT_FALSE(schemes.Loaded());
    EXPECT_FALSE(schemes.Scheme(1));
    // Well-formed XML with a different root element is rejected as well.
    EXPECT_FALSE(schemes.LoadText(QStringLiteral("<other><key_light1/></other>"))) << "another root";
    EXPECT_FALSE(schemes.Load(QStringLiteral("/nonexistent/profile/default_light.xml")));
    EXPECT_FALSE(schemes.Loaded());
}

TEST(ColourSchemes, TheShippedFileHasAllSixSchemesForEveryKeyOfEachLayout)
{
    ColourSchemes schemes;
    // KX_SOURCE_DATA_DIR is a build-time definition, so this test reads the data file in the
    // source tree.
    ASSERT_TRUE(schemes.Load(QStringLiteral(KX_SOURCE_DATA_DIR "/profile/default_light.xml")));
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(schemes.Scheme(n));
        // Sixty is a lower bound on the entries, not an exact count.
        EXPECT_GE(schemes.Scheme(n)->size(), 60u);
    }
}

} // namespace
} // namespace kx
