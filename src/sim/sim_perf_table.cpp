// The keyboard's performance table: banks of 128 positions x 8 bytes.
#include "sim/sim_perf_table.h"

namespace kx::sim {

namespace {

void PutNineBits(std::uint8_t* at, int value)
{
    // Value 75 is stored as 74, giving bytes 0x4A and 0x00.
    const int stored = value - 1;
    at[0] = static_cast<std::uint8_t>(stored & 0xFF);
    // Writing the whole second byte also clears the dead-zone bits that share it, which is why
    // factory entries have no dead zones.
    at[1] = static_cast<std::uint8_t>((stored >> 8) & 0x01);
}

} // namespace

std::vector<std::uint8_t> BuildFactoryPerformanceTable(const SimKeyLayout& layout, std::uint8_t switchType)
{
    // Positions the layout does not use stay all zero.
    std::vector<std::uint8_t> table(kPerformanceTableSize, 0);
    for (int bank = 0; bank < kPerformanceBanks; ++bank) {
        for (const SimKey& key : layout.keys) {
            // A position outside 0 .. 127 would run past its bank's 1024 bytes, so it is skipped.
            if (key.position < 0 || key.position >= kPerformancePositions)
                continue;
            std::uint8_t* entry = table.data() + PerformanceOffset(bank, key.position);
            // Only the low five bits of the switch type fit beside the 0xA0 mark; switch type 2
            // gives 0xA2.
            entry[kPerfSwitchType] = static_cast<std::uint8_t>(0xA0 | (switchType & 0x1F));
            entry[kPerfMode] = 0;
            PutNineBits(entry + kPerfActuation, kFactoryActuation);
            PutNineBits(entry + kPerfPress, kFactorySensitivity);
            PutNineBits(entry + kPerfRelease, kFactorySensitivity);
        }
    }
    return table;
}

} // namespace kx::sim
