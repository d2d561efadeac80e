// Control ids, menu commands and notification codes of the five profile boxes the pages share.
#pragma once

#include <array>

namespace kx {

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
inline constexpr int kAppRules = 104;
} // namespace profile_command

// The edit field of a profile box was left.
inline constexpr int kNotifyEditEnd = 29;

} // namespace kx
