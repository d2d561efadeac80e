// Whole-layer key presets: the codes of the preset box and the key remapping of each preset.
#pragma once

#include <QString>
#include <array>

namespace kx {

namespace key_preset {
inline constexpr int kNone = 0; // what a store holds before any preset was chosen
inline constexpr int kDefault = 202;
inline constexpr int kMacModifiers = 203;
inline constexpr int kDefaultAlias = 204; // an older code of the default layout
inline constexpr int kDvorak = 205;
inline constexpr int kColemak = 206;
inline constexpr int kWorkman = 207;
} // namespace key_preset

// One item of the preset box: its text (language text id) and its code as item data.
struct KeyPresetItem
{
    int textId = 0;
    int code = 0;
};

inline constexpr int kKeyPresetItemCount = 5;
const std::array<KeyPresetItem, kKeyPresetItemCount>& KeyPresetItems();

// Whether a code names a preset (202 .. 207). Any other stored code means no preset is in force.
bool IsKeyPreset(int code);
// The preset box item that shows a code; -1 when none does.
int KeyPresetItemIndex(int code);

// What a preset makes of a key: the key code it sends and the label shown on it.
struct PresetKey
{
    int keyCode = 0;
    QString label;
};

// The preset's key for a physical key code. Codes a preset does not name keep their own code;
// the label is the key name of the new code unless the preset names its own (Mac modifiers).
PresetKey PresetTransform(int preset, int keyCode);

} // namespace kx
