// Moving device tables: the begin/end bracket and the block-transfer payload (chunk length,
// 16-bit offset, up to 56 data bytes) shared by every table the keyboard keeps.
#pragma once

#include "device/frame.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kx {

class DeviceLink;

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

// What a chunk loop does when one chunk is not acknowledged.
enum class OnChunkFailure
{
    Stop,
    Continue,
};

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

// Command 0x01 and 0x02 with an empty payload, sent with ExchangeFrame.
bool SendBeginFrame(DeviceLink& link);
bool SendEndFrame(DeviceLink& link);

// Sends table in 56-byte chunks with ExchangeFrame at offsets baseOffset, +56, ...; byte 5
// carries each chunk's real length. True when every chunk was acknowledged.
bool WriteTableChunks(DeviceLink& link, std::uint8_t commandCode, std::span<const std::uint8_t> table,
                      std::uint16_t baseOffset = 0, OnChunkFailure onFailure = OnChunkFailure::Stop);

// Reads table in 56-byte chunks with QueryFrame; a chunk that is not answered stays as it was
// (callers pass a zeroed table). True when every chunk was accepted.
bool ReadTableChunks(DeviceLink& link, std::uint8_t commandCode, std::span<std::uint8_t> table,
                     std::uint16_t baseOffset = 0, OnChunkFailure onFailure = OnChunkFailure::Stop);

// A whole table between a begin and an end frame. The end frame is sent even after a failed
// chunk so the keyboard leaves its transfer state.
bool WriteTable(DeviceLink& link, std::uint8_t commandCode, std::span<const std::uint8_t> table,
                std::uint16_t baseOffset = 0);
bool ReadTable(DeviceLink& link, std::uint8_t commandCode, std::span<std::uint8_t> table,
               std::uint16_t baseOffset = 0);

} // namespace kx
