// The preset box items and the remapping tables of the Mac, Dvorak, Colemak and Workman presets.
#include "features/keys/key_presets.h"

#include "keyboard/key_name.h"
#include "texts/text_ids.h"

#include <algorithm>
#include <span>

namespace kx {

namespace {

// HID keyboard usages of the keys a preset moves, named by their US legend.
namespace usage {
constexpr int A = 0x04, B = 0x05, C = 0x06, D = 0x07, E = 0x08, F = 0x09, G = 0x0A, H = 0x0B;
constexpr int I = 0x0C, J = 0x0D, K = 0x0E, L = 0x0F, M = 0x10, N = 0x11, O = 0x12, P = 0x13;
constexpr int Q = 0x14, R = 0x15, S = 0x16, T = 0x17, U = 0x18, V = 0x19, W = 0x1A, X = 0x1B;
constexpr int Y = 0x1C, Z = 0x1D;
constexpr int kEscape = 0x29, kMinus = 0x2D, kEqual = 0x2E, kLeftBracket = 0x2F;
constexpr int kRightBracket = 0x30, kSemicolon = 0x33, kApostrophe = 0x34, kGrave = 0x35;
constexpr int kComma = 0x36, kPeriod = 0x37, kSlash = 0x38;
constexpr int kLeftAlt = 0xE2, kLeftGui = 0xE3, kRightAlt = 0xE6, kRightGui = 0xE7;
} // namespace usage

struct KeyMove
{
    int from;
    int to;
};

using namespace usage;

// US Dvorak on the US QWERTY positions, and Escape gives the grave accent.
constexpr KeyMove kDvorak[] = {
    {B, X},
    {C, J},
    {D, E},
    {E, kPeriod},
    {F, U},
    {G, I},
    {H, D},
    {I, C},
    {J, H},
    {K, T},
    {L, N},
    {N, B},
    {O, R},
    {P, L},
    {Q, kApostrophe},
    {R, P},
    {S, O},
    {T, Y},
    {U, G},
    {V, K},
    {W, kComma},
    {X, Q},
    {Y, F},
    {Z, kSemicolon},
    {kMinus, kLeftBracket},
    {kEqual, kRightBracket},
    {kLeftBracket, kSlash},
    {kRightBracket, kEqual},
    {kSemicolon, S},
    {kApostrophe, kMinus},
    {kComma, W},
    {kPeriod, V},
    {kSlash, Z},
    {kEscape, kGrave},
};

constexpr KeyMove kColemak[] = {
    {E, F}, {R, P}, {T, G}, {Y, J}, {U, L}, {I, U}, {O, Y},          {P, kSemicolon}, {S, R},
    {D, S}, {F, T}, {G, D}, {J, N}, {K, E}, {L, I}, {kSemicolon, O}, {N, K},
};

constexpr KeyMove kWorkman[] = {
    {W, D}, {E, R}, {R, W}, {T, B}, {Y, J},          {U, F}, {I, U}, {O, P}, {P, kSemicolon}, {D, H}, {F, T},
    {H, Y}, {J, N}, {K, E}, {L, O}, {kSemicolon, I}, {C, M}, {V, C}, {B, V}, {N, K},          {M, L},
};

int Moved(std::span<const KeyMove> moves, int keyCode)
{
    const auto it =
        std::find_if(moves.begin(), moves.end(), [keyCode](const KeyMove& m) { return m.from == keyCode; });
    return it == moves.end() ? keyCode : it->to;
}

// The Mac preset swaps Alt and Windows on the left and labels them as a Mac keyboard does.
PresetKey MacModifiers(int keyCode)
{
    switch (keyCode) {
    case kLeftGui:
        return {kLeftAlt, QStringLiteral("Opt")};
    case kLeftAlt:
        return {kLeftGui, QStringLiteral("Cmd")};
    case kRightAlt:
        return {kRightGui, QStringLiteral("Cmd")};
    default:
        return {keyCode, KeyName(keyCode)};
    }
}

} // namespace

const std::array<KeyPresetItem, kKeyPresetItemCount>& KeyPresetItems()
{
    static const std::array<KeyPresetItem, kKeyPresetItemCount> items = {{
        {text_id::kKeyPresetDefault, key_preset::kDefault},
        {text_id::kKeyPresetMac, key_preset::kMacModifiers},
        {text_id::kKeyPresetDvorak, key_preset::kDvorak},
        {text_id::kKeyPresetColemak, key_preset::kColemak},
        {text_id::kKeyPresetWorkman, key_preset::kWorkman},
    }};
    return items;
}

bool IsKeyPreset(int code)
{
    return code >= key_preset::kDefault && code <= key_preset::kWorkman;
}

int KeyPresetItemIndex(int code)
{
    if (code == key_preset::kDefaultAlias)
        code = key_preset::kDefault;
    const auto& items = KeyPresetItems();
    for (int i = 0; i < kKeyPresetItemCount; ++i) {
        if (items[static_cast<std::size_t>(i)].code == code)
            return i;
    }
    return -1;
}

PresetKey PresetTransform(int preset, int keyCode)
{
    int code = keyCode;
    switch (preset) {
    case key_preset::kMacModifiers:
        return MacModifiers(keyCode);
    case key_preset::kDvorak:
        code = Moved(kDvorak, keyCode);
        break;
    case key_preset::kColemak:
        code = Moved(kColemak, keyCode);
        break;
    case key_preset::kWorkman:
        code = Moved(kWorkman, keyCode);
        break;
    default:
        break; // the default layout, and codes that name no preset, keep every key
    }
    return {code, KeyName(code)};
}

} // namespace kx
