// The keyboard's performance table: banks of 128 positions x 8 bytes.
#pragma once

#include "sim/sim_key_layout.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kx::sim {

inline constexpr int kPerformanceBanks = 4;
inline constexpr int kPerformancePositions = 128;
inline constexpr std::size_t kPerformanceEntrySize = 8;
inline constexpr std::size_t kPerformanceBankSize = kPerformancePositions * kPerformanceEntrySize;
inline constexpr std::size_t kPerformanceTableSize = kPerformanceBanks * kPerformanceBankSize;
static_assert(kPerformanceBankSize == 1024);

// Entry byte places.
inline constexpr std::size_t kPerfSwitchType = 0; // 0xA0 | switch type
inline constexpr std::size_t kPerfMode = 1;
inline constexpr std::size_t kPerfActuation = 2; // value - 1, 9 bits over bytes 2-3
inline constexpr std::size_t kPerfPress = 4;     // value - 1, 9 bits; byte 5 bits 1-5 top dead zone
inline constexpr std::size_t kPerfRelease = 6;   // value - 1, 9 bits; byte 7 bits 1-5 bottom dead zone

// Factory values of every key, in the units the host stores.
inline constexpr int kFactoryActuation = 75;
inline constexpr int kFactorySensitivity = 5;

inline constexpr std::size_t PerformanceOffset(int bank, int position)
{
    return static_cast<std::size_t>(bank) * kPerformanceBankSize +
           static_cast<std::size_t>(position) * kPerformanceEntrySize;
}

// Every bank alike: each key of the layout below position 128 with the model's switch type,
// rapid trigger off, the factory actuation and sensitivities, no dead zones.
std::vector<std::uint8_t> BuildFactoryPerformanceTable(const SimKeyLayout& layout, std::uint8_t switchType);

} // namespace kx::sim
