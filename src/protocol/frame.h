// Layout of the 65-byte host frame and its reply: byte positions, markers and the checksum.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kx {

inline constexpr std::size_t kFrameSize = 65; // report id 0 + 64 bytes
inline constexpr std::size_t kReplySize = 64; // an input report without its report id

// A host frame on the way out, or the reply copied back into it.
using Frame = std::array<std::uint8_t, kFrameSize>;
static_assert(sizeof(Frame) == kFrameSize);

namespace frame {
// Host frame bytes.
inline constexpr std::size_t kReportId = 0;
inline constexpr std::size_t kMarker = 1;
inline constexpr std::size_t kCommand = 2;
inline constexpr std::size_t kChecksum = 4;
inline constexpr std::size_t kPayload = 5;
inline constexpr std::uint8_t kHostMarker = 0x55;

// Reply indexes (report id removed).
inline constexpr std::size_t kReplyMarker = 0;
inline constexpr std::size_t kReplyCommand = 1;
inline constexpr std::size_t kReplyEcho = 4; // 4..7 repeat host bytes 5..8
inline constexpr std::size_t kEchoLength = 4;
inline constexpr std::size_t kReplyData = 8;
inline constexpr std::uint8_t kAck = 0xAA;

// Unsolicited input reports the keyboard sends on its own.
inline constexpr std::uint8_t kLiveTravelReport = 0xA0;
inline constexpr std::uint8_t kLayerReport = 0xA1;
} // namespace frame

// Command codes sent in host frame byte 2.
namespace command {
inline constexpr std::uint8_t kBegin = 0x01;
inline constexpr std::uint8_t kEnd = 0x02;
inline constexpr std::uint8_t kVersion = 0x03;
inline constexpr std::uint8_t kReadSettings = 0x05;
inline constexpr std::uint8_t kWriteSettings = 0x06;
inline constexpr std::uint8_t kReadDefaultKeys = 0x07;
inline constexpr std::uint8_t kReadAssignments = 0x08;
inline constexpr std::uint8_t kWriteAssignments = 0x09;
inline constexpr std::uint8_t kReadColours = 0x0A;
inline constexpr std::uint8_t kWriteColours = 0x0B;
inline constexpr std::uint8_t kWriteMacros = 0x0D;
inline constexpr std::uint8_t kReadPerformance = 0xA0;
inline constexpr std::uint8_t kWritePerformance = 0xA1;
inline constexpr std::uint8_t kWriteDks = 0xA3;
inline constexpr std::uint8_t kWritePairs = 0xA5;
inline constexpr std::uint8_t kWriteToggles = 0xA7;
inline constexpr std::uint8_t kCalibrationOn = 0xA8;
inline constexpr std::uint8_t kCalibrationOff = 0xA9;
inline constexpr std::uint8_t kMusicFrame = 0xDD;
inline constexpr std::uint8_t kReadLiveColours = 0xDE;
inline constexpr std::uint8_t kFactoryReset = 0xEE;
} // namespace command

// A zero-filled host frame carrying the host marker and the command.
inline Frame MakeFrame(std::uint8_t commandCode)
{
    Frame f{};
    f[frame::kMarker] = frame::kHostMarker;
    f[frame::kCommand] = commandCode;
    return f;
}

// Low 8 bits of the sum of the payload bytes from byte 5 up to and including lastByte.
inline std::uint8_t PayloadChecksum(const Frame& f, std::size_t lastByte)
{
    unsigned sum = 0;
    for (std::size_t i = frame::kPayload; i <= lastByte && i < kFrameSize; ++i) {
        sum += f[i];
    }
    return static_cast<std::uint8_t>(sum & 0xFF);
}

} // namespace kx
