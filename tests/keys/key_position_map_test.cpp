// The key position map is learned from the factory table of the standard layer.
#include "protocol/key_position_map.h"

#include <gtest/gtest.h>
#include <vector>

namespace kx {
namespace {

struct EntryCase
{
    std::uint8_t kind, value1, value2;
    int code;
};

TEST(KeyPositionMap, WhichEntriesNameAKey)
{
    const EntryCase cases[] = {
        {0x10, 0x00, 0x04, 0x04}, // plain key
        {0x10, 0x00, 0x00, 0},    // empty
        {0x10, 0x00, 0xFF, 0},    // no key
        {0x10, 0x02, 0x00, 0xE1}, // Left Shift
        {0x10, 0x80, 0x2C, 0xE7}, // one modifier bit wins over byte 2
        {0x10, 0x03, 0x00, 0},    // two modifier bits, no key code
        {0x10, 0x03, 0x2C, 0x2C}, // two modifier bits, a key code
        {0xF0, 0xFF, 0x01, 0xFF}, // Fn
        {0xF0, 0x53, 0x00, 0x46}, // Scroll Lock stand-in
        {0xF0, 0x01, 0x00, 0},    {0xE0, 0x02, 0x00, 0xF3}, {0x20, 0x01, 0x00, 0},
    };
    for (const EntryCase& c : cases)
        EXPECT_EQ(KeyPositionMap::KeyCodeOfDefaultEntry(c.kind, c.value1, c.value2), c.code)
            << int(c.kind) << " " << int(c.value1) << " " << int(c.value2);
}

TEST(KeyPositionMap, BothDirectionsAndTheLaterDuplicateWins)
{
    std::vector<std::uint8_t> table(KeyPositionMap::kPositionCount * 3, 0);
    auto put = [&table](int position, std::uint8_t kind, std::uint8_t v1, std::uint8_t v2) {
        table[3 * position] = kind, table[3 * position + 1] = v1, table[3 * position + 2] = v2;
    };
    put(0, 0x10, 0x00, 0x29);
    put(5, 0x10, 0x00, 0x04);
    put(143, 0x10, 0x00, 0x04);
    put(70, 0xF0, 0xFF, 0x01);

    KeyPositionMap map;
    map.Build(table.data(), table.size());
    EXPECT_EQ(map.KeyCount(), 3);
    EXPECT_EQ(map.PositionOf(0x29), 0);
    EXPECT_EQ(map.PositionOf(0x04), 143);
    EXPECT_EQ(map.CodeAt(5), 0x04);
    EXPECT_EQ(map.PositionOf(0xFF), 70);
    EXPECT_EQ(map.PositionOf(0x05), -1);
    EXPECT_EQ(map.CodeAt(144), 0);
    EXPECT_EQ(map.CodeAt(-1), 0);

    map.Build(table.data(), 6 * 3); // a short table maps only what it holds
    EXPECT_EQ(map.KeyCount(), 2);
    EXPECT_EQ(map.PositionOf(0x04), 5);
}

} // namespace
} // namespace kx
