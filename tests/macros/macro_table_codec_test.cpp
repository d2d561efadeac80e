// The macro table against hand-written bytes: no macros, a short and a long macro, the frames
// that carry it (the trailing frame of 0 bytes when the table fills whole chunks), the readings
// chosen for the last-event bit and the delay field, and the refusal of macros that do not fit.
#include "device/block_transfer.h"
#include "protocol/macro_table_codec.h"
#include "sim/sim_macro_player.h"
#include "support/plugged_sim_keyboard.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace macro_event_type;

Bytes Slots(std::initializer_list<int> starts)
{
    Bytes bytes;
    for (int start : starts)
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(start & 0xFF), static_cast<std::uint8_t>(start >> 8)});
    while (bytes.size() < 64)
        bytes.insert(bytes.end(), {0x40, 0x00});
    return bytes;
}

Bytes Join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

MacroTableEvent Key(int type, int vk, int usage, int delay)
{
    return {type, vk, usage, delay};
}

TEST(MacroTableCodec, NoMacrosIsTheEndMarkAlone)
{
    const MacroTableBytes empty = BuildMacroTable({});
    EXPECT_EQ(empty.bytes, Join(Slots({}), {0x00, 0x00, 0x80, 0x00}));
    const MacroTableBytes nineEmpty = BuildMacroTable(MacroTableInput(9));
    EXPECT_EQ(nineEmpty.bytes, empty.bytes) << "macros without events leave the end mark";
}

TEST(MacroTableCodec, ShortMacroAfterAnEmptyOne)
{
    // "A" (virtual key 65, usage 4) pressed and released with delays 0, after an empty macro,
    // which points at an end mark after the last event: it plays nothing, not the next macro.
    const MacroTableBytes table = BuildMacroTable({{}, {Key(kKeyDown, 65, 4, 0), Key(kKeyUp, 65, 4, 0)}});
    EXPECT_EQ(table.bytes, Join(Slots({72, 64}), {0x01, 0x00, 0x42, 0x04, 0x01, 0x00, 0x82, 0x04,
                                                  0x00, 0x00, 0x80, 0x00}));
    EXPECT_EQ(table.bytes.size(), 76u);
}

TEST(MacroTableCodec, LongMacroHelloWithModifiersAndDelays)
{
    // Shift+H, e, l, l, o: twelve events, so the table is 112 bytes, two whole chunks.
    const MacroTableInput input = {{
        Key(kKeyDown, 225, 0, 120),  Key(kKeyDown, 72, 0x0B, 80), Key(kKeyUp, 72, 0x0B, 31000),
        Key(kKeyUp, 225, 0, 50),     Key(kKeyDown, 69, 0x08, 7),  Key(kKeyUp, 69, 0x08, 300),
        Key(kKeyDown, 76, 0x0F, 1),  Key(kKeyUp, 76, 0x0F, 2),    Key(kKeyDown, 76, 0x0F, 256),
        Key(kKeyUp, 76, 0x0F, 65535), Key(kKeyDown, 79, 0x12, 9), Key(kKeyUp, 79, 0x12, 0),
    }};
    const Bytes events = {
        0x78, 0x00, 0x41, 0x02, 0x50, 0x00, 0x42, 0x0B, 0x18, 0x79, 0x02, 0x0B, 0x32, 0x00, 0x01, 0x02,
        0x07, 0x00, 0x42, 0x08, 0x2C, 0x01, 0x02, 0x08, 0x01, 0x00, 0x42, 0x0F, 0x02, 0x00, 0x02, 0x0F,
        0x00, 0x01, 0x42, 0x0F, 0xFF, 0xFF, 0x02, 0x0F, 0x09, 0x00, 0x42, 0x12, 0x01, 0x00, 0x82, 0x12,
    };
    const MacroTableBytes table = BuildMacroTable(input);
    EXPECT_EQ(table.bytes, Join(Slots({64}), events));
    EXPECT_EQ(table.events, 12);
}

TEST(MacroTableCodec, SlotsRunOnAcrossMacrosAndTheLastBitOnlyEndsOnARelease)
{
    const MacroTableBytes table = BuildMacroTable({
        {Key(kKeyDown, 65, 4, 5)},               // ends with a press: no last bit
        {},                                      // empty: points at the end mark after the last event
        {Key(kKeyDown, 226, 0, 5), Key(kKeyUp, 226, 0, 5)}, // left Alt
        {{kMouseDown, 2, 0, 5}, {kMouseUp, 2, 0, 5}, {0, 99, 0, 5}},
    });
    EXPECT_EQ(table.bytes, Join(Slots({64, 88, 68, 76}), {0x05, 0x00, 0x42, 0x04, 0x05, 0x00, 0x41, 0x04,
                                                          0x05, 0x00, 0x81, 0x04, 0x05, 0x00, 0xC2, 0x02,
                                                          0x05, 0x00, 0x82, 0x02, 0x05, 0x00, 0x00, 0x00,
                                                          0x00, 0x00, 0x80, 0x00}));
}

TEST(MacroTableCodec, DelaysAreHeldToTheSixteenBitFieldNotWrapped)
{
    struct Case
    {
        int delay;
        Bytes word;
    } cases[] = {{0, {0x01, 0x00}}, {-5, {0x01, 0x00}}, {31000, {0x18, 0x79}}, {65535, {0xFF, 0xFF}},
                 {65536, {0xFF, 0xFF}}, {100000, {0xFF, 0xFF}}};
    for (const Case& c : cases) {
        const auto bytes = EncodeMacroEvent(Key(kKeyDown, 65, 4, c.delay), false);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 2), c.word) << c.delay;
    }
}

TEST(MacroTableCodec, MacrosThatDoNotFitGiveNoBytesAndHowMuchIsOver)
{
    const MacroTableBytes tooMany = BuildMacroTable(MacroTableInput(33));
    EXPECT_TRUE(tooMany.bytes.empty());
    EXPECT_EQ(tooMany.overMacros, 1);

    MacroTableInput full(2);
    full[0].assign(440, Key(kKeyDown, 65, 4, 1));
    full[1].assign(440, Key(kKeyUp, 65, 4, 1));
    const MacroTableBytes fits = BuildMacroTable(full);
    EXPECT_EQ(fits.bytes.size(), macro_table::kTableSize);
    full[1].resize(443, Key(kKeyUp, 65, 4, 1));
    const MacroTableBytes over = BuildMacroTable(full);
    EXPECT_TRUE(over.bytes.empty());
    EXPECT_EQ(over.overEvents, 3);
}

// The frames: 56 bytes each at offsets 56 k, and a last frame with the rest, sent even when the
// rest is 0 bytes.
TEST(MacroTableCodec, FramesEndWithTheRestEvenWhenItIsNothing)
{
    struct Case
    {
        std::size_t length;
        std::vector<int> lengths;
    } cases[] = {{68, {56, 12}}, {112, {56, 56, 0}}, {3584, {}}};
    for (const Case& c : cases) {
        test::PluggedSimKeyboard sim(101);
        Bytes table(c.length);
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = static_cast<std::uint8_t>(i * 7);
        ASSERT_TRUE(WriteTable(sim.link, 0x0D, table, 0, FinalChunk::AlwaysSent).Ok());
        std::vector<int> lengths;
        std::vector<int> offsets;
        for (const auto& frame : sim.keyboard->ReceivedFrames()) {
            if (frame[2] != 0x0D)
                continue;
            lengths.push_back(frame[5]);
            offsets.push_back(frame[6] | (frame[7] << 8));
        }
        const std::size_t frames = c.length / 56 + 1;
        ASSERT_EQ(lengths.size(), frames) << c.length;
        for (std::size_t k = 0; k < frames; ++k)
            EXPECT_EQ(offsets[k], static_cast<int>(56 * k));
        if (!c.lengths.empty()) {
            EXPECT_EQ(lengths, c.lengths);
        }
        EXPECT_EQ(lengths.back(), static_cast<int>(c.length % 56));
        const Bytes kept = sim.keyboard->MacroTable();
        EXPECT_TRUE(std::equal(table.begin(), table.end(), kept.begin())) << c.length;
        EXPECT_EQ(sim.keyboard->Counters().bytesDropped, 0);
    }
}

// What the keyboard's side makes of the table: each macro from its slot to the next one's
// start, a release with the last bit, or the end of the events; mouse events by their codes.
TEST(MacroTableCodec, TheKeyboardReadsEachMacroBackAsWritten)
{
    using sim::MacroStep;
    using sim::MacroStepKind;
    const MacroTableBytes table = BuildMacroTable({
        {Key(kKeyDown, 65, 4, 5), Key(kKeyUp, 65, 4, 6)},
        {},
        {{kMouseDown, 1, 0, 7}, {kMouseUp, 1, 0, 8}, Key(kKeyDown, 225, 0, 9)},
    });
    Bytes bytes = table.bytes;
    bytes.resize(macro_table::kTableSize);
    EXPECT_EQ(sim::ReadMacroSteps(bytes, 0),
              (std::vector<MacroStep>{{MacroStepKind::KeyDown, 4, 5}, {MacroStepKind::KeyUp, 4, 6}}));
    EXPECT_EQ(sim::ReadMacroSteps(bytes, 2),
              (std::vector<MacroStep>{{MacroStepKind::MouseDown, 1, 7},
                                      {MacroStepKind::MouseUp, 1, 8},
                                      {MacroStepKind::ModifierDown, 2, 9}}));
}

} // namespace
} // namespace kx
