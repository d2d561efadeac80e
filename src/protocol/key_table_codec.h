// The keyboard's key tables: the default tables (read with 0x07) and the assignment tables (read
// with 0x08, written with 0x09). Each layer holds a 3-byte entry per key position, starts every
// 512 bytes and moves in ten 56-byte chunks, the last of which announces only 8 bytes.
#pragma once

#include "protocol/frame.h"
#include "protocol/key_action.h"

#include <array>
#include <cstdint>

namespace kx {

namespace key_table {
inline constexpr int kLayerCount = 8;
inline constexpr int kLayerStride = 512;
inline constexpr int kChunksPerLayer = 10;
inline constexpr int kLastChunkLengthField = 8;
inline constexpr int kLayerBytes = kChunksPerLayer * 56;
inline constexpr int kEntryCount = kLayerBytes / kKeyActionSize;
} // namespace key_table

// One layer of a key table as the keyboard holds it.
class KeyLayerTable
{
public:
    // The entry at a key position; a zero entry for positions past the table.
    KeyAction EntryAt(int position) const;
    void SetEntry(int position, const KeyAction& entry);
    bool IsEmpty() const;

    std::array<std::uint8_t, key_table::kLayerBytes>& Bytes() { return m_bytes; }
    const std::array<std::uint8_t, key_table::kLayerBytes>& Bytes() const { return m_bytes; }
    bool operator==(const KeyLayerTable&) const = default;

private:
    std::array<std::uint8_t, key_table::kLayerBytes> m_bytes{};
};

// The read request for one chunk of a layer: the factory table (0x07) or the live one (0x08).
Frame KeyLayerReadRequest(std::uint8_t commandCode, int layer, int chunk);
// Takes the data of a chunk's reply into the layer.
void TakeKeyLayerReply(const Frame& reply, int chunk, KeyLayerTable& layer);
// The assignment-table write (0x09) carrying one chunk of a layer.
Frame KeyLayerWriteChunk(int layer, int chunk, const KeyLayerTable& table);

} // namespace kx
