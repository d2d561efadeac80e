// Slots and table bytes of the advanced keys of a profile or layer.
#include "features/advanced/advanced_key_layout.h"

#include "features/advanced/advanced_table_flags.h"
#include "features/keys/key_action_codec.h"
#include "keyboard/modifier_bit.h"
#include "features/advanced/advanced_key_stores.h"
#include "store/records.h"

namespace kx {

namespace {

// Masks a stored trigger state down to the 16 bits a DKS action's trigger mask holds.
constexpr int kKeyHalfMask = 0xFFFF;

// Keeps only the low 8 bits, so 0x1234 gives 0x34; every byte of the tables is cut this way.
std::uint8_t LowByte(int value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

// A modifier travels as its bit with no key code; any other key as its code.
KeyBytes KeyBytesOf(int keyCode)
{
    if (keyCode >= kUsageLeftControl && keyCode <= kUsageRightGui)
        return {LowByte(ModifierBit(keyCode)), 0};
    return {0, LowByte(keyCode)};
}

DksSlot DksSlotOf(const AdvancedKeyRecord& record, const std::vector<KeyItemRecord>& items)
{
    DksSlot slot;
    // The four travel points are packed two to a value: point 1 in the low byte of key1Value and
    // point 2 in the next, then points 3 and 4 the same way in key2Value. For example, key1Value
    // 0x140F gives points 15 and 20.
    slot.points = {LowByte(record.key1Value), LowByte(record.key1Value >> 8), LowByte(record.key2Value),
                   LowByte(record.key2Value >> 8)};
    // Only as many actions as both the slot and the stored items allow are filled. Extra items are
    // ignored, and slots without an item keep their default bytes.
    for (std::size_t i = 0; i < slot.actions.size() && i < items.size(); ++i) {
        slot.actions[i].key = KeyBytesOf(items[i].keyValue);
        slot.actions[i].triggerMask = static_cast<std::uint16_t>(items[i].triggerState1 & kKeyHalfMask);
    }
    return slot;
}

void EncodePairSlot(AdvancedKeyTables& tables, std::size_t slot, const KeyAssignmentRecord& row,
                    const AdvancedKeyRecord& record)
{
    // The row's own key and its partner (macroValue3) go as plain codes. A modifier here is not
    // turned into its bit, unlike the mod-tap keys.
    const KeyBytes self{0, LowByte(row.keyCode)};
    const KeyBytes partner{0, LowByte(row.macroValue3)};
    switch (record.macroType) {
    case assignment_kind::kMt:
        // Mod-tap takes its tap and hold keys from the record rather than from the row, so a
        // modifier travels as its bit.
        tables.SetPair(slot, {0x10, KeyBytesOf(record.key1Value)}, {0x10, KeyBytesOf(record.key2Value)});
        break;
    case assignment_kind::kRs:
    case assignment_kind::kSocd:
        tables.SetPair(slot, {0x10, self}, {0x10, partner});
        break;
    case assignment_kind::kOks:
        // The one-key switch carries its sensitivity where the other kinds repeat 0x10.
        tables.SetPair(slot, {0x10, self}, {LowByte(record.key2Value), partner});
        break;
    // Kinds outside the pair table leave the slot as it was.
    default:
        break;
    }
}

} // namespace

AdvancedKeyLayout LayOutAdvancedKeys(AdvancedKeyStores store, const std::vector<KeyAssignmentRecord>& rows,
                                     KeyEncodeContext& context)
{
    AdvancedKeyLayout layout;
    // The maps are emptied first, so slot numbers from an earlier layout never leak into this one.
    context.dksSlots.clear();
    context.tglSlots.clear();
    context.pairSlots.clear();
    context.modTapHoldMs.clear();
    for (const KeyAssignmentRecord& row : rows) {
        const int flag = AdvancedTableFlagOf(row.macroType);
        if (flag == 0)
            continue;
        // Mod-tap, rapid switch, SOCD and the one-key switch all land in the pair map, so they
        // share one run of slot numbers.
        QHash<AdvancedSlotKey, int>& slots = flag == advanced_table::kDksFlag      ? context.dksSlots
                                             : flag == advanced_table::kToggleFlag ? context.tglSlots
                                                                                   : context.pairSlots;
        const AdvancedSlotKey key = SlotKeyOf(row.macroValue, row.keyCode);
        // A key seen before (the same advanced key on the same key, on another layer) keeps its
        // first slot and is not encoded again.
        if (slots.contains(key))
            continue;
        // The slot is the map's size before the insert, so the first key of a table gets 0 and the
        // next gets 1.
        const auto slot = static_cast<std::size_t>(slots.size());
        slots.insert(key, static_cast<int>(slot));
        // The table is marked used before the record is looked up, so a missing or mismatched
        // record still sends its table.
        layout.usedTables |= flag;

        AdvancedKeyRecord record;
        if (!store.advancedKeys.GetAdvancedKey(row.macroValue, record) || record.macroType != row.macroType)
            continue;
        switch (row.macroType) {
        case assignment_kind::kDks: {
            std::vector<KeyItemRecord> items;
            store.advancedKeys.ListKeyItems(record.macroId, items);
            layout.tables.SetDks(slot, DksSlotOf(record, items));
            break;
        }
        case assignment_kind::kTgl:
            layout.tables.SetToggle(slot, KeyBytesOf(record.key1Value));
            break;
        case assignment_kind::kMt:
            // The hold time is kept per macro id from the record's reserved field, for the key
            // entries to use.
            context.modTapHoldMs.insert(record.macroId, record.reserved);
            EncodePairSlot(layout.tables, slot, row, record);
            break;
        default:
            EncodePairSlot(layout.tables, slot, row, record);
            break;
        }
    }
    return layout;
}

} // namespace kx
