// Control ids and notification codes of the custom-key page (the profile bar's are beside it).
#pragma once

#include "gui/profile_bar/profile_bar_ids.h"

namespace kx {

namespace custom_key_id {
inline constexpr int kKeyboard = 80;      // the keyboard picture
inline constexpr int kProfileBox = 85;    // the page's profile box
inline constexpr int kMoreProfile = 86;   // opens the profile menu of box 85
inline constexpr int kPresetBox = 88;     // whole-layer key presets
inline constexpr int kResetKey = 89;      // reset the selected key
inline constexpr int kResetAll = 90;      // reset every key of the layer
inline constexpr int kImportProfile = 91; // a profile file becomes a new profile
inline constexpr int kExportProfile = 92; // the selected profile to a profile file
inline constexpr int kLayerSelector = 93; // standard, FN1, FN2
inline constexpr int kCategoryTabs = 95;  // keyboard, media, extra keys, ...
inline constexpr int kKeyChooser = 96;    // the keyboard category's chooser
inline constexpr int kValueList = 97;     // the other categories' value list
} // namespace custom_key_id

// Notification codes beyond the widget layer's own.
inline constexpr int kNotifyValueDrop = 2026; // a dragged value was dropped on a key

} // namespace kx
