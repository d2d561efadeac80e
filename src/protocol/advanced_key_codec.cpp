// Slot layouts of the advanced-key tables.
#include "protocol/advanced_key_codec.h"

#include "protocol/key_action.h"

namespace kx {

namespace {

using namespace advanced_table;

std::uint8_t LowByte(unsigned value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

void PutKey(std::uint8_t* at, std::uint8_t lead, KeyBytes key)
{
    at[0] = lead;
    at[1] = key.modifier;
    at[2] = key.code;
}

} // namespace

// Returns false for slot 32 or higher, leaving the table unchanged.
bool AdvancedKeyTables::SetDks(std::size_t slot, const DksSlot& value)
{
    if (slot >= kDksSlots)
        return false;
    // Slot n starts at 24 n bytes, so slot 31 ends exactly at byte 768, the table's end.
    std::uint8_t* at = dks.data() + slot * kDksSlotSize;
    for (std::size_t i = 0; i < kDksPoints; ++i)
        at[i] = value.points[i];
    for (std::size_t i = 0; i < kDksActions; ++i) {
        // Actions follow the four travel points: action i starts at 4 + 5 i within the slot, so
        // action 3 covers slot bytes 19 to 23.
        std::uint8_t* action = at + kDksFirstAction + i * kDksActionSize;
        PutKey(action, key_action_kind::kKey, value.actions[i].key);
        // The trigger mask follows the 3-byte key entry, low byte first.
        action[3] = LowByte(value.actions[i].triggerMask);
        action[4] = LowByte(value.actions[i].triggerMask >> 8);
    }
    return true;
}

bool AdvancedKeyTables::SetPair(std::size_t slot, const PairHalf& first, const PairHalf& second)
{
    if (slot >= kPairSlots)
        return false;
    std::uint8_t* at = pairs.data() + slot * kPairSlotSize;
    PutKey(at, first.lead, first.key);
    // The second half follows at byte 3 of the 6-byte slot; slot 41 ends at byte 252, so the last
    // four bytes of the pair table stay zero.
    PutKey(at + 3, second.lead, second.key);
    return true;
}

bool AdvancedKeyTables::SetToggle(std::size_t slot, KeyBytes key)
{
    if (slot >= kToggleSlots)
        return false;
    // Each toggle slot is a single plain-key entry; slot 41 ends at byte 126 of the 128-byte
    // table.
    PutKey(toggles.data() + slot * kToggleSlotSize, key_action_kind::kKey, key);
    return true;
}

} // namespace kx
