// The keyboard's three advanced-key tables: dynamic keystrokes (0xA3), the pair table shared by
// mod-tap, rapid switch, SOCD and one-key switch (0xA5), and toggles (0xA7). Keys point into them
// by slot from their 3-byte entries; this file lays out the slots.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kx {

namespace advanced_table {
// Bytes sent of each table, and the slots that fit into them; a slot past the end is never sent.
inline constexpr std::size_t kDksTableSize = 768;
inline constexpr std::size_t kDksSlotSize = 24;
inline constexpr std::size_t kDksSlots = 32;
inline constexpr std::size_t kPairTableSize = 256;
inline constexpr std::size_t kPairSlotSize = 6;
inline constexpr std::size_t kPairSlots = 42;
inline constexpr std::size_t kToggleTableSize = 128;
inline constexpr std::size_t kToggleSlotSize = 3;
inline constexpr std::size_t kToggleSlots = 42;
static_assert(kDksSlots * kDksSlotSize == kDksTableSize);
static_assert(kPairSlots * kPairSlotSize <= kPairTableSize);
static_assert(kToggleSlots * kToggleSlotSize <= kToggleTableSize);

// Inside a DKS slot: four travel points (tenths of a millimetre), then four 5-byte actions.
inline constexpr std::size_t kDksPoints = 4;
inline constexpr std::size_t kDksActions = 4;
inline constexpr std::size_t kDksFirstAction = 4;
inline constexpr std::size_t kDksActionSize = 5;
static_assert(kDksFirstAction + kDksActions * kDksActionSize == kDksSlotSize);

// Which tables a send carries (the table flags).
inline constexpr int kDksFlag = 1;
inline constexpr int kPairFlag = 2;
inline constexpr int kToggleFlag = 4;
inline constexpr int kAllFlags = kDksFlag | kPairFlag | kToggleFlag;
} // namespace advanced_table

// A key as the advanced-key tables carry it: a modifier bit or a key code, never both.
struct KeyBytes
{
    std::uint8_t modifier = 0;
    std::uint8_t code = 0;
};

struct DksAction
{
    KeyBytes key;
    std::uint16_t triggerMask = 0;
};

struct DksSlot
{
    std::array<std::uint8_t, advanced_table::kDksPoints> points{};
    std::array<DksAction, advanced_table::kDksActions> actions{};
};

// Three bytes of a pair slot's half: 0x10, modifier, key code; the one-key switch puts its
// sensitivity where the second half's 0x10 goes.
struct PairHalf
{
    std::uint8_t lead = 0x10;
    KeyBytes key;
};

struct AdvancedKeyTables
{
    std::array<std::uint8_t, advanced_table::kDksTableSize> dks{};
    std::array<std::uint8_t, advanced_table::kPairTableSize> pairs{};
    std::array<std::uint8_t, advanced_table::kToggleTableSize> toggles{};

    // False for a slot beyond what the table sends: nothing is written.
    bool SetDks(std::size_t slot, const DksSlot& value);
    bool SetPair(std::size_t slot, const PairHalf& first, const PairHalf& second);
    bool SetToggle(std::size_t slot, KeyBytes key);
};

} // namespace kx
