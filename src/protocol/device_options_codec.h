// The device options in the keyboard's 32-byte settings block (read with 0x05, written back with
// 0x06): report and tick rate, dead-zone flag, key locks, and the flags byte (tachyon mode,
// bottom rapid trigger, actuation check, performance page shown, debounce level). The other
// bytes of the block, the light settings among them, go back exactly as they were read.
#pragma once

#include "protocol/frame.h"

#include <cstddef>
#include <cstdint>

namespace kx {

namespace settings_block {
inline constexpr std::uint8_t kBlockSize = 32;
inline constexpr std::size_t kFirstByte = 9; // the block in a write frame: bytes 9 .. 40
// Option bytes of the write frame.
inline constexpr std::size_t kRates = 13;    // bits 0-3 report rate, 4-7 tick rate
inline constexpr std::size_t kDeadZone = 14; // the dead-zone flag
inline constexpr std::size_t kLocks = 15;    // bit 0 Windows key, 1 Alt+Tab, 2 Alt+F4
inline constexpr std::size_t kFlags = 16;
// Bits of the flags byte.
inline constexpr std::uint8_t kFlagTachyon = 0x01;
inline constexpr std::uint8_t kFlagBottomRapidTrigger = 0x02;
inline constexpr std::uint8_t kFlagActuationCheck = 0x04;
inline constexpr std::uint8_t kFlagPerformancePage = 0x08;
inline constexpr int kDebounceShift = 5;
} // namespace settings_block

// The options as stored; ranges as the option boxes offer them.
struct DeviceOptions
{
    int reportRate = 1;    // 1 .. 4
    int tickRate = 0;      // 0 .. 2
    int debounceLevel = 0; // 0 .. 2
    bool tachyonMode = false;
    bool deadZone = false;
    bool bottomRapidTrigger = false;
    bool lockWindowsKey = false;
    bool lockAltTab = false;
    bool lockAltF4 = false;
    bool actuationCheck = false;
    bool performancePageShown = false;
    bool calibrating = false;
};

// The settings-block read request (byte 5 = 32).
Frame SettingsBlockReadRequest();

// The start of every settings-block write: the read reply with reply byte n at frame byte n + 1,
// so the block stands at bytes 9 .. 40 as read, then the host marker and the write command. The
// device options and the light settings each change only their own bytes of it.
Frame SettingsBlockWriteBase(const Frame& readReply);

// The write frame built from the read reply: reply byte n at frame byte n + 1, host marker and
// write command, then the option bytes. A rate or level outside its range is held at the
// nearest end, so it never spills into a neighbouring field.
Frame SettingsBlockWriteFrame(const Frame& readReply, const DeviceOptions& options);

// The flags byte alone (while calibrating the check and page bits are both set).
std::uint8_t DeviceOptionFlags(const DeviceOptions& options);

} // namespace kx
