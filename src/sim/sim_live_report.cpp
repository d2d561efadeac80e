// The reports the keyboard sends unasked: live key travel (0xA0) and layer changes (0xA1).
#include "sim/sim_live_report.h"

#include <algorithm>

namespace kx::sim {

namespace {

void PutBigEndian(InputReport& report, std::size_t at, int value)
{
    report[at] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    report[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace

InputReport MakeTravelReport(const TravelSample& sample)
{
    InputReport report{};
    report[0] = kTravelReport;
    std::copy(sample.key.begin(), sample.key.end(), report.begin() + kTravelKey);
    PutBigEndian(report, kTravelDepth, std::clamp(sample.depth, 0, kTravelBottom));
    report[kTravelCalibrated] = sample.calibrated ? 1 : 0;
    // The reading goes out as thousands, the middle two digits and the last digit (1234 as
    // 1, 23, 4), which the host writes one after the other.
    const int sensor = std::clamp(sample.sensor, 0, 9999);
    report[kTravelDigits] = static_cast<std::uint8_t>(sensor / 1000);
    report[kTravelDigits + 1] = static_cast<std::uint8_t>((sensor / 10) % 100);
    report[kTravelDigits + 2] = static_cast<std::uint8_t>(sensor % 10);
    PutBigEndian(report, kTravelScale, kTravelScaleValue);
    PutBigEndian(report, kTravelLowerBound, sample.lowerBound);
    PutBigEndian(report, kTravelUpperBound, sample.upperBound);
    return report;
}

InputReport MakeLayerReport(int layer, int bank)
{
    InputReport report{};
    report[0] = kLayerReport;
    report[kLayerNumber] = static_cast<std::uint8_t>(layer);
    report[kLayerBank] = static_cast<std::uint8_t>(bank);
    return report;
}

} // namespace kx::sim
