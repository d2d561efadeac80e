// Reading the keyboard's live travel and layer reports.
#include "protocol/live_report_codec.h"

#include "protocol/frame.h"

#include <algorithm>
#include <bit>

namespace kx {

namespace {

using namespace live_report;

// The high byte comes first: bytes 0x01, 0x2C give 256 + 44 = 300. The caller keeps at + 1 inside
// the report.
int BigEndian(std::span<const std::uint8_t> report, std::size_t at)
{
    return 256 * report[at] + report[at + 1];
}

// Counts decimal digits. A value of 0 counts as one digit, so a zero part still takes a place.
int DecimalWidth(int value)
{
    int width = 1;
    while (value >= 10) {
        value /= 10;
        ++width;
    }
    return width;
}

} // namespace

int TravelReportKey(std::uint8_t kind, std::uint8_t modifiers, std::uint8_t keyCode)
{
    if (kind == kKindKey) {
        // One set modifier bit maps to 0xE0 plus its bit index; no bits or several bits fall back
        // to the key-code byte.
        if (std::popcount(modifiers) == 1)
            return 0xE0 + std::countr_zero(modifiers);
        return keyCode;
    }
    if (kind == kKindFn && modifiers == 0xFF)
        return kFnKey;
    return 0;
}

int CalibrationDigits(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    int value = a;
    for (int part : {static_cast<int>(b), static_cast<int>(c)}) {
        // Each later part shifts the value left by its own width: 12, 0, 5 gives 120, then 1205.
        for (int i = 0; i < DecimalWidth(part); ++i)
            value *= 10;
        value += part;
    }
    return value;
}

std::optional<TravelReport> ParseTravelReport(std::span<const std::uint8_t> report)
{
    if (report.size() < kTravelReportSize || report[0] != frame::kLiveTravelReport)
        return std::nullopt;
    TravelReport out;
    out.keyCode = TravelReportKey(report[kKey], report[kKey + 1], report[kKey + 2]);
    // A scale of 105 leaves 100; a raw travel of 50 then gives 50 * 40 / 100 = 20. Any travel past
    // the scale is capped at 40.
    const int scale = BigEndian(report, kScale) - kScaleOffset;
    if (out.keyCode == 0 || scale <= 0)
        return std::nullopt;
    out.travel = std::min(kFullTravel, BigEndian(report, kTravel) * kFullTravel / scale);
    out.calibrationStatus = report[kCalibrationStatus];
    out.digits = CalibrationDigits(report[kDigits], report[kDigits + 1], report[kDigits + 2]);
    // The bounds are not checked against each other, so a lower bound above the upper one gives a
    // negative span.
    out.boundSpan = BigEndian(report, kUpperBound) - BigEndian(report, kLowerBound);
    return out;
}

std::optional<LayerReport> ParseLayerReport(std::span<const std::uint8_t> report)
{
    // The report must reach kBank, so 3 bytes is the shortest report accepted.
    if (report.size() <= kBank || report[0] != frame::kLayerReport)
        return std::nullopt;
    return LayerReport{report[kLayer], report[kBank]};
}

} // namespace kx
