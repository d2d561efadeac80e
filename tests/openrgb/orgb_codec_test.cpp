// The lighting SDK codec against byte vectors written from the protocol's published tables.
#include "features/openrgb/orgb_packet.h"
#include "openrgb/orgb_bytes.h"

#include <gtest/gtest.h>

namespace kx::orgb {
namespace {

using test::WireBytes;

// A small controller that uses every field: one mode with a colour, one matrix zone with a
// hole in its map and a segment, two LEDs.
ControllerData SmallController()
{
    // Each numeric field gets its own value, so a field written in the wrong place or left out
    // shows as a byte mismatch against ExpectedBlock.
    ControllerData c;
    c.type = kDeviceTypeKeyboard;
    c.name = "K";
    c.vendor = "V";
    c.description = "D";
    c.version = "1";
    c.serial = "";
    c.location = "L";
    c.activeMode = 0;
    ModeData mode;
    mode.name = "Direct";
    mode.value = 7;
    // kPerLedColour goes out as flags 0x20, and kPerLed as colour mode 1.
    mode.flags = mode_flag::kPerLedColour;
    mode.speedMin = 1;
    mode.speedMax = 2;
    mode.brightnessMin = 3;
    mode.brightnessMax = 4;
    mode.coloursMin = 5;
    mode.coloursMax = 6;
    mode.speed = 8;
    mode.brightness = 9;
    mode.direction = 10;
    mode.colourMode = colour_mode::kPerLed;
    mode.colours = {{1, 2, 3}};
    c.modes = {mode};
    ZoneData zone;
    zone.name = "Z";
    zone.type = zone_type::kMatrix;
    zone.ledsMin = zone.ledsMax = zone.ledsCount = 2;
    // Height 1, width 3, with kNoLed in the middle cell; it is written as 0xFFFFFFFF.
    zone.matrix = MatrixMap{1, 3, {0, kNoLed, 1}};
    // One linear segment covering both LEDs; it is only written from version 4.
    zone.segments = {{"S", zone_type::kLinear, 0, 2}};
    zone.flags = 0x11;
    c.zones = {zone};
    c.leds = {{"A", 0}, {"B", 1}};
    c.colours = {{0x10, 0x20, 0x30}, {0x40, 0x50, 0x60}};
    c.ledDisplayNames = {"a", "b"};
    c.flags = 0x2;
    return c;
}

// The small controller's block for a version, following the documentation's tables row by row.
std::vector<std::uint8_t> ExpectedBlock(std::uint32_t v, std::uint32_t totalSize)
{
    // The block begins with the total size handed in, then the keyboard type as 5. Each version
    // test adds the rows that version brings, in the tables' order.
    WireBytes b;
    b.U32(totalSize).U32(5).Str("K");
    if (v >= 1)
        b.Str("V");
    b.Str("D").Str("1").Str("").Str("L");
    // Mode count 1 as 16 bits, then active mode 0.
    b.U16(1).U32(0); // modes, active mode
    // Mode name, value 7, flags 0x20, then speed minimum 1 and maximum 2; brightness bounds 3 and
    // 4 follow only from version 3.
    b.Str("Direct").U32(7).U32(0x20).U32(1).U32(2);
    if (v >= 3)
        b.U32(3).U32(4);
    b.U32(5).U32(6).U32(8);
    if (v >= 3)
        b.U32(9);
    // Direction 10, colour mode 1, then one colour.
    b.U32(10).U32(1).U16(1).Rgb(1, 2, 3);
    b.U16(1); // zones
    // Zone name, then type 2 for matrix and the LED minimum, maximum and count, each 2.
    b.Str("Z").U32(2).U32(2).U32(2).U32(2);
    // The map length is 8 bytes for height and width plus 4 per cell, here 20, and is followed by
    // height 1, width 3 and the cells.
    b.U16(8 + 3 * 4).U32(1).U32(3).U32(0).U32(0xFFFFFFFF).U32(1);
    if (v >= 4)
        b.U16(1).Str("S").U32(1).U32(0).U32(2);
    if (v >= 5)
        b.U32(0x11);
    // LED count, then each LED's name and value.
    b.U16(2).Str("A").U32(0).Str("B").U32(1);
    b.U16(2).Rgb(0x10, 0x20, 0x30).Rgb(0x40, 0x50, 0x60);
    // From version 5: display name count, both names, and the controller flags.
    if (v >= 5)
        b.U16(2).Str("a").Str("b").U32(0x2);
    return b.Bytes();
}

// Version 0 adds up to 156 bytes. Vendor adds 4 from version 1, and version 2 is the same as 1.
// Brightness adds 12 from version 3 and the segment 18 from version 4. Zone flags, display names
// and flags add 18 from version 5. Version 9 is laid out as 5.
TEST(OpenRgbControllerData, LaidOutPerProtocolVersion)
{
    // Sizes counted by hand from the tables: vendor from 1, mode brightness from 3, segments
    // from 4, zone flags, LED display names and controller flags from 5.
    struct Case
    {
        std::uint32_t version;
        std::uint32_t layout; // what the block is laid out as
        std::uint32_t size;
    };
    const Case cases[] = {{0, 0, 156}, {1, 1, 160}, {2, 2, 160}, {3, 3, 172},
                          {4, 4, 190}, {5, 5, 208}, {9, 5, 208}};
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        const auto block = EncodeControllerData(SmallController(), c.version);
        // The size is also the first field of the block, so a wrong count would already fail here.
        ASSERT_EQ(block.size(), c.size);
        EXPECT_EQ(block, ExpectedBlock(c.layout, c.size));

        // The reply wraps the block in a header with device 3, packet id 1 and the block's size.
        const auto packet = ControllerDataReply(3, SmallController(), c.version);
        const auto expected = WireBytes().Header(3, 1, c.size).Append(block).Bytes();
        EXPECT_EQ(packet, expected);
    }
}

// A default zone at version 0 writes zeros for type and LED counts. Its map length is 0, with no
// height or width after it. With no vendor field and empty LED and colour lists, the block is 58
// bytes.
TEST(OpenRgbControllerData, ZoneWithoutMapHasZeroMatrixLength)
{
    ControllerData c;
    c.name = "K";
    ZoneData zone;
    zone.name = "Z";
    c.zones = {zone};
    const auto block = EncodeControllerData(c, 0);
    const auto expected = WireBytes()
                              .U32(58)
                              .U32(5)
                              .Str("K")
                              .Str("")
                              .Str("")
                              .Str("")
                              .Str("")
                              .U16(0)
                              .U32(0)
                              .U16(1)
                              .Str("Z")
                              .U32(0)
                              .U32(0)
                              .U32(0)
                              .U32(0)
                              .U16(0)
                              .U16(0)
                              .U16(0)
                              .Bytes();
    EXPECT_EQ(block, expected);
}

TEST(OpenRgbReplies, SmallRepliesAndNotices)
{
    // Count reply: packet id 0 with the count as its 4-byte body.
    EXPECT_EQ(ControllerCountReply(2), WireBytes().Header(0, 0, 4).U32(2).Bytes());
    // Version reply: packet id 40 carrying the version offered to clients.
    EXPECT_EQ(ProtocolVersionReply(), WireBytes().Header(0, 40, 4).U32(kOfferedProtocolVersion).Bytes());
    // The profile list body starts with its own size: 4 plus the 2-byte count makes 6 when empty,
    // and two names of 7 bytes each make 20.
    EXPECT_EQ(ProfileListReply({}), WireBytes().Header(0, 150, 6).U32(6).U16(0).Bytes());
    EXPECT_EQ(ProfileListReply({"Game", "Work"}),
              WireBytes().Header(0, 150, 20).U32(20).U16(2).Str("Game").Str("Work").Bytes());
    // The device list notice, packet id 100, is a bare header.
    EXPECT_EQ(DeviceListUpdatedNotice(), WireBytes().Header(0, 100, 0).Bytes());
}

TEST(OpenRgbHeader, ParsesLittleEndianFields)
{
    // Each 32-bit field is read least significant byte first, so 0x04030201 exercises every byte
    // position.
    const auto bytes = WireBytes().Header(0x04030201, 1050, 0x208).Bytes();
    const auto header = ParseHeader(bytes);
    ASSERT_TRUE(header) << header.error;
    EXPECT_EQ(*header.value, (Header{0x04030201, 1050, 0x208}));
    // BuildPacket with an empty body gives a bare header with size 0.
    EXPECT_EQ(BuildPacket(0x04030201, 1050, {}), WireBytes().Header(0x04030201, 1050, 0).Bytes());
}

TEST(OpenRgbHeader, RejectsShortWrongOrOversizedHeaders)
{
    const auto good = WireBytes().Header(0, 0, 0).Bytes();
    // Every length short of a full header is refused.
    for (std::size_t length = 0; length < kHeaderSize; ++length) {
        // A copy of exactly that length, so reading past it is caught by the address checker.
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(ParseHeader(cut)) << length;
    }
    const auto wrongMagic = WireBytes().Raw({'O', 'R', 'G', 'C'}).U32(0).U32(0).U32(0).Bytes();
    // The error for a wrong magic names the expected "ORGB".
    EXPECT_NE(ParseHeader(wrongMagic).error.find("ORGB"), std::string::npos);
    // A size of exactly kMaxPayloadSize is accepted. One more is refused with an error mentioning
    // the limit, and so is 0xFFFFFFFF.
    EXPECT_TRUE(ParseHeader(WireBytes().Header(0, 1050, kMaxPayloadSize).Bytes()));
    const auto tooBig = ParseHeader(WireBytes().Header(0, 1050, kMaxPayloadSize + 1).Bytes());
    EXPECT_FALSE(tooBig);
    EXPECT_NE(tooBig.error.find("limit"), std::string::npos);
    EXPECT_FALSE(ParseHeader(WireBytes().Header(0, 1050, 0xFFFFFFFF).Bytes()));
}

// Two controllers: the small one and one with three LEDs in a single linear zone.
class OpenRgbRequests : public ::testing::Test
{
protected:
    // Controller 0 is SmallController, with one mode and one zone of 2 LEDs. Controller 1 has one
    // linear zone of 3 LEDs and two default modes. Index checks in requests run against these.
    OpenRgbRequests()
    {
        controllers.push_back(SmallController());
        ControllerData strip;
        strip.name = "strip";
        ZoneData zone;
        zone.name = "line";
        zone.type = zone_type::kLinear;
        zone.ledsCount = 3;
        strip.zones = {zone};
        strip.leds = {{"1", 0}, {"2", 1}, {"3", 2}};
        strip.modes = {ModeData{}, ModeData{}};
        controllers.push_back(strip);
    }

    // The header's size always equals the body handed over, so only the body's content is under
    // test; the version defaults to the one offered.
    Parsed<Request> Parse(std::uint32_t device, std::uint32_t id, const std::vector<std::uint8_t>& body,
                          std::uint32_t version = kOfferedProtocolVersion)
    {
        const Header header{device, id, static_cast<std::uint32_t>(body.size())};
        return ParseRequest(header, body, RequestContext{version, controllers});
    }

    std::vector<ControllerData> controllers;
};

TEST_F(OpenRgbRequests, EachHandledPacketDecodes)
{
    {
        auto r = Parse(0, 0, {});
        ASSERT_TRUE(r) << r.error;
        EXPECT_TRUE(std::holds_alternative<RequestControllerCount>(*r.value));
    }
    {
        // The body's 3 is the protocol version the client wants the data in.
        auto r = Parse(1, 1, WireBytes().U32(3).Bytes());
        ASSERT_TRUE(r) << r.error;
        const auto& q = std::get<RequestControllerData>(*r.value);
        EXPECT_EQ(q.deviceIndex, 1u);
        EXPECT_EQ(q.version, 3u);
        // A version 0 client sends the request with no body.
        auto old = Parse(0, 1, {});
        ASSERT_TRUE(old) << old.error;
        EXPECT_EQ(std::get<RequestControllerData>(*old.value).version, 0u);
    }
    {
        auto r = Parse(0, 40, WireBytes().U32(5).Bytes());
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(std::get<RequestProtocolVersion>(*r.value).clientVersion, 5u);
        // Version 5 is what the openrgb-sdk npm client asks for; newer ones get 5.
        EXPECT_EQ(AgreedVersion(5), 5u);
        EXPECT_EQ(AgreedVersion(6), 5u);
        EXPECT_EQ(AgreedVersion(2), 2u);
    }
    {
        // The name is read up to its closing zero.
        auto r = Parse(0, 50, WireBytes().Raw({'A', 'r', 't', 0}).Bytes());
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(std::get<SetClientName>(*r.value).name, "Art");
        // Without its closing zero the name is the whole body.
        auto bare = Parse(0, 50, WireBytes().Raw({'x', 'y'}).Bytes());
        EXPECT_EQ(std::get<SetClientName>(*bare.value).name, "xy");
    }
    {
        auto r = Parse(0, 150, {});
        ASSERT_TRUE(r) << r.error;
        EXPECT_TRUE(std::holds_alternative<RequestProfileList>(*r.value));
    }
    {
        // 18 is the body's own size field: 4 for it, 2 for the count and 4 per colour for 3
        // colours.
        auto r = Parse(1, 1050, WireBytes().U32(18).U16(3).Rgb(1, 2, 3).Rgb(4, 5, 6).Rgb(7, 8, 9).Bytes());
        ASSERT_TRUE(r) << r.error;
        const auto& q = std::get<UpdateLeds>(*r.value);
        EXPECT_EQ(q.deviceIndex, 1u);
        EXPECT_EQ(q.colours, (std::vector<Rgb>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    }
    {
        // Zone 0 of controller 0 has 2 LEDs, so two colours are given; 18 is again 4 + 4 + 2 + 2 ×
        // 4.
        auto r = Parse(0, 1051, WireBytes().U32(18).U32(0).U16(2).Rgb(9, 9, 9).Rgb(1, 1, 1).Bytes());
        ASSERT_TRUE(r) << r.error;
        const auto& q = std::get<UpdateZoneLeds>(*r.value);
        EXPECT_EQ(q.zoneIndex, 0u);
        EXPECT_EQ(q.colours, (std::vector<Rgb>{{9, 9, 9}, {1, 1, 1}}));
    }
    {
        // LED 2 is controller 1's last LED.
        auto r = Parse(1, 1052, WireBytes().U32(2).Rgb(0xAA, 0xBB, 0xCC).Bytes());
        ASSERT_TRUE(r) << r.error;
        const auto& q = std::get<UpdateSingleLed>(*r.value);
        EXPECT_EQ(q.ledIndex, 2u);
        EXPECT_EQ(q.colour, (Rgb{0xAA, 0xBB, 0xCC}));
    }
    {
        auto r = Parse(1, 1100, {});
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(std::get<SetCustomMode>(*r.value).deviceIndex, 1u);
    }
    {
        // Device 7 does not exist, yet the packet still parses: an ignored packet is not checked
        // against the controllers.
        auto r = Parse(7, 1000, WireBytes().U32(0).U32(5).Bytes()); // resizing a zone: not handled
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(std::get<IgnoredRequest>(*r.value).packetId, 1000u);
    }
}

TEST_F(OpenRgbRequests, UpdateAndSaveModeReadTheModeOfTheAgreedVersion)
{
    // Versions 0 and 2 lack the brightness fields, and 3 and 4 carry them.
    for (std::uint32_t version : {0u, 2u, 3u, 4u}) {
        SCOPED_TRACE("version " + std::to_string(version));
        ModeData mode = SmallController().modes[0];
        // Without brightness on the wire, those fields decode as 0.
        if (version < 3)
            mode.brightnessMin = mode.brightnessMax = mode.brightness = 0;
        WireBytes body;
        // Two leading 32-bit fields (the second is the mode index), then the mode laid out as in
        // ExpectedBlock.
        body.U32(0).U32(0).Str("Direct").U32(7).U32(0x20).U32(1).U32(2);
        if (version >= 3)
            body.U32(3).U32(4);
        body.U32(5).U32(6).U32(8);
        if (version >= 3)
            body.U32(9);
        body.U32(10).U32(1).U16(1).Rgb(1, 2, 3);
        for (std::uint32_t id : {packet_id::kUpdateMode, packet_id::kSaveMode}) {
            auto r = Parse(0, id, body.Bytes(), version);
            ASSERT_TRUE(r) << r.error;
            const auto& q = std::get<UpdateMode>(*r.value);
            EXPECT_EQ(q.modeIndex, 0u);
            EXPECT_EQ(q.mode, mode);
            // Both packet ids decode to UpdateMode, with save set only for kSaveMode.
            EXPECT_EQ(q.save, id == packet_id::kSaveMode);
        }
        // The writer lays a mode out the same way.
        ByteWriter out;
        WriteMode(out, mode, version);
        // The writer must produce exactly the body after its first 8 bytes.
        EXPECT_EQ(out.Data(), std::vector<std::uint8_t>(body.Bytes().begin() + 8, body.Bytes().end()));
    }
}

TEST_F(OpenRgbRequests, MalformedOrOutOfRangeRequestsFailWithAReason)
{
    // A body whose mode name claims the given length but holds only three name bytes.
    const auto mode = [](std::uint16_t nameLength) {
        return WireBytes().U32(0).U32(0).U16(nameLength).Raw({'D', 'i', 'r'}).Bytes();
    };
    struct Case
    {
        const char* what;
        std::uint32_t device;
        std::uint32_t id;
        std::vector<std::uint8_t> body;
        const char* reason; // a part of the error text
    };
    // Controller 1 has 3 LEDs, one zone and two modes, and controller 0's zone has 2 LEDs. Indexes
    // 2, 9, 5, 1, 3 and 0xFFFFFFFF therefore point past the end. A count of 65535 must be refused
    // for lack of bytes.
    const Case cases[] = {
        {"count with a body", 0, 0, WireBytes().U32(1).Bytes(), "unexpected bytes"},
        {"data for a missing controller", 2, 1, WireBytes().U32(4).Bytes(), "no controller"},
        {"data request of 2 bytes", 0, 1, WireBytes().U16(4).Bytes(), "too short"},
        {"data request of 5 bytes", 0, 1, WireBytes().U32(4).U8(0).Bytes(), "unexpected bytes"},
        {"version without its number", 0, 40, WireBytes().U16(4).Bytes(), "too short"},
        {"all LEDs of a missing controller", 9, 1050, WireBytes().U32(6).U16(0).Bytes(), "no controller"},
        {"LED colours past the body", 1, 1050, WireBytes().U32(18).U16(3).Rgb(1, 2, 3).Bytes(), "too short"},
        {"LED count of 65535 in a short body", 1, 1050, WireBytes().U32(0).U16(0xFFFF).Bytes(), "too short"},
        {"too few colours for the LEDs", 1, 1050, WireBytes().U32(10).U16(1).Rgb(1, 2, 3).Bytes(), "count"},
        {"colours without the count", 1, 1050, WireBytes().U32(4).U8(3).Bytes(), "too short"},
        {"zone out of range", 1, 1051, WireBytes().U32(0).U32(1).U16(0).Bytes(), "no zone"},
        {"zone colours not the zone's size", 0, 1051, WireBytes().U32(0).U32(0).U16(1).Rgb(1, 1, 1).Bytes(),
         "count"},
        {"LED out of range", 1, 1052, WireBytes().U32(3).Rgb(1, 2, 3).Bytes(), "no LED"},
        {"negative LED index", 1, 1052, WireBytes().U32(0xFFFFFFFF).Rgb(1, 2, 3).Bytes(), "no LED"},
        {"single LED without its colour", 1, 1052, WireBytes().U32(0).U16(0).Bytes(), "too short"},
        {"custom mode of a missing controller", 5, 1100, {}, "no controller"},
        {"mode name longer than the body", 0, 1101, mode(50), "too short"},
        {"mode cut after its name", 0, 1102, mode(3), "too short"},
        {"mode out of range", 1, 1101,
         WireBytes()
             .U32(0)
             .U32(2)
             .Str("m")
             .U32(0)
             .U32(0)
             .U32(0)
             .U32(0)
             .U32(0)
             .U32(0)
             .U32(0)
             .U32(0)
             .U32(0)
             .U32(0)
             .U32(0)
             .U32(0)
             .U16(0)
             .Bytes(),
         "no mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = Parse(c.device, c.id, c.body);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }

    // A header whose size disagrees with the body handed over is refused before any field.
    const auto body = WireBytes().U32(0).Bytes();
    // The header claims 64 bytes while only 4 are handed over.
    EXPECT_FALSE(ParseRequest(Header{0, 1050, 64}, body, RequestContext{4, controllers}));
}

TEST_F(OpenRgbRequests, EveryCutOfAValidRequestFailsCleanly)
{
    // Each prefix of each valid body, copied to a buffer of exactly that size: none may read
    // past it (the address checker watches) and none may be taken for a whole request.
    const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> valid = {
        {1050, WireBytes().U32(18).U16(3).Rgb(1, 2, 3).Rgb(4, 5, 6).Rgb(7, 8, 9).Bytes()},
        {1051, WireBytes().U32(18).U32(0).U16(3).Rgb(9, 9, 9).Rgb(1, 1, 1).Rgb(2, 2, 2).Bytes()},
        {1052, WireBytes().U32(2).Rgb(0xAA, 0xBB, 0xCC).Bytes()},
        {1101, WireBytes()
                   .U32(0)
                   .U32(1)
                   .Str("m")
                   .U32(0)
                   .U32(0)
                   .U32(0)
                   .U32(0)
                   .U32(0)
                   .U32(0)
                   .U32(0)
                   .U32(0)
                   .U32(0)
                   .U32(0)
                   .U32(0)
                   .U32(0)
                   .U16(1)
                   .Rgb(1, 2, 3)
                   .Bytes()},
    };
    for (const auto& [id, body] : valid) {
        // The whole body parses first, so every failure below is due to the cut alone.
        ASSERT_TRUE(Parse(1, id, body)) << id;
        for (std::size_t length = 0; length < body.size(); ++length) {
            const std::vector<std::uint8_t> cut(body.begin(),
                                                body.begin() + static_cast<std::ptrdiff_t>(length));
            // Each prefix is a separate vector of exactly that length, so any read past its end
            // can be detected.
            EXPECT_FALSE(Parse(1, id, cut)) << id << " cut at " << length;
        }
    }
}

} // namespace
} // namespace kx::orgb
