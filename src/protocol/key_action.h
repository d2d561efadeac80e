// The keyboard's 3-byte per-key entry and the assignment kinds the program stores for a key.
#pragma once

#include <cstdint>

namespace kx {

// One entry of the keyboard's key tables: an action kind and two value bytes.
struct KeyAction
{
    std::uint8_t kind = 0;
    std::uint8_t value1 = 0;
    std::uint8_t value2 = 0;
    bool operator==(const KeyAction&) const = default;
};

inline constexpr int kKeyActionSize = 3;

// Action kinds as the keyboard knows them (byte 0 of an entry).
namespace key_action_kind {
inline constexpr std::uint8_t kKey = 0x10;
inline constexpr std::uint8_t kMouseButton = 0x20;
inline constexpr std::uint8_t kMouseWheel = 0x21;
inline constexpr std::uint8_t kMedia = 0x30;
inline constexpr std::uint8_t kMacro = 0x70;
inline constexpr std::uint8_t kDks = 0x90;
inline constexpr std::uint8_t kTgl = 0x91;
inline constexpr std::uint8_t kMt = 0x92;
inline constexpr std::uint8_t kRs = 0x93;
inline constexpr std::uint8_t kSocd = 0x94;
inline constexpr std::uint8_t kOks = 0x95;
inline constexpr std::uint8_t kExtendedKey = 0xE0;
inline constexpr std::uint8_t kFunction = 0xF0;
} // namespace key_action_kind

// The firmware keeps the Print Screen key (usage 0x46) as a function entry (0xF0 0x53) in its
// tables rather than as a plain key.
inline constexpr std::uint8_t kPrintScreenFunction = 0x53;
inline constexpr int kPrintScreenUsage = 0x46;

// The kinds of assignment stored per key ("macro_type" of an assignment row).
namespace assignment_kind {
inline constexpr int kNone = 0;
inline constexpr int kDisabled = 1;
inline constexpr int kKey = 2;
inline constexpr int kMacro = 3;
inline constexpr int kMouse = 5;
inline constexpr int kMedia = 6;
inline constexpr int kFunction = 12;
inline constexpr int kDks = 14;
inline constexpr int kMt = 15;
inline constexpr int kTgl = 16;
inline constexpr int kRs = 17;
inline constexpr int kSocd = 18;
inline constexpr int kOks = 19;
} // namespace assignment_kind

// Mouse actions ("macro_value" of a mouse assignment).
namespace mouse_action {
inline constexpr int kLeftButton = 1;
inline constexpr int kMiddleButton = 2;
inline constexpr int kRightButton = 3;
inline constexpr int kLeftDoubleClick = 4;
inline constexpr int kWheelUp = 5;
inline constexpr int kWheelDown = 6;
inline constexpr int kForwardButton = 7;
inline constexpr int kBackButton = 8;
} // namespace mouse_action

} // namespace kx
