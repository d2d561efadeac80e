// Moving whole keyboard tables over the link: the begin/end bracket and the chunk loops, each
// reporting which chunks did not go through.
#pragma once

#include "protocol/block_chunks.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kx {

class DeviceLink;

// What became of a table transfer. A chunk that fails does not stop the transfer: the keyboard
// gets every other chunk and the end frame, and the caller learns which chunks were lost.
struct TransferResult
{
    bool begun = true;             // the begin frame was acknowledged (true when none was sent)
    bool ended = true;             // the end frame was acknowledged (true when none was sent)
    std::vector<int> failedChunks; // chunk indexes, in the order they were sent

    bool Ok() const { return begun && ended && failedChunks.empty(); }
    explicit operator bool() const { return Ok(); }
    // Folds another transfer of the same operation into this one.
    void Add(const TransferResult& other);
};

// How the chunk loop ends a table whose size is a whole number of chunks.
enum class FinalChunk
{
    // No extra frame (key, colour, performance and advanced-key tables).
    OnlyWhenPartial,
    // One more frame announcing 0 bytes at the table's end (the macro table).
    AlwaysSent,
};

// The begin (0x01) and end (0x02) frames of a table transfer, empty payload, sent with
// ExchangeFrame.
bool SendBeginFrame(DeviceLink& link);
bool SendEndFrame(DeviceLink& link);

// Sends table in 56-byte chunks with ExchangeFrame at offsets baseOffset, +56, ...; byte 5
// carries each chunk's real length.
TransferResult WriteTableChunks(DeviceLink& link, std::uint8_t commandCode,
                                std::span<const std::uint8_t> table, std::uint16_t baseOffset = 0,
                                FinalChunk final = FinalChunk::OnlyWhenPartial);

// Reads table in 56-byte chunks with QueryFrame; a chunk that is not answered stays as it was
// (callers pass a zeroed table).
TransferResult ReadTableChunks(DeviceLink& link, std::uint8_t commandCode, std::span<std::uint8_t> table,
                               std::uint16_t baseOffset = 0);

// A whole table between a begin and an end frame. The end frame is sent even after a failed
// chunk so the keyboard leaves its transfer state.
TransferResult WriteTable(DeviceLink& link, std::uint8_t commandCode, std::span<const std::uint8_t> table,
                          std::uint16_t baseOffset = 0, FinalChunk final = FinalChunk::OnlyWhenPartial);
TransferResult ReadTable(DeviceLink& link, std::uint8_t commandCode, std::span<std::uint8_t> table,
                         std::uint16_t baseOffset = 0);

} // namespace kx
