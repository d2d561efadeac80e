// Encoding an assignment into the keyboard's 3-byte key entry, and decoding an entry back.
#pragma once

#include "protocol/key_action.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

namespace kx {

class KeyPositionMap;

// The values of one assignment row that the key entry carries.
struct AssignmentValues
{
    int macroType = assignment_kind::kNone;
    int macroValue = 0;
    int macroValue2 = 0;
    int macroValue3 = 0;
};

// An advanced key's slot belongs to the advanced key on that key: the same key may hold different
// advanced keys on different layers, and then each needs its own slot.
using AdvancedSlotKey = quint64;
inline AdvancedSlotKey SlotKeyOf(int macroId, int keyCode)
{
    return (static_cast<quint64>(static_cast<quint32>(macroId)) << 32) | static_cast<quint32>(keyCode);
}

// What the encoder needs besides the row: where macros and advanced keys sit on the keyboard.
struct KeyEncodeContext
{
    // Ids of all macros in the order the store lists them; a key refers to a macro by its place.
    QList<int> macroIds;
    // Slots given to advanced keys by the last send of the advanced-key tables.
    QHash<AdvancedSlotKey, int> dksSlots;
    QHash<AdvancedSlotKey, int> tglSlots;
    QHash<AdvancedSlotKey, int> pairSlots;
    // Hold time of each mod-tap advanced key in milliseconds, by its id.
    QHash<int, int> modTapHoldMs;
    // Positions of partner keys of pair-key advanced keys.
    const KeyPositionMap* positions = nullptr;
};

// Writes the entry of one assignment into entry. Whatever a rule does not set keeps what the
// entry held (the factory entry on the standard layer, zero elsewhere).
void EncodeKeyAction(const AssignmentValues& row, int keyCode, const KeyEncodeContext& context,
                     KeyAction& entry);

// A decoded entry. macroType stays 0 for entries that are not imported (unknown kinds, and
// advanced keys, which live in the program's store only). Fields whose has* flag is false are
// left as the target row had them.
struct DecodedKeyAction
{
    int macroType = assignment_kind::kNone;
    bool hasValue = false;
    int macroValue = 0;
    bool hasValue2 = false;
    int macroValue2 = 0;
    QString label;
};

// Labels of mouse actions are language texts; the caller passes the lookup.
using TextLookup = std::function<QString(int textId)>;

DecodedKeyAction DecodeKeyAction(const KeyAction& entry, const TextLookup& text);

// The language text of a mouse action's name; 0 for values outside 1 .. 8.
int MouseActionTextId(int mouseAction);
// The entry bytes of a mouse action.
KeyAction MouseActionEntry(int mouseAction);
// Labels the keyboard's media and function entries carry; empty when the pair has none.
QString MediaLabel(std::uint8_t low, std::uint8_t high);
QString FunctionLabel(std::uint8_t low, std::uint8_t high);

} // namespace kx
