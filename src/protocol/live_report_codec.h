// The reports the keyboard sends unasked while the performance page is open: live key travel
// (0xA0: key, travel, calibration values) and layer changes (0xA1: layer and performance bank).
// Report bytes are indexed from the first byte the keyboard sends (no report id).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kx {

namespace live_report {
inline constexpr std::size_t kKey = 1;     // key action: kind, modifier bits, key code
inline constexpr std::size_t kTravel = 6;  // big-endian
inline constexpr std::size_t kCalibrationStatus = 10;
inline constexpr std::size_t kDigits = 11; // three numbers written one after the other
inline constexpr std::size_t kScale = 14;  // big-endian
inline constexpr std::size_t kLowerBound = 16;
inline constexpr std::size_t kUpperBound = 18;
inline constexpr std::size_t kTravelReportSize = 20;
inline constexpr std::size_t kLayer = 1;
inline constexpr std::size_t kBank = 2;
// The travel the gauge shows at the bottom of the key.
inline constexpr int kFullTravel = 40;
// Taken off the scale before dividing.
inline constexpr int kScaleOffset = 5;
inline constexpr std::uint8_t kKindKey = 0x10;
inline constexpr std::uint8_t kKindFn = 0xF0;
inline constexpr int kFnKey = 0xFF;
} // namespace live_report

struct TravelReport
{
    int keyCode = 0;
    int travel = 0; // 0 at rest .. 40 at the bottom
    int calibrationStatus = 0;
    int digits = 0;
    int boundSpan = 0; // upper minus lower calibration bound
};

struct LayerReport
{
    int layer = 0;
    int bank = 0;
};

// The key of a report's key action; 0 when it names none.
int TravelReportKey(std::uint8_t kind, std::uint8_t modifiers, std::uint8_t keyCode);
// "1, 23, 4" -> 1234: the three numbers in decimal, one after the other.
int CalibrationDigits(std::uint8_t a, std::uint8_t b, std::uint8_t c);

// A travel report; nothing when the report is too short, not a travel report, names no key,
// or carries a travel scale of 5 or less (which leaves nothing to divide by).
std::optional<TravelReport> ParseTravelReport(std::span<const std::uint8_t> report);
// A layer report; nothing when it is not one.
std::optional<LayerReport> ParseLayerReport(std::span<const std::uint8_t> report);

} // namespace kx
