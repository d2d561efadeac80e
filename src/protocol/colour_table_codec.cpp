// The colour table and its chunks.
#include "protocol/colour_table_codec.h"

#include "protocol/block_chunks.h"

#include <algorithm>
#include <span>

namespace kx {

namespace {

using namespace colour_table;

constexpr int kMaxComponent = 255;

std::size_t ChunkStart(int chunk)
{
    return static_cast<std::size_t>(chunk) * kChunkBytes;
}

std::size_t ChunkLength(int chunk)
{
    // Chunks 0 to 5 hold 56 bytes and chunk 6 holds 48, so the table totals 336 + 48 = 384 bytes.
    return chunk == kChunks - 1 ? kLastChunkBytes : kChunkBytes;
}

} // namespace

Rgb ClampedRgb(const Rgb& c)
{
    return {std::clamp(c.red, 0, kMaxComponent), std::clamp(c.green, 0, kMaxComponent),
            std::clamp(c.blue, 0, kMaxComponent)};
}

std::uint32_t PackRgb(const Rgb& colour)
{
    const Rgb c = ClampedRgb(colour);
    // Red 300, green 16, blue -5 clamp to 255, 16, 0 and pack to 0x0010FF.
    return static_cast<std::uint32_t>(c.red) | (static_cast<std::uint32_t>(c.green) << 8) |
           (static_cast<std::uint32_t>(c.blue) << 16);
}

Rgb UnpackRgb(std::uint32_t packed)
{
    return {static_cast<int>(packed & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
            static_cast<int>((packed >> 16) & 0xFF)};
}

std::uint32_t PackedColourOf(int stored)
{
    // Only the low 24 bits are kept, so a stored -1 becomes 0xFFFFFF, all three components 255.
    return static_cast<std::uint32_t>(stored) & 0xFFFFFFu;
}

std::uint32_t ColourTable::ColourAt(int position) const
{
    if (position < 0 || position >= kPositions)
        return 0;
    // Position p keeps red, green and blue at bytes 3p, 3p+1 and 3p+2; position 127 ends at byte
    // 383.
    const std::size_t at = static_cast<std::size_t>(position) * kEntrySize;
    return PackRgb({m_bytes[at], m_bytes[at + 1], m_bytes[at + 2]});
}

bool ColourTable::SetColour(int position, std::uint32_t packed)
{
    if (position < 0 || position >= kPositions)
        return false;
    const Rgb c = UnpackRgb(packed);
    const std::size_t at = static_cast<std::size_t>(position) * kEntrySize;
    m_bytes[at] = static_cast<std::uint8_t>(c.red);
    m_bytes[at + 1] = static_cast<std::uint8_t>(c.green);
    m_bytes[at + 2] = static_cast<std::uint8_t>(c.blue);
    return true;
}

Frame ColourChunkFrame(std::uint8_t commandCode, int chunk, const ColourTable* table)
{
    // An out-of-range chunk is held at the nearest end rather than refused: -1 gives chunk 0, 9
    // gives chunk 6.
    chunk = std::clamp(chunk, 0, kChunks - 1);
    const auto length = static_cast<std::uint8_t>(ChunkLength(chunk));
    const auto offset = static_cast<std::uint16_t>(ChunkStart(chunk));
    // A null table yields a read request with the header only; otherwise the chunk's table bytes
    // are carried.
    if (table == nullptr)
        return BuildReadChunk(commandCode, length, offset);
    // For chunk 6 the subspan is 48 bytes, so write frame bytes 57 to 64 stay zero.
    return BuildWriteChunk(commandCode, length, offset,
                           std::span<const std::uint8_t>(table->Bytes()).subspan(ChunkStart(chunk), length));
}

void TakeColourChunk(const Frame& reply, int chunk, ColourTable& table)
{
    // Unlike ColourChunkFrame, an out-of-range chunk is ignored here and the table stays as it
    // was.
    if (chunk < 0 || chunk >= kChunks)
        return;
    // The subspan bounds the copy to the chunk's own length, so the 48-byte last chunk cannot
    // overrun the 384-byte table.
    CopyReadChunk(reply, std::span<std::uint8_t>(table.Bytes()).subspan(ChunkStart(chunk), ChunkLength(chunk)));
}

} // namespace kx
