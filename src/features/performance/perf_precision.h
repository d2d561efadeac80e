// What one step of a model's switch means: the precision record, millimetre labels and the
// travel the gauge shows for a model or a switch type.
#pragma once

#include "keyboard/keyboard_model.h"

#include <QString>

namespace kx {

namespace precision_slot {
inline constexpr int kScale = 1;           // hundredths of a millimetre per step
inline constexpr int kSliderMinimum = 4;   // of the three sensitivity sliders
inline constexpr int kSliderMaximum = 5;
} // namespace precision_slot

PrecisionRecord PrecisionForModel(int modelId);
int PrecisionScale(const PrecisionRecord& record);

// "0.10mm": a value in steps of the scale.
QString MillimetreText(int value, int scale);

// A slider position kept at the same millimetres when the scale changes.
int RescaledPosition(int position, int oldScale, int newScale);

// The travel the gauge shows: a switch kind and its length in hundredths of a millimetre.
struct GaugeTravel
{
    int kind = 0;
    int length = 0;
};
// The model's own switch, used when the page loads.
GaugeTravel GaugeTravelForModel(int modelId);
// The travel of a switch type the user chose.
GaugeTravel GaugeTravelForSwitchType(int switchType);
// The dead zone a switch type starts with when dead zones are switched on.
int DefaultDeadzoneForSwitchType(int switchType);

} // namespace kx
