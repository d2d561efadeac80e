// The music row of a profile (t_musiclayer_data) as the music controls show it: the effects, the
// sensitivity and the background brightness, the effects each keyboard is offered, and what the
// Visualizer takes from them.
#pragma once

#include <vector>

namespace kx {

class MusicLayerStore;
class Visualizer;
struct MusicLayerRecord;

enum class MusicControl
{
    Foreground,           // foremode
    Sensitivity,          // fore_amplitude, level 0 .. 5
    Background,           // backmode
    BackgroundBrightness, // backb_right, level 0 .. 5
};

struct MusicSettings
{
    int foreground = 1;
    int sensitivity = 3;
    int background = 0;
    int backgroundLevel = 5;
};

// One entry of an effect list: the effect type and the language text that names it.
struct EffectItem
{
    int type;
    int textId;
};

// The foreground effects a keyboard is offered: eleven on RGB keyboards, white alone otherwise.
std::vector<EffectItem> ForegroundEffects(bool rgbKeyboard);
// The background effects: none first, then the foreground's eleven (RGB keyboards only; the
// others have no background controls).
std::vector<EffectItem> BackgroundEffects();

// The row's values for the controls; the levels are held at 0 .. 5 (the row a profile starts
// with stores 20 for the background brightness, which shows as the brightest level).
MusicSettings MusicSettingsOf(const MusicLayerRecord& row);
// Gain, effect types and background brightness for the Visualizer.
void ApplyMusicSettings(const MusicSettings& settings, Visualizer& visualizer);
// The one setting a control changed, on the Visualizer.
void ApplyMusicSetting(MusicControl control, int value, Visualizer& visualizer);
// Reads the profile's music row, changes the control's column and writes the row back; false
// when there is no row or the write fails.
bool StoreMusicSetting(MusicLayerStore& musicLayers, int profile, MusicControl control, int value);

} // namespace kx
