// Control ids of the lighting page's music controls.
#pragma once

namespace kx::music_control {
inline constexpr int kForegroundLabel = 204;
inline constexpr int kForeground = 205;
inline constexpr int kSensitivityLabel = 206;
inline constexpr int kSensitivity = 207;
inline constexpr int kBackgroundLabel = 208;
inline constexpr int kBackground = 209;
inline constexpr int kBackgroundBrightnessLabel = 210;
inline constexpr int kBackgroundBrightness = 211;
inline constexpr int kStatus = 212; // what the capture says when it cannot hear the PC
} // namespace kx::music_control
