// Precision records, switch kinds and gauge travel of the models.
#include "features/performance/perf_precision.h"

namespace kx {

namespace {

constexpr int kModelUltra = 101;
constexpr int kModelCore = 102;
constexpr int kModelVx28 = 103;
constexpr int kModelFour = 4;

// Slot 1 is the scale and slots 4 and 5 the slider range: fine gives 1 .. 220 steps at scale 1,
// coarse 1 .. 110 at scale 2, both reaching 2.20mm.
constexpr PrecisionRecord kFinePrecision = {1, 1, 1, 10, 1, 220, 50};
constexpr PrecisionRecord kCoarsePrecision = {2, 2, 1, 5, 1, 110, 25};
constexpr PrecisionRecord kModelFourPrecision = {4, 2, 2, 5, 1, 110, 25};

// Per switch type 0 .. 4; any other type uses the first entry.
constexpr int kTravelLengths[] = {330, 330, 330, 330, 330};
constexpr int kDefaultDeadzones[] = {12, 12, 12, 12, 12};

int TableEntry(const int (&table)[5], int switchType)
{
    // A negative type or one of 5 and above reads entry 0.
    return switchType >= 0 && switchType < 5 ? table[switchType] : table[0];
}

} // namespace

PrecisionRecord PrecisionForModel(int modelId)
{
    // Ultra and Vx28 share the fine record; Core and any unknown id take the coarse one.
    switch (modelId) {
    case kModelUltra:
    case kModelVx28:
        return kFinePrecision;
    case kModelFour:
        return kModelFourPrecision;
    default:
        return kCoarsePrecision;
    }
}

int PrecisionScale(const PrecisionRecord& record)
{
    // A scale of 0 or below is taken as 1, so labels and rescaling never multiply or divide by
    // zero.
    return record[precision_slot::kScale] > 0 ? record[precision_slot::kScale] : 1;
}

QString MillimetreText(int value, int scale)
{
    // Value times scale is hundredths of a millimetre: 5 steps at scale 2 give "0.10mm".
    return QString::asprintf("%0.2fmm", value * scale / 100.0);
}

int RescaledPosition(int position, int oldScale, int newScale)
{
    if (oldScale <= 0 || newScale <= 0)
        return position;
    // Integer division truncates: position 5 at scale 1 (0.05mm) becomes 2 at scale 2 (0.04mm).
    return position * oldScale / newScale;
}

GaugeTravel GaugeTravelForModel(int modelId)
{
    switch (modelId) {
    case kModelUltra:
        return {2, 330};
    case kModelVx28:
        return {0, 340};
    default:
        return {0, 400};
    }
}

GaugeTravel GaugeTravelForSwitchType(int switchType)
{
    // The kind is the given type even when it lies outside 0 .. 4, while the length then falls
    // back to entry 0.
    return {switchType, TableEntry(kTravelLengths, switchType)};
}

int DefaultDeadzoneForSwitchType(int switchType)
{
    return TableEntry(kDefaultDeadzones, switchType);
}

} // namespace kx
