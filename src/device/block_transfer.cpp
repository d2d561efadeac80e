// Begin/end bracket and the chunked table transfers built on ExchangeFrame and QueryFrame.
#include "device/block_transfer.h"

#include "device/device_link.h"

#include <algorithm>

namespace kx {

void SetBlockHeader(Frame& frame, std::uint8_t chunkLength, std::uint16_t offset)
{
    frame[block::kLength] = chunkLength;
    frame[block::kOffsetLow] = static_cast<std::uint8_t>(offset & 0xFF);
    frame[block::kOffsetHigh] = static_cast<std::uint8_t>(offset >> 8);
}

Frame BuildWriteChunk(std::uint8_t commandCode, std::uint8_t lengthField, std::uint16_t offset,
                      std::span<const std::uint8_t> data)
{
    Frame frame = MakeFrame(commandCode);
    SetBlockHeader(frame, lengthField, offset);
    const std::size_t count = std::min(data.size(), block::kChunkSize);
    std::copy_n(data.begin(), count, frame.begin() + block::kWriteData);
    return frame;
}

Frame BuildReadChunk(std::uint8_t commandCode, std::uint8_t lengthField, std::uint16_t offset)
{
    Frame frame = MakeFrame(commandCode);
    SetBlockHeader(frame, lengthField, offset);
    return frame;
}

void CopyReadChunk(const Frame& reply, std::span<std::uint8_t> out)
{
    const std::size_t count = std::min(out.size(), block::kChunkSize);
    std::copy_n(reply.begin() + block::kReadData, count, out.begin());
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

bool WriteTableChunks(DeviceLink& link, std::uint8_t commandCode, std::span<const std::uint8_t> table,
                      std::uint16_t baseOffset, OnChunkFailure onFailure)
{
    bool allSent = true;
    for (std::size_t start = 0; start < table.size(); start += block::kChunkSize) {
        const std::size_t length = std::min(block::kChunkSize, table.size() - start);
        Frame frame =
            BuildWriteChunk(commandCode, static_cast<std::uint8_t>(length),
                            static_cast<std::uint16_t>(baseOffset + start), table.subspan(start, length));
        if (!link.ExchangeFrame(frame)) {
            allSent = false;
            if (onFailure == OnChunkFailure::Stop) {
                break;
            }
        }
    }
    return allSent;
}

bool ReadTableChunks(DeviceLink& link, std::uint8_t commandCode, std::span<std::uint8_t> table,
                     std::uint16_t baseOffset, OnChunkFailure onFailure)
{
    bool allRead = true;
    for (std::size_t start = 0; start < table.size(); start += block::kChunkSize) {
        const std::size_t length = std::min(block::kChunkSize, table.size() - start);
        Frame frame = BuildReadChunk(commandCode, static_cast<std::uint8_t>(length),
                                     static_cast<std::uint16_t>(baseOffset + start));
        if (link.QueryFrame(frame)) {
            CopyReadChunk(frame, table.subspan(start, length));
        } else {
            allRead = false;
            if (onFailure == OnChunkFailure::Stop) {
                break;
            }
        }
    }
    return allRead;
}

bool WriteTable(DeviceLink& link, std::uint8_t commandCode, std::span<const std::uint8_t> table,
                std::uint16_t baseOffset)
{
    const bool begun = SendBeginFrame(link);
    const bool sent = WriteTableChunks(link, commandCode, table, baseOffset);
    const bool ended = SendEndFrame(link);
    return begun && sent && ended;
}

bool ReadTable(DeviceLink& link, std::uint8_t commandCode, std::span<std::uint8_t> table,
               std::uint16_t baseOffset)
{
    const bool begun = SendBeginFrame(link);
    const bool read = ReadTableChunks(link, commandCode, table, baseOffset);
    const bool ended = SendEndFrame(link);
    return begun && read && ended;
}

} // namespace kx
