// Begin/end bracket and the chunked table transfers built on ExchangeFrame and QueryFrame.
#include "device/block_transfer.h"

#include "device/device_link.h"

#include <algorithm>

namespace kx {

// Combines the two bracket flags with a logical AND and appends the other transfer's failed chunk
// indexes. Those indexes count within each transfer and are not renumbered.
void TransferResult::Add(const TransferResult& other)
{
    begun = begun && other.begun;
    ended = ended && other.ended;
    failedChunks.insert(failedChunks.end(), other.failedChunks.begin(), other.failedChunks.end());
}

bool SendBeginFrame(DeviceLink& link)
{
    Frame frame = MakeFrame(command::kBegin);
    return link.ExchangeFrame(frame);
}

bool SendEndFrame(DeviceLink& link)
{
    Frame frame = MakeFrame(command::kEnd);
    return link.ExchangeFrame(frame);
}

TransferResult WriteTableChunks(DeviceLink& link, std::uint8_t commandCode,
                                std::span<const std::uint8_t> table, std::uint16_t baseOffset,
                                FinalChunk final)
{
    TransferResult result;
    std::size_t chunks = ChunkCount(table.size());
    // A table that exactly fills its last chunk gets one more pass. Its start equals table.size(),
    // so it carries length 0 at the offset just past the table. Example: with 56-byte chunks, a
    // 112-byte table also sends an empty chunk at base + 112.
    if (final == FinalChunk::AlwaysSent && table.size() % block::kChunkSize == 0)
        ++chunks;
    for (std::size_t i = 0; i < chunks; ++i) {
        const std::size_t start = i * block::kChunkSize;
        // The last chunk is cut to what remains of the table, and that real length goes into the
        // frame.
        const std::size_t length = std::min(block::kChunkSize, table.size() - start);
        Frame frame =
            BuildWriteChunk(commandCode, static_cast<std::uint8_t>(length),
                            static_cast<std::uint16_t>(baseOffset + start), table.subspan(start, length));
        // A refused chunk is recorded, and the loop goes on with the next one.
        if (!link.ExchangeFrame(frame))
            result.failedChunks.push_back(static_cast<int>(i));
    }
    return result;
}

TransferResult ReadTableChunks(DeviceLink& link, std::uint8_t commandCode, std::span<std::uint8_t> table,
                               std::uint16_t baseOffset)
{
    TransferResult result;
    for (std::size_t i = 0; i < ChunkCount(table.size()); ++i) {
        const std::size_t start = i * block::kChunkSize;
        const std::size_t length = std::min(block::kChunkSize, table.size() - start);
        Frame frame = BuildReadChunk(commandCode, static_cast<std::uint8_t>(length),
                                     static_cast<std::uint16_t>(baseOffset + start));
        // Only an answered chunk is copied; otherwise those table bytes stay as the caller passed
        // them.
        if (link.QueryFrame(frame))
            CopyReadChunk(frame, table.subspan(start, length));
        else
            result.failedChunks.push_back(static_cast<int>(i));
    }
    return result;
}

TransferResult WriteTable(DeviceLink& link, std::uint8_t commandCode, std::span<const std::uint8_t> table,
                          std::uint16_t baseOffset, FinalChunk final)
{
    // The begin result is kept but does not stop the chunks. The end frame is sent whatever
    // happened before it.
    const bool begun = SendBeginFrame(link);
    TransferResult result = WriteTableChunks(link, commandCode, table, baseOffset, final);
    result.begun = begun;
    result.ended = SendEndFrame(link);
    return result;
}

TransferResult ReadTable(DeviceLink& link, std::uint8_t commandCode, std::span<std::uint8_t> table,
                         std::uint16_t baseOffset)
{
    const bool begun = SendBeginFrame(link);
    TransferResult result = ReadTableChunks(link, commandCode, table, baseOffset);
    result.begun = begun;
    result.ended = SendEndFrame(link);
    return result;
}

} // namespace kx
