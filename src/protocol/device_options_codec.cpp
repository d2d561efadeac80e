// The device-option bytes of the settings-block write frame.
#include "protocol/device_options_codec.h"

#include <algorithm>

namespace kx {

namespace {

using namespace settings_block;

constexpr int kMinReportRate = 1;
constexpr int kMaxReportRate = 4;
constexpr int kMaxTickRate = 2;
constexpr int kMaxDebounceLevel = 2;

} // namespace

Frame SettingsBlockReadRequest()
{
    Frame frame = MakeFrame(command::kReadSettings);
    // Byte 5 asks for the whole 32-byte block.
    frame[frame::kPayload] = kBlockSize;
    return frame;
}

std::uint8_t DeviceOptionFlags(const DeviceOptions& o)
{
    std::uint8_t flags = 0;
    if (o.tachyonMode)
        flags |= kFlagTachyon;
    if (o.bottomRapidTrigger)
        flags |= kFlagBottomRapidTrigger;
    if (o.actuationCheck)
        flags |= kFlagActuationCheck;
    // Calibrating sets both the check and page bits whatever the two stored flags say; otherwise
    // the page bit follows performancePageShown.
    if (o.calibrating)
        flags |= kFlagActuationCheck | kFlagPerformancePage;
    else if (o.performancePageShown)
        flags |= kFlagPerformancePage;
    // Debounce occupies bits 5 and up: level 2 gives 0x40, and a level outside 0 to 2 is held at
    // the nearest end.
    flags |= static_cast<std::uint8_t>(std::clamp(o.debounceLevel, 0, kMaxDebounceLevel) << kDebounceShift);
    return flags;
}

Frame SettingsBlockWriteBase(const Frame& readReply)
{
    Frame frame{};
    // The reply lacks the report id, so each byte moves up one: reply byte 8, the block's first,
    // lands at frame byte 9, and frame byte 0 stays 0.
    for (std::size_t n = 0; n + 1 < kFrameSize; ++n)
        frame[n + 1] = readReply[n];
    // Marker and command must be written after the copy, which put the reply's own marker and
    // command at bytes 1 and 2.
    frame[frame::kMarker] = frame::kHostMarker;
    frame[frame::kCommand] = command::kWriteSettings;
    return frame;
}

Frame SettingsBlockWriteFrame(const Frame& readReply, const DeviceOptions& o)
{
    Frame frame = SettingsBlockWriteBase(readReply);

    const int reportRate = std::clamp(o.reportRate, kMinReportRate, kMaxReportRate);
    const int tickRate = std::clamp(o.tickRate, 0, kMaxTickRate);
    // Report rate 3 with tick rate 2 gives 0x23; holding the tick rate at 2 keeps it out of bits
    // beyond 4 to 7.
    frame[kRates] = static_cast<std::uint8_t>(reportRate | (tickRate << 4));
    frame[kDeadZone] = o.deadZone ? 1 : 0;
    // Each lock is its own bit, so all three together give 0x07.
    frame[kLocks] = static_cast<std::uint8_t>((o.lockWindowsKey ? 0x01 : 0) | (o.lockAltTab ? 0x02 : 0) |
                                              (o.lockAltF4 ? 0x04 : 0));
    frame[kFlags] = DeviceOptionFlags(o);
    return frame;
}

} // namespace kx
