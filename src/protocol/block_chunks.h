// Block-transfer chunks: the payload every keyboard table moves in (chunk length, 16-bit offset,
// up to 56 data bytes), built and read back as plain bytes.
#pragma once

#include "protocol/frame.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kx {

namespace block {
inline constexpr std::size_t kLength = 5;    // data bytes in this chunk
inline constexpr std::size_t kOffsetLow = 6; // offset into the device table
inline constexpr std::size_t kOffsetHigh = 7;
inline constexpr std::size_t kWriteData = 9;                // 9..64 in a write frame
inline constexpr std::size_t kReadData = frame::kReplyData; // 8..63 in a reply
inline constexpr std::size_t kChunkSize = 56;
static_assert(kWriteData + kChunkSize == kFrameSize);
static_assert(kReadData + kChunkSize == kReplySize);
} // namespace block

// Chunks needed for a table of the given size (a partial last chunk counts).
inline constexpr std::size_t ChunkCount(std::size_t tableSize)
{
    return (tableSize + block::kChunkSize - 1) / block::kChunkSize;
}

// Writes the block header: chunk length in byte 5, the offset in bytes 6 (low) and 7 (high).
void SetBlockHeader(Frame& frame, std::uint8_t chunkLength, std::uint16_t offset);

// A write chunk: header plus up to 56 data bytes at frame bytes 9..64. lengthField is what
// byte 5 says; some tables announce fewer bytes than they carry.
Frame BuildWriteChunk(std::uint8_t commandCode, std::uint8_t lengthField, std::uint16_t offset,
                      std::span<const std::uint8_t> data);

// A read request: header only, data bytes 0.
Frame BuildReadChunk(std::uint8_t commandCode, std::uint8_t lengthField, std::uint16_t offset);

// Copies the data of a read reply (indexes 8..63) into out, at most 56 bytes.
void CopyReadChunk(const Frame& reply, std::span<std::uint8_t> out);

} // namespace kx
