// Building and reading block-transfer chunks.
#include "protocol/block_chunks.h"

#include <algorithm>

namespace kx {

void SetBlockHeader(Frame& frame, std::uint8_t chunkLength, std::uint16_t offset)
{
    frame[block::kLength] = chunkLength;
    // The offset goes low byte first: 0x0118 puts 0x18 in byte 6 and 0x01 in byte 7.
    frame[block::kOffsetLow] = static_cast<std::uint8_t>(offset & 0xFF);
    frame[block::kOffsetHigh] = static_cast<std::uint8_t>(offset >> 8);
}

Frame BuildWriteChunk(std::uint8_t commandCode, std::uint8_t lengthField, std::uint16_t offset,
                      std::span<const std::uint8_t> data)
{
    Frame frame = MakeFrame(commandCode);
    SetBlockHeader(frame, lengthField, offset);
    // Data past 56 bytes is dropped; a shorter span leaves the rest of the frame zero, as
    // MakeFrame made it.
    const std::size_t count = std::min(data.size(), block::kChunkSize);
    std::copy_n(data.begin(), count, frame.begin() + block::kWriteData);
    return frame;
}

Frame BuildReadChunk(std::uint8_t commandCode, std::uint8_t lengthField, std::uint16_t offset)
{
    // The data bytes stay zero; the header alone tells the keyboard which part of the table to
    // return.
    Frame frame = MakeFrame(commandCode);
    SetBlockHeader(frame, lengthField, offset);
    return frame;
}

void CopyReadChunk(const Frame& reply, std::span<std::uint8_t> out)
{
    // A smaller out takes only its own size from reply index 8 on, so a short last chunk never
    // reads past what it needs.
    const std::size_t count = std::min(out.size(), block::kChunkSize);
    std::copy_n(reply.begin() + block::kReadData, count, out.begin());
}

} // namespace kx
