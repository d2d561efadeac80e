// The key chooser's model: the keys it offers on a full-size ANSI keyboard, and what a pick yields.
#pragma once

#include "keyboard/key_item.h"

#include <QString>
#include <vector>

namespace kx {

// The chooser's entry that disables a key (assigned as "disabled" when picked without modifiers).
inline constexpr int kDisableKeyCode = 3;

// Modifiers the chooser toggles before a key is picked, as bits of the HID modifier byte. Only
// the left-hand ones: any mix of them (at most 0x0F) can never be mistaken for a modifier usage
// 0xE0 .. 0xE7 when it is stored as a key combination's modifier value.
enum ChooserModifier : int
{
    kChooserCtrl = 0x01,
    kChooserShift = 0x02,
    kChooserAlt = 0x04,
    kChooserWin = 0x08,
};
inline constexpr int kChooserModifierMask = 0x0F;

// One key of the chooser's picture; rectangles in quarter key units (a 1u key is 4 x 4).
struct ChooserKey
{
    int keyCode = 0;
    KeyRect rect;
};

// What picking a key gives the custom-key page.
struct KeyChoice
{
    int keyCode = 0;
    int modifierValue = 0; // 0, one modifier usage (0xE0 ..), or several modifier bits
    int thirdValue = 0;
    QString label;
    bool operator==(const KeyChoice&) const = default;
};

// The keys of the chooser: a full-size ANSI board with its function row, navigation block,
// arrows and keypad, in rows from the top.
const std::vector<ChooserKey>& ChooserKeys();
// The extent of the chooser's picture in quarter key units.
KeyRect ChooserExtent();

// The legend the chooser draws on a key: its key name, or for keys without one (keypad 0 and
// decimal, right Windows) a name of the chooser's own; empty for the disable entry.
QString ChooserLegend(int keyCode);

// The pick of a key with the toggled modifiers. One modifier is given as its usage (left Control
// 0xE0 ...), several as their bits; a modifier key's own bit is not repeated. The label joins the
// modifier names and the key's legend with "+".
KeyChoice ComposeKeyChoice(int keyCode, int modifiers);

} // namespace kx
