// The keyboard's tables: reads return what was written, chunks stay inside their table, the
// factory key table agrees with the layout, and a factory reset restores everything.
#include "sim/sim_colours.h"
#include "sim/sim_dynamic_keystroke.h"
#include "sim_host.h"

#include <gtest/gtest.h>
#include <array>
#include <map>
#include <string>

namespace kx::test {
namespace {

// Builds a repeatable byte run of the given size from (i * 7 + seed) % 251 + 1, so every byte lies
// in 1..251 and is never zero, and a written table can't pass for an empty one. For example, size
// 3 with seed 9 gives 10, 17, 24. Each test seeds with a different number so that two tables in
// one test hold different bytes.
std::vector<std::uint8_t> Pattern(std::size_t size, int seed)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7 + static_cast<std::size_t>(seed)) % 251 + 1);
    return bytes;
}

// One round trip: write names the command that stores the table, read the command that fetches it
// back, and size bytes are moved starting at table offset base.
struct RoundTripCase
{
    const char* name;
    std::uint8_t write;
    std::uint8_t read;
    int size;
    int base;
};

class SimTableRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(SimTableRoundTrip, ReadReturnsWhatWasWritten)
{
    const RoundTripCase& c = GetParam();
    SimHost host;
    // Seeding with the write command gives each table its own pattern.
    const std::vector<std::uint8_t> written = Pattern(static_cast<std::size_t>(c.size), c.write);
    host.WriteTable(c.write, written, c.base);
    // The read asks for exactly the range that was written, at the same base, and must get those
    // bytes back.
    EXPECT_EQ(host.ReadTable(c.read, c.size, c.base), written);
}

// The layer-7 case starts at 7 * 512 = 3584, so a read of key layers names its layer by offset,
// 512 bytes per layer. The last argument names each instance after the case's name field.
INSTANTIATE_TEST_SUITE_P(Tables, SimTableRoundTrip,
                         ::testing::Values(RoundTripCase{"AssignmentLayer0", 0x09, 0x08, 512, 0},
                                           RoundTripCase{"AssignmentLayer7", 0x09, 0x08, 512, 7 * 512},
                                           RoundTripCase{"Colours", 0x0B, 0x0A, 384, 0},
                                           RoundTripCase{"PerformanceBank0", 0xA1, 0xA0, 1024, 0},
                                           RoundTripCase{"SettingsBlock", 0x06, 0x05, 32, 0}),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) {
                             return std::string(info.param.name);
                         });

// A performance write carries offsets 0 .. 1023 and lands in the bank the keyboard has active;
// a read names its bank by offset. The other banks keep what they had.
TEST(SimPerformanceBanks, WriteLandsInTheActiveBank)
{
    SimHost host;
    // Bank 0 is captured before any write, to show afterwards that it was left alone.
    const std::vector<std::uint8_t> bank0 = host.ReadTable(0xA0, 1024, 0);
    host.keyboard->SwitchLayer(0, 3);
    // Switching layers makes the keyboard send a report, and this consumes it so later reads see
    // only their own replies. If nothing arrives, value_or gives an all-zero Report and the
    // assertion fails instead of reading an empty optional.
    ASSERT_EQ(host.Receive().value_or(Report{})[0], 0xA1) << "the layer report";
    const std::vector<std::uint8_t> written = Pattern(1024, 0xA1);
    // No offset is given, so the write starts at 0, yet it must land in bank 3, the active one.
    // Bank 3 is read back at 3 * 1024 = 3072.
    host.WriteTable(0xA1, written);
    EXPECT_EQ(host.ReadTable(0xA0, 1024, 3 * 1024), written);
    EXPECT_EQ(host.ReadTable(0xA0, 1024, 0), bank0);

    // Offsets past the bank are dropped, never written into the next one.
    host.keyboard->SwitchLayer(0, 2);
    ASSERT_EQ(host.Receive().value_or(Report{})[0], 0xA1);
    // Bank 3 is captured again after switching to bank 2, so the check below covers a write past
    // the end of bank 2.
    const std::vector<std::uint8_t> bank3 = host.ReadTable(0xA0, 1024, 3 * 1024);
    // Offset 1024 is just past the 0..1023 range a performance write may use, so all 56 bytes are
    // counted as dropped and none reach the next bank.
    host.WriteTable(0xA1, Pattern(56, 7), 1024);
    EXPECT_EQ(host.ReadTable(0xA0, 1024, 3 * 1024), bank3);
    EXPECT_EQ(host.keyboard->Counters().bytesDropped, 56);
}

// A table checked through the firmware rather than by a read command: look is handed to Inspect
// and returns that table's bytes.
struct WriteOnlyCase
{
    const char* name;
    std::uint8_t write;
    int size;
    std::vector<std::uint8_t> (*look)(const SimFirmware&);
};

class SimWriteOnlyTable : public ::testing::TestWithParam<WriteOnlyCase>
{
};

TEST_P(SimWriteOnlyTable, KeepsWhatWasWritten)
{
    const WriteOnlyCase& c = GetParam();
    SimHost host;
    const std::vector<std::uint8_t> written = Pattern(static_cast<std::size_t>(c.size), c.write);
    host.WriteTable(c.write, written);
    // What the firmware holds must equal the written pattern byte for byte, starting at offset 0.
    EXPECT_EQ(host.keyboard->Inspect(c.look), written);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, SimWriteOnlyTable,
    ::testing::Values(
        WriteOnlyCase{"Macros", 0x0D, 3584, [](const SimFirmware& f) { return f.MacroTable(); }},
        WriteOnlyCase{"Dks", 0xA3, 768, [](const SimFirmware& f) { return f.DksTable(); }},
        WriteOnlyCase{"Pairs", 0xA5, 256, [](const SimFirmware& f) { return f.PairTable(); }},
        WriteOnlyCase{"Toggles", 0xA7, 128, [](const SimFirmware& f) { return f.ToggleTable(); }},
        WriteOnlyCase{"MusicFrame", 0xDD, 384, [](const SimFirmware& f) { return f.MusicFrame(); }}),
    [](const ::testing::TestParamInfo<WriteOnlyCase>& info) { return std::string(info.param.name); });

TEST(SimTables, ChunkLengthDecidesHowManyBytesLand)
{
    // The tenth chunk of a key layer says 8 bytes but carries 56: only 8 may land, or layer 1
    // would be overwritten by the tail of layer 0.
    SimHost host;
    // The whole assignment table is captured so that everything from byte 512 on can be compared
    // afterwards.
    const std::vector<std::uint8_t> before = host.keyboard->AssignmentTable();
    // Offset 504 is 9 * 56, the tenth chunk, and 504 + 8 = 512 is the end of layer 0. The frame
    // carries 56 bytes of 0xEE but declares a length of 8.
    host.Exchange(ChunkFrame(0x09, 8, 504, std::vector<std::uint8_t>(56, 0xEE)));
    const std::vector<std::uint8_t> after = host.keyboard->AssignmentTable();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(after[504 + i], 0xEE);
    EXPECT_TRUE(std::equal(after.begin() + 512, after.end(), before.begin() + 512));

    // Reading 8 bytes back from the same offset: chunk data in a reply starts at report byte 8, so
    // byte 8 + 7 is the last byte asked for.
    const std::optional<Report> reply = host.Exchange(ChunkFrame(0x08, 8, 504));
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[8 + 7], 0xEE);
    // The reply must hold only the requested length, even though the bytes after 512 in the table
    // are not zero.
    EXPECT_EQ((*reply)[8 + 8], 0) << "nothing past the asked length";
}

TEST(SimTables, ChunksOutsideATableAreDroppedNotWritten)
{
    // One out-of-range chunk: the command, its declared length and offset, and how many bytes the
    // keyboard should count as dropped.
    struct Case
    {
        const char* name;
        std::uint8_t command;
        int length;
        int offset;
        int dropped;
    };
    // Worked numbers: the macro table ends at 3584, so offset 3556 with length 56 ends at 3612 and
    // drops 3612 - 3584 = 28. Settings at offset 16 with length 32 drop the 16 past byte 32. A
    // declared length of 200 is over the 56-byte limit, and the expected count for it is 0.
    for (const Case& c :
         {Case{"macro chunk past the end", 0x0D, 56, 3584, 56},
          Case{"macro chunk across the end", 0x0D, 56, 3556, 28}, Case{"length above 56", 0x0B, 200, 0, 0},
          Case{"colour chunk far away", 0x0B, 56, 0xFFF0, 56},
          Case{"settings past 32 bytes", 0x06, 32, 16, 16}}) {
        // A new host for each case, so the drop counter starts from zero and nothing is carried
        // over between cases.
        SimHost host;
        const std::optional<Report> reply =
            host.Exchange(ChunkFrame(c.command, c.length, c.offset, std::vector<std::uint8_t>(56, 0x11)));
        // Even a dropped chunk gets a reply.
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(host.keyboard->Counters().bytesDropped, c.dropped) << c.name;
    }
}

TEST(SimTables, ReadsPastATableAnswerZeros)
{
    SimHost host;
    // The colour table is 384 bytes, so a 56-byte read at 360 covers 24 real bytes. The rest,
    // report bytes 32 to 63, must read as zero.
    const std::optional<Report> reply = host.Exchange(ChunkFrame(0x0A, 56, 360));
    ASSERT_TRUE(reply);
    for (int i = 8 + 24; i < 64; ++i)
        EXPECT_EQ((*reply)[i], 0);
}

TEST(SimTables, DefaultKeyTableMapsEveryLayoutKeyAtItsPosition)
{
    for (int modelId : {101, 102, 103}) {
        SimHost host(modelId);
        // The factory key table has three bytes for each position, 512 bytes in all. PositionMap
        // turns it into a map from position to code.
        const std::vector<std::uint8_t> table = host.ReadTable(0x07, 512);
        const std::map<int, int> map = PositionMap(table);
        const SimKeyLayout layout = host.keyboard->Inspect([](const SimFirmware& f) { return f.Layout(); });
        // Map and layout must agree in size, so no position is missing and none is added.
        EXPECT_GT(map.size(), 60u) << "the program needs more than 60 keys";
        EXPECT_EQ(map.size(), layout.keys.size()) << modelId;
        for (const SimKey& key : layout.keys)
            EXPECT_EQ(map.at(key.position), key.code) << "position " << key.position;
        // PositionOf returns the key's position, and the assertion requires it to be zero or more.
        // The three bytes of that entry are then checked one by one.
        const int fn = layout.PositionOf(0xFF);
        ASSERT_GE(fn, 0);
        EXPECT_EQ(table[3 * fn], 0xF0);
        EXPECT_EQ(table[3 * fn + 1], 0xFF);
        EXPECT_EQ(table[3 * fn + 2], 0x01);
    }
}

TEST(SimTables, FactoryFnLayerHoldsFunctionsAndTheFnKey)
{
    SimHost host(103);
    // Layer 1 starts at offset 512, one 512-byte layer after layer 0.
    const std::vector<std::uint8_t> layer1 = host.ReadTable(0x07, 512, 512);
    const SimKeyLayout layout = host.keyboard->Inspect([](const SimFirmware& f) { return f.Layout(); });
    // The layout position of the key with code 0x1E. Its three-byte entry in layer 1 starts at 3 *
    // position.
    const int one = layout.PositionOf(0x1E);
    EXPECT_EQ(layer1[3 * one], 0x10);
    EXPECT_EQ(layer1[3 * one + 2], 0x3A) << "1 becomes F1";
    const int fn = layout.PositionOf(0xFF);
    EXPECT_EQ(layer1[3 * fn + 1], 0xFF);
}

TEST(SimTables, FactoryPerformanceEntriesDecodeToTheFactoryValues)
{
    SimHost host(101);
    const std::vector<std::uint8_t> bank = host.ReadTable(0xA0, 1024);
    // 16 positions per row, so this is row 3, column 1: position 49. Its entry begins at byte 8 *
    // 49 = 392, since each performance entry is 8 bytes.
    const int a = 16 * 3 + 1; // A on the 75 % board
    EXPECT_EQ(bank[8 * a] & 0x1F, 2) << "switch type of the model";
    // A 9-bit field: the low byte plus bit 0 of the next byte times 256, stored one less than the
    // value. Stored bytes 74 and 0 decode to 74 + 0 + 1 = 75.
    EXPECT_EQ(bank[8 * a + 2] + 256 * (bank[8 * a + 3] & 1) + 1, 75);
    EXPECT_EQ(bank[8 * a + 4] + 256 * (bank[8 * a + 5] & 1) + 1, 5);
    // Position 127 has no key in this layout, so its entry's first byte is zero.
    EXPECT_EQ(bank[8 * 127], 0) << "no key, no entry";
}

TEST(SimTables, FactoryResetRestoresEveryTable)
{
    SimHost host;
    // The tables are captured before any change. Colours and macros are not captured, because
    // after a reset they must be all zeros.
    const std::vector<std::uint8_t> factoryKeys = host.keyboard->AssignmentTable();
    const std::vector<std::uint8_t> factoryPerf = host.keyboard->PerformanceTable();
    const sim::SettingsBlock factorySettings = host.keyboard->Settings();
    host.WriteTable(0x09, Pattern(512, 1));
    host.WriteTable(0xA1, Pattern(1024, 2));
    host.WriteTable(0x0B, Pattern(384, 3));
    host.WriteTable(0x0D, Pattern(100, 4));
    host.WriteTable(0x06, Pattern(32, 5));
    // Layer 2 is made active and its report consumed, to check that the reset also returns the
    // keyboard to layer 0.
    host.keyboard->SwitchLayer(2);
    host.Receive();
    // Frame 0xEE is the factory reset this test exercises. Only a reply is required before all the
    // tables are compared.
    ASSERT_TRUE(host.Exchange(HostFrame(0xEE)));
    EXPECT_EQ(host.keyboard->AssignmentTable(), factoryKeys);
    EXPECT_EQ(host.keyboard->PerformanceTable(), factoryPerf);
    EXPECT_EQ(host.keyboard->Settings(), factorySettings);
    EXPECT_EQ(host.keyboard->ColourTable(), std::vector<std::uint8_t>(384, 0));
    EXPECT_EQ(host.keyboard->MacroTable(), std::vector<std::uint8_t>(3584, 0));
    EXPECT_EQ(host.keyboard->Layer(), 0);
}

TEST(SimTables, LiveColoursFollowTheLightMode)
{
    SimHost host;
    const std::vector<std::uint8_t> painted = Pattern(384, 9);
    host.WriteTable(0x0B, painted);
    const std::vector<std::uint8_t> music = Pattern(384, 11);
    host.WriteTable(0xDD, music);

    // Reads the 32-byte settings block, then sends it back as a settings write (0x06) with the
    // mode and colourful bytes changed. The reply is copied one byte to the right into the frame.
    // Field n of the block therefore sits at frame byte 9 + n, since reply data starts at report
    // byte 8. Seal is called after every byte is set.
    auto setMode = [&](std::uint8_t mode, std::uint8_t colourful) {
        std::optional<Report> block = host.Exchange(HostFrame(0x05, {0x20}));
        ASSERT_TRUE(block);
        Frame write{};
        std::copy(block->begin(), block->end(), write.begin() + 1);
        write[1] = 0x55;
        write[2] = 0x06;
        write[9 + 8] = mode;
        write[9 + 12] = colourful;
        Seal(write);
        ASSERT_TRUE(host.Exchange(write));
    };
    setMode(0, 0);
    // Mode 0 shows the painted colour table, mode 128 the music frame, mode 255 nothing at all.
    EXPECT_EQ(host.ReadTable(0xDE, 384), painted);
    setMode(128, 0);
    EXPECT_EQ(host.ReadTable(0xDE, 384), music);
    setMode(255, 0);
    EXPECT_EQ(host.ReadTable(0xDE, 384), std::vector<std::uint8_t>(384, 0));
    setMode(1, 0); // red at brightness 100 on every key
    // Three bytes per position, red first. With mode 1 position 0 shows full red and no green, and
    // position 127, which has no key, stays dark.
    const std::vector<std::uint8_t> shown = host.ReadTable(0xDE, 384);
    EXPECT_EQ(shown[0], 0xFF);
    EXPECT_EQ(shown[1], 0x00);
    EXPECT_EQ(shown[3 * 127], 0x00) << "no key at 127, no light";
}

TEST(SimTables, BreathingAndWaveMoveWithTheKeyboardsTime)
{
    // One row of 16 keys, position equal to column, so a wave's band can be followed column by
    // column.
    SimKeyLayout layout;
    for (int column = 0; column < 16; ++column)
        layout.keys.push_back({column, 0x04 + column});
    sim::SettingsBlock block = sim::FactorySettingsBlock();
    block[sim::kSettingsBrightness] = 100;
    block[sim::kSettingsSpeed] = 0; // a breath or a wave takes the shortest period
    block[sim::kSettingsColourful] = 0;
    block[sim::kSettingsRed] = 200;
    block[sim::kSettingsGreen] = 0;
    block[sim::kSettingsBlue] = 0;
    // Speed 0 gives the shortest period. red() returns the red byte of one position, at byte 3 *
    // position of the live colours, at the given time.
    const int period = sim::EffectPeriodMs(0);
    auto red = [&](std::int64_t nowMs, int position) {
        return sim::LiveColours(block, {}, {}, layout, nowMs)[3 * static_cast<std::size_t>(position)];
    };

    block[sim::kSettingsLightMode] = sim::kLightModeBreathing;
    EXPECT_EQ(red(0, 0), 0) << "a breath starts dark";
    // At half a period the breath reaches the full stored red of 200, and it is dark again at one
    // full period.
    EXPECT_EQ(red(period / 2, 0), 200) << "and is brightest half way";
    EXPECT_EQ(red(period, 0), 0);

    // A band of the colour four columns wide runs rightwards when the direction byte is 1.
    block[sim::kSettingsLightMode] = sim::kLightModeWave;
    block[sim::kSettingsDirection] = 1;
    EXPECT_EQ(red(0, 0), 200);
    EXPECT_EQ(red(0, 4), 0);
    // The band crosses 16 columns in one period, so it moves one column every period / 16 ms.
    // After 4 of those steps, position 4 is lit and position 0 has gone dark.
    const int oneColumn = period / 16;
    EXPECT_EQ(red(4 * oneColumn, 4), 200) << "four columns later the band has moved on";
    EXPECT_EQ(red(4 * oneColumn, 0), 0);
    EXPECT_EQ(sim::EffectPeriodMs(4), 4000) << "the slowest speed";
}

// A dynamic keystroke with points at 1.0, 2.0 and 3.0 mm (the fourth unset): one action fires
// going down at the first and the third point, another coming up over the second.
TEST(SimDynamicKeystroke, ActionsFireWherePointsArePassedInTheOrderTheKeyPassesThem)
{
    // The first four bytes are the points, in tenths of a millimetre, with 0 meaning unset. Each
    // action is a 5-byte record starting at byte 4 + 5 * index: a marker byte 0x10, the key at +2
    // and a 16-bit mask, low byte first, at +3.
    std::array<std::uint8_t, sim::kDksSlotSize> slot{10, 20, 30, 0};
    const auto action = [&slot](int index, std::uint8_t key, int mask) {
        const std::size_t base = 4 + static_cast<std::size_t>(index) * 5;
        slot[base] = 0x10;
        slot[base + 2] = key;
        slot[base + 3] = static_cast<std::uint8_t>(mask);
        slot[base + 4] = static_cast<std::uint8_t>(mask >> 8);
    };
    // In these masks point p uses bit 4p for passing it going down and bit 4p + 1 for passing it
    // coming up.
    action(0, 0x04, 1 << 0 | 1 << 8); // down at points 0 and 2
    action(1, 0x05, 1 << 5);          // up at point 1
    action(2, 0x06, 1 << 13);         // up at the unset point 3: never
    struct Case
    {
        int from;
        int to;
        std::vector<sim::PlayedAction> played;
    };
    // from and to are travel in hundredths of a millimetre, so 100 is point 0 at 1.0 mm. Reaching
    // a point exactly counts (0 -> 100). Starting on it does not (100 -> 150). A move past several
    // points lists them in the order they are passed. The last three fields of each played entry
    // are the key, the point and whether the key was going down.
    const Case cases[] = {
        {0, 99, {}},
        {0, 100, {{0, 0x04, 0, true}}},
        {0, 400, {{0, 0x04, 0, true}, {0, 0x04, 2, true}}},
        {100, 150, {}},
        {400, 0, {{0, 0x05, 1, false}}},
        {250, 199, {{0, 0x05, 1, false}}},
        {150, 150, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sim::PlayDynamicKeystroke(slot, c.from, c.to), c.played) << c.from << " -> " << c.to;
}

} // namespace
} // namespace kx::test
