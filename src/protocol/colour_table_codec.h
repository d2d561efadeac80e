// The keyboard's colour table: 128 key positions x (red, green, blue), 384 bytes, moved in seven
// chunks (56 bytes each, 48 in the last) with 0x0A (read), 0x0B (write) and 0xDE (read what the
// LEDs show now). Colours travel packed: red in bits 0-7, green in 8-15, blue in 16-23.
#pragma once

#include "protocol/frame.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kx {

namespace colour_table {
inline constexpr int kPositions = 128;
inline constexpr std::size_t kEntrySize = 3; // red, green, blue
inline constexpr std::size_t kTableSize = kPositions * kEntrySize;
static_assert(kTableSize == 384);
inline constexpr int kChunks = 7;
inline constexpr std::size_t kChunkBytes = 56;
inline constexpr std::size_t kLastChunkBytes = 48;
static_assert((kChunks - 1) * kChunkBytes + kLastChunkBytes == kTableSize);
} // namespace colour_table

// A colour's three components, each 0 .. 255.
struct Rgb
{
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

// Components held at 0 .. 255.
Rgb ClampedRgb(const Rgb& colour);
// Packed from clamped components.
std::uint32_t PackRgb(const Rgb& colour);
// The components of a packed colour; bits above 23 are not part of a colour and are ignored.
Rgb UnpackRgb(std::uint32_t packed);
// A stored colour (any int) as a packed colour of 24 bits.
std::uint32_t PackedColourOf(int stored);

class ColourTable
{
public:
    // The colour of a position; black past the table.
    std::uint32_t ColourAt(int position) const;
    // False (and nothing changes) for a position outside 0 .. 127.
    bool SetColour(int position, std::uint32_t packed);

    std::array<std::uint8_t, colour_table::kTableSize>& Bytes() { return m_bytes; }
    const std::array<std::uint8_t, colour_table::kTableSize>& Bytes() const { return m_bytes; }

private:
    std::array<std::uint8_t, colour_table::kTableSize> m_bytes{};
};

// The request for chunk k (0 .. 6) of a colour command: byte 5 the chunk length (48 for the last),
// bytes 6-7 its offset 56 k, byte 8 zero; a write (0x0B) carries the chunk's table bytes at 9 ..,
// zero-filled after the last chunk's 48.
Frame ColourChunkFrame(std::uint8_t commandCode, int chunk, const ColourTable* table = nullptr);
// Takes the chunk's data from an accepted read reply (reply index 8 onwards) into the table.
void TakeColourChunk(const Frame& reply, int chunk, ColourTable& table);

} // namespace kx
