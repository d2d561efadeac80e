// Control ids, menu commands and notification codes of the custom-key page and the five profile
// boxes the pages share.
#pragma once

#include <array>

namespace kx {

namespace custom_key_id {
inline constexpr int kKeyboard = 80;      // the keyboard picture
inline constexpr int kProfileBox = 85;    // the page's profile box
inline constexpr int kMoreProfile = 86;   // opens the profile menu of box 85
inline constexpr int kPresetBox = 88;     // whole-layer key presets
inline constexpr int kResetKey = 89;      // reset the selected key
inline constexpr int kResetAll = 90;      // reset every key of the layer
inline constexpr int kLayerSelector = 93; // standard, FN1, FN2
inline constexpr int kCategoryTabs = 95;  // keyboard, media, extra keys, ...
inline constexpr int kKeyChooser = 96;    // the keyboard category's chooser
inline constexpr int kValueList = 97;     // the other categories' value list
} // namespace custom_key_id

// The profile boxes of the custom-key, advanced-key, lighting, macro and performance pages.
namespace profile_box_id {
inline constexpr int kCustomKeys = 85;
inline constexpr int kAdvancedKeys = 105;
inline constexpr int kLighting = 139;
inline constexpr int kMacros = 218;
inline constexpr int kPerformance = 275;
inline constexpr std::array<int, 5> kAll = {kCustomKeys, kAdvancedKeys, kLighting, kMacros, kPerformance};
} // namespace profile_box_id

// Commands of the profile menu each page's more-profile button opens.
namespace profile_command {
inline constexpr int kNew = 101;
inline constexpr int kDelete = 102;
inline constexpr int kRename = 103;
} // namespace profile_command

// Notification codes beyond the widget layer's own.
inline constexpr int kNotifyEditEnd = 29;     // the edit field of a profile box was left
inline constexpr int kNotifyValueDrop = 2026; // a dragged value was dropped on a key

} // namespace kx
