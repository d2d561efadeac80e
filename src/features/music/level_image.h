// The music picture: a 256-slot level spectrum and the 64 x 256 image of packed colours drawn
// from it (row 0 at the top, index row * 256 + column).
#pragma once

#include <array>
#include <cstdint>

namespace kx::music {

inline constexpr int kSlots = 256;
inline constexpr int kImageRows = 64;
inline constexpr int kImageColumns = 256;
inline constexpr int kImagePixels = kImageRows * kImageColumns;

using LevelImage = std::array<std::uint32_t, kImagePixels>;
using Spectrum = std::array<float, kSlots>;

constexpr int PixelIndex(int row, int column)
{
    return row * kImageColumns + column;
}

} // namespace kx::music
