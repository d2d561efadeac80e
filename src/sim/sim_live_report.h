// The reports the keyboard sends unasked: live key travel (0xA0) and layer changes (0xA1).
#pragma once

#include "sim/sim_key_table.h"
#include "sim/sim_protocol.h"

#include <cstdint>

namespace kx::sim {

// Travel report byte places.
inline constexpr std::size_t kTravelKey = 1;   // 3 bytes: the key's layer-0 action
inline constexpr std::size_t kTravelDepth = 6; // big-endian
inline constexpr std::size_t kTravelCalibrated = 10;
inline constexpr std::size_t kTravelDigits = 11;     // 3 bytes: the sensor reading in decimal parts
inline constexpr std::size_t kTravelScale = 14;      // big-endian
inline constexpr std::size_t kTravelLowerBound = 16; // big-endian
inline constexpr std::size_t kTravelUpperBound = 18; // big-endian
// Layer report byte places.
inline constexpr std::size_t kLayerNumber = 1;
inline constexpr std::size_t kLayerBank = 2;

// Travel is reported on a scale where the bottom of the key is 256; the scale field carries
// that plus 5, which the host takes off again.
inline constexpr int kTravelBottom = 256;
inline constexpr int kTravelScaleValue = kTravelBottom + 5;

struct TravelSample
{
    KeyAction key{};
    int depth = 0; // 0 .. kTravelBottom
    bool calibrated = false;
    int sensor = 0;     // raw sensor reading, 0 .. 9999
    int lowerBound = 0; // sensor at rest
    int upperBound = 0; // deepest sensor reading seen while calibrating
};

InputReport MakeTravelReport(const TravelSample& sample);
InputReport MakeLayerReport(int layer, int bank);

} // namespace kx::sim
