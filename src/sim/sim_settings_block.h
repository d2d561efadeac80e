// The keyboard's 32-byte settings block: device options at offsets 4 .. 7, light at 8 .. 16.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kx::sim {

inline constexpr std::size_t kSettingsBlockSize = 32;
using SettingsBlock = std::array<std::uint8_t, kSettingsBlockSize>;

// Device options.
inline constexpr std::size_t kSettingsRates = 4; // bits 0-3 report rate, 4-7 tick rate
inline constexpr std::size_t kSettingsDeadZone = 5;
inline constexpr std::size_t kSettingsLocks = 6; // Windows key, Alt+Tab, Alt+F4
inline constexpr std::size_t kSettingsFlags = 7; // tachyon, bottom RT, check, page, debounce
// Light.
inline constexpr std::size_t kSettingsLightMode = 8; // 255 off, 128 music, 0 per-key colours
inline constexpr std::size_t kSettingsBrightness = 9;
inline constexpr std::size_t kSettingsSpeed = 10;
inline constexpr std::size_t kSettingsDirection = 11;
inline constexpr std::size_t kSettingsColourful = 12;
inline constexpr std::size_t kSettingsColourIndex = 13;
inline constexpr std::size_t kSettingsRed = 14;
inline constexpr std::size_t kSettingsGreen = 15;
inline constexpr std::size_t kSettingsBlue = 16;
// Bytes the firmware keeps for itself: filled with a fixed signature so that a host that
// writes the block back without reading it first is seen at once.
inline constexpr std::size_t kSettingsSignature = 28;
inline constexpr std::size_t kSettingsSignatureLength = 4;

// Bits of the flags byte.
inline constexpr std::uint8_t kFlagActuationCheck = 0x04;
inline constexpr std::uint8_t kFlagPerformancePage = 0x08;

inline constexpr std::uint8_t kLightModeUser = 0;
inline constexpr std::uint8_t kLightModeMusic = 128;
inline constexpr std::uint8_t kLightModeOff = 255;

// The block of a keyboard fresh from the factory.
SettingsBlock FactorySettingsBlock();

// True while the host's performance page is shown: the keyboard then sends live travel.
inline bool PerformancePageShown(const SettingsBlock& block)
{
    return (block[kSettingsFlags] & kFlagPerformancePage) != 0;
}

} // namespace kx::sim
