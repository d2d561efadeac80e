// Encoding assignments into key entries and decoding key entries read from the keyboard.
#include "features/keys/key_action_codec.h"

#include "keyboard/key_name.h"
#include "keyboard/modifier_bit.h"
#include "protocol/key_position_map.h"

#include <bit>

namespace kx {

namespace {

// Keeps only the low 8 bits, so 0x1234 gives 0x34; every entry byte built from an int goes through
// this or HighByte.
std::uint8_t LowByte(int value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

// Bits 8 to 15: for 0x0223 this is 0x02, the second byte of a media or function entry, which
// DecodeKeyAction rebuilds as low + 256 * high.
std::uint8_t HighByte(int value)
{
    return static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Modifier usages form one unbroken range from left control to right GUI, so one comparison tells
// EncodeKeyAction whether a lone key belongs in the modifier byte.
bool IsModifierCode(int code)
{
    return code >= kUsageLeftControl && code <= kUsageRightGui;
}

// Byte 1 of an advanced key's entry is its slot; a key without a slot keeps bytes 1 and 2.
bool EncodeSlot(std::uint8_t kind, const QHash<AdvancedSlotKey, int>& slots, const AssignmentValues& row,
                int keyCode, KeyAction& entry)
{
    // The kind is written before the lookup, so a missing slot still leaves the advanced kind in
    // the entry; the false result stops EncodePairKey and the mod-tap case from filling byte 2.
    entry.kind = kind;
    // The slot is found by the advanced key's id in macroValue together with this key code, packed
    // as SlotKeyOf packs them.
    const auto it = slots.constFind(SlotKeyOf(row.macroValue, keyCode));
    if (it == slots.cend())
        return false;
    entry.value1 = LowByte(*it);
    return true;
}

// Rs, Socd and Oks entries: byte 1 is the slot from the pair table, and byte 2 is the position of
// the partner key in macroValue3; with no position map the partner counts as having no position.
void EncodePairKey(std::uint8_t kind, const AssignmentValues& row, int keyCode,
                   const KeyEncodeContext& context, KeyAction& entry)
{
    if (!EncodeSlot(kind, context.pairSlots, row, keyCode, entry))
        return;
    // A partner without a position has no place to point to: the byte keeps what it held.
    const int partner = context.positions ? context.positions->PositionOf(row.macroValue3) : -1;
    if (partner >= 0)
        entry.value2 = LowByte(partner);
}

} // namespace

void EncodeKeyAction(const AssignmentValues& row, int keyCode, const KeyEncodeContext& context,
                     KeyAction& entry)
{
    using namespace key_action_kind;
    // A case may overwrite all three bytes or only some; a macro or slot lookup that fails leaves
    // the rest of entry untouched.
    switch (row.macroType) {
    case assignment_kind::kDisabled:
        // A disabled key is a plain key entry with no modifier and no usage.
        entry = {kKey, 0x00, 0x00};
        break;
    case assignment_kind::kKey:
        // A lone modifier (no second value) goes into the modifier byte as its bit, with byte 2
        // zero, the form DecodeKeyAction maps back to the modifier usage; otherwise byte 1 holds
        // macroValue2's modifier bit and byte 2 the usage.
        if (row.macroValue2 == 0 && IsModifierCode(row.macroValue))
            entry = {kKey, LowByte(ModifierBit(row.macroValue)), 0x00};
        else
            entry = {kKey, LowByte(ModifierBit(row.macroValue2)), LowByte(row.macroValue)};
        break;
    case assignment_kind::kMacro: {
        // The entry carries the macro's place in macroIds, not its id: the third macro listed gets
        // byte 1 = 2. An id not in the list writes nothing.
        const qsizetype index = context.macroIds.indexOf(row.macroValue);
        if (index >= 0)
            entry = {kMacro, LowByte(static_cast<int>(index)), 0x01};
        break;
    }
    case assignment_kind::kMouse:
        entry = MouseActionEntry(row.macroValue);
        break;
    case assignment_kind::kMedia:
        entry = {kMedia, LowByte(row.macroValue), HighByte(row.macroValue)};
        break;
    case assignment_kind::kFunction:
        entry = {kFunction, LowByte(row.macroValue), HighByte(row.macroValue)};
        break;
    case assignment_kind::kDks:
        EncodeSlot(kDks, context.dksSlots, row, keyCode, entry);
        break;
    case assignment_kind::kTgl:
        EncodeSlot(kTgl, context.tglSlots, row, keyCode, entry);
        break;
    case assignment_kind::kMt:
        // Byte 2 holds the hold time in tens of milliseconds, looked up by the advanced key's id:
        // 200 ms becomes 20, and an id with no stored time gives 0.
        if (EncodeSlot(kMt, context.pairSlots, row, keyCode, entry))
            entry.value2 = LowByte(context.modTapHoldMs.value(row.macroValue) / 10);
        break;
    case assignment_kind::kRs:
        EncodePairKey(kRs, row, keyCode, context, entry);
        break;
    case assignment_kind::kSocd:
        EncodePairKey(kSocd, row, keyCode, context, entry);
        break;
    case assignment_kind::kOks:
        EncodePairKey(kOks, row, keyCode, context, entry);
        break;
    default:
        break; // kinds the keyboard cannot hold leave the entry as it was
    }
}

DecodedKeyAction DecodeKeyAction(const KeyAction& entry, const TextLookup& text)
{
    using namespace key_action_kind;
    DecodedKeyAction out;
    // The has* flags mark which fields the decoder set, so the caller can keep the target row's
    // other values.
    auto setValue = [&out](int value) {
        out.hasValue = true;
        out.macroValue = value;
    };
    auto setValue2 = [&out](int value) {
        out.hasValue2 = true;
        out.macroValue2 = value;
    };
    auto setMouse = [&](int action) {
        setValue(action);
        out.label = text ? text(MouseActionTextId(action)) : QString();
    };

    switch (entry.kind) {
    case kKey:
        out.macroType = assignment_kind::kKey;
        // Both bytes set: byte 2 is the usage and byte 1 is kept raw as the second value. Byte 1
        // alone is read as one modifier bit, so 0x04 gives left control + 2 via countr_zero, and
        // more than one bit gives 0. Otherwise byte 2 is the usage, which is 0 for a disabled
        // entry.
        if (entry.value1 != 0 && entry.value2 != 0) {
            setValue(entry.value2);
            setValue2(entry.value1);
        } else if (entry.value1 != 0) {
            setValue(std::has_single_bit(entry.value1) ? kUsageLeftControl + std::countr_zero(entry.value1)
                                                       : 0);
        } else {
            setValue(entry.value2);
        }
        out.label = KeyName(out.macroValue);
        break;
    case kMouseButton:
        out.macroType = assignment_kind::kMouse;
        // Left button and double click share button byte 0x01 and differ only by byte 2 being
        // 0x01; an unknown button byte sets nothing but the kind.
        switch (entry.value1) {
        case 0x01:
            setMouse(entry.value2 == 0x01 ? mouse_action::kLeftDoubleClick : mouse_action::kLeftButton);
            break;
        case 0x02:
            setMouse(mouse_action::kRightButton);
            break;
        case 0x04:
            setMouse(mouse_action::kMiddleButton);
            break;
        case 0x08:
            setMouse(mouse_action::kBackButton);
            break;
        case 0x10:
            setMouse(mouse_action::kForwardButton);
            break;
        default:
            break;
        }
        break;
    case kMouseWheel:
        out.macroType = assignment_kind::kMouse;
        // Byte 2 gives the direction, 0x01 up and 0xFF down; any other value leaves only the kind
        // set.
        if (entry.value2 == 0x01)
            setMouse(mouse_action::kWheelUp);
        else if (entry.value2 == 0xFF)
            setMouse(mouse_action::kWheelDown);
        break;
    case kMedia:
        out.macroType = assignment_kind::kMedia;
        // The value joins both bytes, so 0xE9 and 0 give 233; byte 2 is also kept alone as the
        // second value.
        setValue(entry.value1 + 256 * entry.value2);
        setValue2(entry.value2);
        out.label = MediaLabel(entry.value1, entry.value2);
        break;
    case kMacro:
        out.macroType = assignment_kind::kMacro;
        // Byte 1 is a 0-based place, so the value and the label are 1-based: byte 0 gives M1.
        setValue(entry.value1 + 1);
        setValue2(entry.value2);
        out.label = QStringLiteral("M%1").arg(out.macroValue);
        break;
    case kDks:
    case kTgl:
    case kMt:
        // Advanced keys are shown by name but never imported: their settings live only in
        // the program's store.
        setValue(entry.value1 + 1);
        setValue2(entry.value2);
        // macroType stays kNone here, so only the label and the values reach the caller.
        out.label = entry.kind == kDks   ? QStringLiteral("DKS")
                    : entry.kind == kTgl ? QStringLiteral("TGL")
                                         : QStringLiteral("MT");
        break;
    case kFunction:
        out.macroType = assignment_kind::kFunction;
        setValue(entry.value1 + 256 * entry.value2);
        out.label = FunctionLabel(entry.value1, entry.value2);
        // The function the firmware keeps for Print Screen shows as the key it stands for.
        if (out.label.isEmpty() && entry.value1 == kPrintScreenFunction && entry.value2 == 0)
            out.label = KeyName(kPrintScreenUsage);
        break;
    default:
        break;
    }
    return out;
}

} // namespace kx
