// Key-table layers to frames and back.
#include "protocol/key_table_codec.h"

#include "protocol/block_chunks.h"

#include <algorithm>
#include <span>

namespace kx {

namespace {

// The last chunk announces only the 8 bytes left of the layer's 512; the 48 it carries beyond
// them are not taken by the keyboard.
static_assert(key_table::kLayerBytes - block::kChunkSize + key_table::kLastChunkLengthField ==
              key_table::kLayerStride);

std::uint8_t ChunkLengthField(int chunk)
{
    return static_cast<std::uint8_t>(
        chunk == key_table::kChunksPerLayer - 1 ? key_table::kLastChunkLengthField : block::kChunkSize);
}

std::uint16_t ChunkOffset(int layer, int chunk)
{
    return static_cast<std::uint16_t>(key_table::kLayerStride * layer + block::kChunkSize * chunk);
}

bool ValidChunk(int chunk)
{
    return chunk >= 0 && chunk < key_table::kChunksPerLayer;
}

} // namespace

KeyAction KeyLayerTable::EntryAt(int position) const
{
    if (position < 0 || position >= key_table::kEntryCount)
        return {};
    const std::uint8_t* e = m_bytes.data() + kKeyActionSize * position;
    return {e[0], e[1], e[2]};
}

void KeyLayerTable::SetEntry(int position, const KeyAction& entry)
{
    if (position < 0 || position >= key_table::kEntryCount)
        return;
    std::uint8_t* e = m_bytes.data() + kKeyActionSize * position;
    e[0] = entry.kind, e[1] = entry.value1, e[2] = entry.value2;
}

bool KeyLayerTable::IsEmpty() const
{
    return std::all_of(m_bytes.begin(), m_bytes.end(), [](std::uint8_t b) { return b == 0; });
}

Frame KeyLayerReadRequest(std::uint8_t commandCode, int layer, int chunk)
{
    return BuildReadChunk(commandCode, ChunkLengthField(chunk), ChunkOffset(layer, chunk));
}

void TakeKeyLayerReply(const Frame& reply, int chunk, KeyLayerTable& layer)
{
    // Every chunk brings 56 bytes, the last one too, whatever its length field said.
    if (!ValidChunk(chunk))
        return;
    CopyReadChunk(
        reply, std::span<std::uint8_t>(layer.Bytes().data() + block::kChunkSize * chunk, block::kChunkSize));
}

Frame KeyLayerWriteChunk(int layer, int chunk, const KeyLayerTable& table)
{
    if (!ValidChunk(chunk))
        return MakeFrame(command::kWriteAssignments);
    return BuildWriteChunk(
        command::kWriteAssignments, ChunkLengthField(chunk), ChunkOffset(layer, chunk),
        std::span<const std::uint8_t>(table.Bytes().data() + block::kChunkSize * chunk, block::kChunkSize));
}

} // namespace kx
