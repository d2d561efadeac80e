// The simulated keyboard's view of the report frames: byte places, command codes and reply layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kx::sim {

// A host frame as it arrives on the vendor interface: report id, then 64 bytes.
inline constexpr std::size_t kHostFrameSize = 65;
// An input report as the host reads it (report id removed).
inline constexpr std::size_t kReportSize = 64;

using HostFrame = std::array<std::uint8_t, kHostFrameSize>;
using InputReport = std::array<std::uint8_t, kReportSize>;

// Host frame byte places.
inline constexpr std::size_t kFrameMarker = 1; // 0x55
inline constexpr std::size_t kFrameCommand = 2;
inline constexpr std::size_t kFrameChecksum = 4;
inline constexpr std::size_t kFramePayload = 5; // first payload byte, summed by the checksum
inline constexpr std::size_t kFrameChunkLength = 5;
inline constexpr std::size_t kFrameOffsetLow = 6;
inline constexpr std::size_t kFrameOffsetHigh = 7;
inline constexpr std::size_t kFrameChunkData = 9; // data of a block write
inline constexpr std::size_t kFrameBlockData = 9; // the settings block in a 0x06 frame

inline constexpr std::uint8_t kHostMarker = 0x55;

// Reply places (as the host reads them).
inline constexpr std::size_t kReplyAck = 0;
inline constexpr std::size_t kReplyCommand = 1;
inline constexpr std::size_t kReplyEcho = 4; // copies of host bytes 5 .. 8
inline constexpr std::size_t kReplyEchoLength = 4;
inline constexpr std::size_t kReplyData = 8;
inline constexpr std::size_t kReplyDataLength = kReportSize - kReplyData; // 56

inline constexpr std::uint8_t kAck = 0xAA;

// A block transfer moves at most this many bytes per frame.
inline constexpr std::size_t kChunkMax = 56;

// The commands the firmware understands.
enum class Command : std::uint8_t
{
    Begin = 0x01,
    End = 0x02,
    Version = 0x03,
    ReadSettings = 0x05,
    WriteSettings = 0x06,
    ReadDefaultKeys = 0x07,
    ReadAssignments = 0x08,
    WriteAssignments = 0x09,
    ReadColours = 0x0A,
    WriteColours = 0x0B,
    WriteMacros = 0x0D,
    ReadPerformance = 0xA0,
    WritePerformance = 0xA1,
    WriteDks = 0xA3,
    WritePairs = 0xA5,
    WriteToggles = 0xA7,
    CalibrationOn = 0xA8,
    CalibrationOff = 0xA9,
    MusicFrame = 0xDD,
    ReadLiveColours = 0xDE,
    FactoryReset = 0xEE,
};

// First bytes of the reports the keyboard sends unasked.
inline constexpr std::uint8_t kTravelReport = 0xA0;
inline constexpr std::uint8_t kLayerReport = 0xA1;

// Low 8 bits of the sum of frame bytes 5 .. 64: what the host writes into byte 4. A frame sent
// as 64 bytes arrives with byte 64 = 0, so both of the host's sums agree with this one.
inline std::uint8_t FrameChecksum(const HostFrame& frame)
{
    unsigned sum = 0;
    for (std::size_t i = kFramePayload; i < kHostFrameSize; ++i)
        sum += frame[i];
    return static_cast<std::uint8_t>(sum & 0xFF);
}

inline std::size_t FrameChunkLength(const HostFrame& frame)
{
    return frame[kFrameChunkLength];
}

inline std::size_t FrameOffset(const HostFrame& frame)
{
    return static_cast<std::size_t>(frame[kFrameOffsetLow]) |
           (static_cast<std::size_t>(frame[kFrameOffsetHigh]) << 8);
}

// The acknowledgement every answered frame starts with: 0xAA, the command, the echo of host
// bytes 5 .. 8; the data part is left zero.
inline InputReport MakeReply(const HostFrame& frame)
{
    InputReport reply{};
    reply[kReplyAck] = kAck;
    reply[kReplyCommand] = frame[kFrameCommand];
    for (std::size_t i = 0; i < kReplyEchoLength; ++i)
        reply[kReplyEcho + i] = frame[kFramePayload + i];
    return reply;
}

} // namespace kx::sim
