// The performance table and the settings-block option bytes against bytes written out by hand.
#include "protocol/device_options_codec.h"
#include "protocol/perf_table_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kx {
namespace {

using Bytes = std::array<std::uint8_t, 8>;

// A hand-written case holds the entry to encode, the 8 bytes expected and what decoding those
// bytes gives; the last differs from the entry where the encoder clamps or drops values.
struct EntryCase
{
    const char* name;
    KeyPerfEntry entry;
    Bytes bytes;
    KeyPerfEntry decoded;
};

// {switchType, keyMode, actuation, press, release, deadzoneState, pressDeadzone, releaseDeadzone}
const EntryCase kEntryCases[] = {
    {"new profile defaults", {3, 1, 75, 5, 5, false, 0, 0}, {0xA3, 0x01, 0x4A, 0x00, 0x04, 0x00, 0x04, 0x00},
     {3, 1, 75, 5, 5, false, 0, 0}},
    {"ninth bit and top dead zone", {3, 1, 300, 0, 40, true, 12, 0}, {0xA3, 0x01, 0x2B, 0x01, 0x00, 0x18, 0x27, 0x00},
     {3, 1, 300, 1, 40, true, 12, 0}},
    {"largest values", {31, 0x22, 512, 512, 512, true, 31, 31}, {0xBF, 0x22, 0xFF, 0x01, 0xFF, 0x3F, 0xFF, 0x3F},
     {31, 0x22, 512, 512, 512, true, 31, 31}},
    {"dead zones kept back while switched off", {0, 0, 1, 1, 1, false, 12, 12},
     {0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0, 0, 1, 1, 1, false, 0, 0}},
    {"out of range values held at the ends", {40, 0x17, 900, -3, 0, true, 50, -1},
     {0xBF, 0x12, 0xFF, 0x01, 0x00, 0x3E, 0x00, 0x00}, {31, 0x12, 512, 1, 1, true, 31, 0}},
};

TEST(PerfEntryCodec, EncodesAndDecodesHandWrittenEntries)
{
    for (const EntryCase& c : kEntryCases) {
        SCOPED_TRACE(c.name);
        // Byte 0 is 0xA0 with the switch type in its low bits. Lengths are written one below their
        // value, low byte first with the ninth bit in the next byte: 75 becomes 0x4A, 0x00, and
        // 300 becomes 299 = 0x12B, written 0x2B, 0x01.
        EXPECT_EQ(EncodePerfEntry(c.entry), c.bytes);
        // The decoded bytes are compared with the separate decoded entry: press 0 comes back as 1,
        // and dead zones written while switched off come back as 0.
        EXPECT_EQ(DecodePerfEntry(c.bytes.data()), c.decoded);
    }
}

TEST(PerfEntryCodec, DecodingIgnoresTheWrittenMarksAndKeepsValuesInRange)
{
    // What the keyboard may send back: other high bits in byte 0, stray bits in bytes 3, 5, 7
    // above the ones defined, and a rapid-trigger mode it does not define.
    const Bytes fromKeyboard = {0x42, 0x1F, 0x09, 0xFE, 0x63, 0xC1, 0x00, 0x80};
    // Byte 3 is 0xFE, so the actuation's ninth bit is clear and 0x09 plus one gives 10; press
    // takes the set low bit of 0xC1 as its ninth bit, giving 256 + 0x63 + 1, and the other stray
    // bits are dropped.
    const KeyPerfEntry entry = DecodePerfEntry(fromKeyboard.data());
    EXPECT_EQ(entry.switchType, 2);
    EXPECT_EQ(entry.keyMode, 0x12); // pair mode 1 kept, rapid-trigger mode 15 read as 2
    EXPECT_EQ(entry.actuation, 10);
    EXPECT_EQ(entry.press, 256 + 0x63 + 1);
    EXPECT_EQ(entry.pressDeadzone, 0);
    EXPECT_EQ(entry.release, 1);
    EXPECT_EQ(entry.releaseDeadzone, 0);
    EXPECT_FALSE(entry.deadzoneState);

    const Bytes zero{};
    // All-zero bytes decode to lengths of 1, because each stored length is one below its value.
    EXPECT_EQ(DecodePerfEntry(zero.data()), (KeyPerfEntry{0, 0, 1, 1, 1, false, 0, 0}));
}

TEST(PerfBankTable, PlacesEachKeyAtEightTimesItsPosition)
{
    PerfBankTable table;
    // Each entry goes to the bytes starting at 8 × position: position 7 starts at 56, and position
    // 127 at 1016, the last 8 bytes of the table.
    table.SetEntry(0, {3, 1, 75, 5, 5, false, 0, 0});
    table.SetEntry(7, {2, 2, 300, 1, 40, true, 12, 3});
    table.SetEntry(127, {0, 0, 512, 512, 512, false, 0, 0});
    table.SetEntry(128, {1, 1, 2, 2, 2, false, 0, 0}); // past the table: ignored
    table.SetEntry(-1, {1, 1, 2, 2, 2, false, 0, 0});

    const auto& b = table.Bytes();
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 8),
              (std::vector<std::uint8_t>{0xA3, 0x01, 0x4A, 0x00, 0x04, 0x00, 0x04, 0x00}));
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 56, b.begin() + 64),
              (std::vector<std::uint8_t>{0xA2, 0x02, 0x2B, 0x01, 0x00, 0x18, 0x27, 0x06}));
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 1016, b.end()),
              (std::vector<std::uint8_t>{0xA0, 0x00, 0xFF, 0x01, 0xFF, 0x01, 0xFF, 0x01}));
    int used = 0;
    for (std::uint8_t byte : b)
        used += byte != 0;
    // The three written entries have 5, 7 and 7 non-zero bytes, so the two rejected positions
    // wrote nothing.
    EXPECT_EQ(used, 5 + 7 + 7);
    EXPECT_EQ(table.EntryAt(7), (KeyPerfEntry{2, 2, 300, 1, 40, true, 12, 3}));
    // Reading past the table gives the same entry that all-zero bytes decode to.
    EXPECT_EQ(table.EntryAt(200), (KeyPerfEntry{0, 0, 1, 1, 1, false, 0, 0}));
}

TEST(PerfBankTable, ReadsAddressTheBankWritesTheActiveOne)
{
    // Banks 0 to 3 are each read at 1024 × bank, and any other bank falls back to 0.
    EXPECT_EQ(PerfBankReadOffset(0), 0);
    EXPECT_EQ(PerfBankReadOffset(1), 1024);
    EXPECT_EQ(PerfBankReadOffset(3), 3072);
    EXPECT_EQ(PerfBankReadOffset(4), 0);
    EXPECT_EQ(PerfBankReadOffset(-1), 0);
    EXPECT_EQ(kPerfWriteOffset, 0);
    // Position 6 spans chunks 0 and 1 (bytes 48 .. 55 then 56 ...); position 7 starts chunk 1.
    EXPECT_TRUE(PerfEntryInChunk(6, 0));
    EXPECT_FALSE(PerfEntryInChunk(6, 1));
    EXPECT_TRUE(PerfEntryInChunk(7, 1));
    // These cases fit 56-byte chunks: position 127 starts at byte 1016, and 1016 / 56 is 18
    // remainder 8.
    EXPECT_TRUE(PerfEntryInChunk(127, 18));
}

// ---- the settings block ----

Frame SettingsReply()
{
    // What a keyboard answers to the read: ack, command, two bytes of its own, the echo of
    // bytes 5 .. 8, then the 32-byte block; the light bytes and the keyboard's own tail
    // must come back unchanged.
    Frame reply{};
    reply[0] = 0xAA;
    reply[1] = 0x05;
    reply[2] = 0x11;
    reply[3] = 0x22;
    reply[4] = 0x20;
    // The block bytes are filled with 0x80 + i, so every byte is distinct and any shift or
    // overwrite in the write frame shows up.
    for (std::size_t i = 0; i < 32; ++i)
        reply[8 + i] = static_cast<std::uint8_t>(0x80 + i);
    reply[63] = 0x77;
    return reply;
}

TEST(SettingsBlockCodec, ReadRequestAsksForThirtyTwoBytes)
{
    // Only bytes 1 and 2 and byte 5, the 0x20 (32) bytes asked for, are set; the rest stay zero.
    const Frame request = SettingsBlockReadRequest();
    Frame expected{};
    expected[1] = 0x55;
    expected[2] = 0x05;
    expected[5] = 0x20;
    EXPECT_EQ(request, expected);
}

TEST(SettingsBlockCodec, WritesOnlyTheOptionBytes)
{
    DeviceOptions options;
    options.reportRate = 4;
    options.tickRate = 2;
    const Frame frame = SettingsBlockWriteFrame(SettingsReply(), options);

    Frame expected{};
    const Frame reply = SettingsReply();
    // The write frame is the reply moved one byte to the right, so reply byte n sits at frame byte
    // n + 1; only bytes 1-2 and the option bytes 13 to 16 differ from it.
    for (std::size_t n = 0; n < 64; ++n)
        expected[n + 1] = reply[n];
    expected[1] = 0x55;
    expected[2] = 0x06;
    // A report rate of 4 and a tick rate of 2 give 0x24: the tick rate goes in the high nibble and
    // the report rate in the low one.
    expected[13] = 0x24;
    expected[14] = 0x00;
    expected[15] = 0x00;
    expected[16] = 0x00;
    EXPECT_EQ(frame, expected);
    EXPECT_EQ(frame[5], 0x20); // the block header comes back through the echo
    // Frame byte 17 is reply byte 16, which is block byte 8, so it holds 0x80 + 8.
    EXPECT_EQ(frame[17], 0x88); // first light byte
    EXPECT_EQ(frame[64], 0x77);
}

struct OptionCase
{
    const char* name;
    DeviceOptions options;
    std::uint8_t rates, deadZone, locks, flags;
};

// Starts from the default options and applies one change; the captureless lambdas below convert to
// this function pointer.
DeviceOptions With(void (*change)(DeviceOptions&))
{
    DeviceOptions o;
    change(o);
    return o;
}

TEST(SettingsBlockCodec, OptionBytes)
{
    // The defaults give a rates byte of 0x01 and zero in the other option bytes. Report rate 17,
    // tick rate 9 and debounce 12 give the same 0x24 as rates of 4 and 2, plus flags 0x40, so
    // oversized values stay within their own bits. Report rate 0 and tick rate -4 give the default
    // 0x01.
    const OptionCase cases[] = {
        {"defaults", DeviceOptions{}, 0x01, 0, 0, 0},
        {"all locks", With([](DeviceOptions& o) { o.lockWindowsKey = o.lockAltTab = o.lockAltF4 = true; }), 0x01, 0,
         0x07, 0},
        {"debounce 2, tachyon, bottom rapid trigger, page shown",
         With([](DeviceOptions& o) {
             o.debounceLevel = 2;
             o.tachyonMode = o.bottomRapidTrigger = o.performancePageShown = true;
         }),
         0x01, 0, 0, 0x4B},
        {"calibrating sets check and page whatever else",
         With([](DeviceOptions& o) { o.calibrating = true; }), 0x01, 0, 0, 0x0C},
        {"dead zone and actuation check", With([](DeviceOptions& o) { o.deadZone = o.actuationCheck = true; }), 0x01,
         1, 0, 0x04},
        {"out of range rates do not spill", With([](DeviceOptions& o) {
             o.reportRate = 17;
             o.tickRate = 9;
             o.debounceLevel = 12;
         }),
         0x24, 0, 0, 0x40},
        {"report rate below its range", With([](DeviceOptions& o) { o.reportRate = 0; o.tickRate = -4; }), 0x01, 0, 0,
         0},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame frame = SettingsBlockWriteFrame(SettingsReply(), c.options);
        // Frame bytes 13 to 16 replace reply bytes 12 to 15, which are block bytes 4 to 7.
        EXPECT_EQ(frame[13], c.rates);
        EXPECT_EQ(frame[14], c.deadZone);
        EXPECT_EQ(frame[15], c.locks);
        EXPECT_EQ(frame[16], c.flags);
    }
}

} // namespace
} // namespace kx
