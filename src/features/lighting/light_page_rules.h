// The lighting page's rules over the store, without widgets: the mode list, choosing a mode,
// the lighting switch, the reset, changing one parameter of a mode, the colour fields, and which
// controls a mode shows. The page calls these and queues the task each returns.
#pragma once

#include "features/lighting/key_colours.h"
#include "features/lighting/lighting_tasks.h"
#include "keyboard/key_item.h"
#include "features/lighting/lighting_stores.h"

#include <QString>
#include <functional>
#include <vector>

namespace kx {

struct LightRecord;

// The direction pair a mode shows: the first of its direction bits in the order right/left,
// top/bottom, within/outside, clockwise/anticlockwise.
enum class DirectionPair
{
    None,
    RightLeft,
    TopBottom,
    WithinOutside,
    Clockwise,
};
DirectionPair DirectionPairOf(int configFunc);

struct ModeItem
{
    int textId = 0; // the language text naming the mode
    int mode = 0;
};
// Every light mode of the profile in row order, lighting off left out.
std::vector<ModeItem> ModeListOf(LightingStores store, int profile);

// A mode chosen in the list: it becomes the profile's active mode, also while lighting is off,
// so that switching lighting on shows it. Returns the light mode now in effect.
int ChooseLightMode(LightingStores store, int profile, int chosenMode);
// The tasks that carry the light mode in effect to the keyboard, in order: the per-key colours
// first for the user mode (the colour table alone leaves the keyboard on the effect it showed),
// then the mode.
std::vector<LightingTask> LightModeTasks(int modeInEffect);
// What a colour scheme chosen on the page sends: the per-key mode as LightModeTasks sends it, and
// the colours also while another mode is in effect (lighting switched off): the keyboard's colour
// table always holds the stored colours, so switching on later shows the scheme.
std::vector<LightingTask> SchemeTasks(int modeInEffect);
// The lighting switch; returns the light mode now in effect.
int SwitchLighting(LightingStores store, int profile, bool on);
// Lighting back to the start: no stored key colours, lighting on, the first effect active.
// Returns the light mode now in effect.
int ResetLighting(LightingStores store, int profile);

// Changes the row of (profile, mode) and writes it back; false (nothing written) when the row
// cannot be read.
bool ChangeLightRow(LightingStores store, int profile, int mode, const std::function<void(LightRecord&)>& change);

// A colour field's text as a component: its integer held at 0 .. 255; changed says the field
// must be rewritten.
struct ColourField
{
    int value = 0;
    bool changed = false;
};
ColourField ClampColourField(const QString& text);

// Every key of the picture with its colour, uncoloured ones too: what saving the colours stores.
std::vector<KeyColour> ColoursOfKeys(const std::vector<KeyColorState>& keys);

} // namespace kx
