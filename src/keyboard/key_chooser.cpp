// The key chooser's keys and the pick rule.
#include "keyboard/key_chooser.h"

#include "keyboard/key_name.h"
#include "keyboard/modifier_bit.h"

#include <algorithm>
#include <initializer_list>

namespace kx {
namespace {

constexpr int kUnit = 4; // quarter units per key width

// A key of a row: its code, width in quarter units and the free space before it.
struct RowKey
{
    int code;
    int width = kUnit;
    int gapBefore = 0;
    int height = kUnit;
};

// Rows of the full-size ANSI board; the function row stands a half unit above the others.
std::vector<ChooserKey> BuildChooserKeys()
{
    // clang-format off: one line per block of keys reads like the board
    const std::initializer_list<RowKey> rows[] = {
        {{0x29},
         {0x3A, kUnit, kUnit},
         {0x3B},
         {0x3C},
         {0x3D},
         {0x3E, kUnit, 2},
         {0x3F},
         {0x40},
         {0x41},
         {0x42, kUnit, 2},
         {0x43},
         {0x44},
         {0x45},
         {0x46, kUnit, 1},
         {0x47},
         {0x48}},
        {{0x35},           {0x1E}, {0x1F}, {0x20},           {0x21}, {0x22}, {0x23},
         {0x24},           {0x25}, {0x26}, {0x27},           {0x2D}, {0x2E}, {0x2A, 8},
         {0x49, kUnit, 1}, {0x4A}, {0x4B}, {0x53, kUnit, 1}, {0x54}, {0x55}, {0x56}},
        {{0x2B, 6},        {0x14}, {0x1A}, {0x08},           {0x15}, {0x17}, {0x1C},
         {0x18},           {0x0C}, {0x12}, {0x13},           {0x2F}, {0x30}, {0x31, 6},
         {0x4C, kUnit, 1}, {0x4D}, {0x4E}, {0x5F, kUnit, 1}, {0x60}, {0x61}, {0x57, kUnit, 0, 2 * kUnit}},
        {{0x39, 7},
         {0x04},
         {0x16},
         {0x07},
         {0x09},
         {0x0A},
         {0x0B},
         {0x0D},
         {0x0E},
         {0x0F},
         {0x33},
         {0x34},
         {0x28, 9},
         {0x5C, kUnit, 1 + 3 * kUnit + 1},
         {0x5D},
         {0x5E}},
        {{0xE1, 9},
         {0x1D},
         {0x1B},
         {0x06},
         {0x19},
         {0x05},
         {0x11},
         {0x10},
         {0x36},
         {0x37},
         {0x38},
         {0xE5, 11},
         {0x52, kUnit, 1 + kUnit},
         {0x59, kUnit, kUnit + 1},
         {0x5A},
         {0x5B},
         {0x58, kUnit, 0, 2 * kUnit}},
        {{0xE0, 5},
         {0xE3, 5},
         {0xE2, 5},
         {0x2C, 25},
         {0xE6, 5},
         {0xE7, 5},
         {0x65, 5},
         {0xE4, 5},
         {0x50, kUnit, 1},
         {0x51},
         {0x4F},
         {0x62, 2 * kUnit, 1},
         {0x63}},
    };
    // clang-format on
    std::vector<ChooserKey> keys;
    int top = 0;
    for (const std::initializer_list<RowKey>& row : rows) {
        int left = 0;
        for (const RowKey& key : row) {
            left += key.gapBefore;
            keys.push_back({key.code, {left, top, left + key.width, top + key.height}});
            left += key.width;
        }
        top += top == 0 ? kUnit + 2 : kUnit;
    }
    return keys;
}

struct ModifierName
{
    int bit;
    const char* name;
};

constexpr ModifierName kModifierNames[] = {
    {kChooserCtrl, "Ctrl"}, {kChooserShift, "Shift"}, {kChooserAlt, "Alt"}, {kChooserWin, "Win"}};

bool IsModifierUsage(int code)
{
    return code >= kUsageLeftControl && code <= kUsageRightGui;
}

} // namespace

const std::vector<ChooserKey>& ChooserKeys()
{
    static const std::vector<ChooserKey> keys = BuildChooserKeys();
    return keys;
}

KeyRect ChooserExtent()
{
    KeyRect extent;
    for (const ChooserKey& key : ChooserKeys()) {
        extent.right = std::max(extent.right, key.rect.right);
        extent.bottom = std::max(extent.bottom, key.rect.bottom);
    }
    return extent;
}

QString ChooserLegend(int keyCode)
{
    switch (keyCode) {
    case 0x62:
        return QStringLiteral("Num 0");
    case 0x63:
        return QStringLiteral("Num .");
    case kUsageRightGui:
        return QStringLiteral("Win");
    default:
        return KeyName(keyCode);
    }
}

KeyChoice ComposeKeyChoice(int keyCode, int modifiers)
{
    int bits = modifiers & kChooserModifierMask;
    if (IsModifierUsage(keyCode)) {
        bits &= ~ModifierBit(keyCode);
    }
    KeyChoice choice;
    choice.keyCode = keyCode;
    QString label;
    int count = 0;
    int single = 0;
    for (const ModifierName& modifier : kModifierNames) {
        if (bits & modifier.bit) {
            label += QString::fromLatin1(modifier.name) + QLatin1Char('+');
            ++count;
            single = modifier.bit;
        }
    }
    if (count == 1) {
        // A lone modifier is given by its usage (Ctrl+C is key 0x06 with modifier 0xE0); the
        // key action encoder turns either form into the modifier byte.
        int bitIndex = 0;
        while ((1 << bitIndex) != single) {
            ++bitIndex;
        }
        choice.modifierValue = kUsageLeftControl + bitIndex;
    } else {
        choice.modifierValue = bits;
    }
    choice.label = label + ChooserLegend(keyCode);
    return choice;
}

} // namespace kx
