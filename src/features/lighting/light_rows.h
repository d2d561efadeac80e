// The light modes of a profile (t_light_data): the rows a profile starts with, what each mode
// offers the user (its parameter bits), and the light mode in effect.
#pragma once

#include "protocol/light_settings_codec.h"
#include "store/records.h"
#include "features/lighting/lighting_stores.h"

namespace kx {


// The parameters a light mode has: each bit shows its controls on the lighting page.
namespace light_func {
inline constexpr int kBrightness = 0x001;
inline constexpr int kSpeed = 0x002;
inline constexpr int kRightLeft = 0x004;    // direction 1 right, 0 left
inline constexpr int kTopBottom = 0x008;    // direction 1 top, 0 bottom
inline constexpr int kColour = 0x010;       // colour wheel, colour buttons, R/G/B fields
inline constexpr int kColourful = 0x020;    // the multicolour check box
inline constexpr int kWithinOutside = 0x040; // direction 1 within, 0 outside
inline constexpr int kClockwise = 0x080;    // direction 1 clockwise, 0 anticlockwise
inline constexpr int kUserColours = 0x100;  // per-key colours painted by the user
inline constexpr int kMusic = 0x200;        // lighting that follows the music
} // namespace light_func

// Values every default row starts with.
namespace light_default {
inline constexpr int kBrightness = 100;
inline constexpr int kSpeed = 4;
inline constexpr int kDirection = 0;
inline constexpr int kColourful = 1;
inline constexpr int kColour = 255; // red
inline constexpr int kActiveMode = 1;
} // namespace light_default

// The music row and the light rows of a profile that has none (each checked on its own), the
// first light mode made active. Nothing changes for a profile that has its rows.
void InsertLightDefaults(LightingStores store, int profile);

// The light mode in effect: the active row's mode while lighting is switched on, off otherwise.
int CurrentLightMode(LightingStores store, int profile);
// Whether the profile's lighting switch is on.
bool LightingEnabled(LightingStores store, int profile);

// What a row sends; a missing row (found false) sends all zero parameters.
LightSettings LightSettingsOf(int mode, const LightRecord& row, bool found);

} // namespace kx
