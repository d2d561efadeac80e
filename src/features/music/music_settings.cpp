// The music row and the music controls' values.
#include "features/music/music_settings.h"

#include "features/music/visualizer.h"
#include "store/music_layer_store.h"
#include "store/records.h"
#include "texts/text_ids.h"

#include <algorithm>

namespace kx {

using namespace music;

namespace {

// Types 1 to 11, each with its name text. This one list serves the RGB foreground and, after
// "none", the background.
constexpr EffectItem kForegroundEffects[] = {
    {1, text_id::kMusicEffectLevelMeter},     {2, text_id::kMusicEffectRainbowBands},
    {3, text_id::kMusicEffectReverseRainbow}, {4, text_id::kMusicEffectColourWheel},
    {5, text_id::kMusicEffectColourCycle},    {6, text_id::kMusicEffectWhite},
    {7, text_id::kMusicEffectRed},            {8, text_id::kMusicEffectOrange},
    {9, text_id::kMusicEffectYellow},         {10, text_id::kMusicEffectGreen},
    {11, text_id::kMusicEffectBlue},
};
constexpr EffectItem kWhiteOnly{6, text_id::kMusicEffectWhite};
constexpr EffectItem kNoBackground{0, text_id::kMusicEffectNone};

// Levels are clamped to 0 .. kMaxLevel, so a stored 20 comes out as kMaxLevel and a negative value
// as 0.
int Level(int value)
{
    return std::clamp(value, 0, kMaxLevel);
}

} // namespace

std::vector<EffectItem> ForegroundEffects(bool rgbKeyboard)
{
    // Keyboards without RGB are offered the single white entry.
    if (!rgbKeyboard)
        return {kWhiteOnly};
    return {std::begin(kForegroundEffects), std::end(kForegroundEffects)};
}

std::vector<EffectItem> BackgroundEffects()
{
    // Type 0 ("none") comes first, followed by the same eleven effects in the same order.
    std::vector<EffectItem> items{kNoBackground};
    items.insert(items.end(), std::begin(kForegroundEffects), std::end(kForegroundEffects));
    return items;
}

MusicSettings MusicSettingsOf(const MusicLayerRecord& row)
{
    // Only the two levels are clamped; the effect types pass through as stored. The order follows
    // MusicSettings' fields.
    return {row.foremode, Level(row.foreAmplitude), row.backmode, Level(row.backbRight)};
}

void ApplyMusicSettings(const MusicSettings& settings, Visualizer& visualizer)
{
    // Every field goes through ApplyMusicSetting, so loading a row and changing one control take
    // the same path.
    ApplyMusicSetting(MusicControl::Foreground, settings.foreground, visualizer);
    ApplyMusicSetting(MusicControl::Sensitivity, settings.sensitivity, visualizer);
    ApplyMusicSetting(MusicControl::Background, settings.background, visualizer);
    ApplyMusicSetting(MusicControl::BackgroundBrightness, settings.backgroundLevel, visualizer);
}

void ApplyMusicSetting(MusicControl control, int value, Visualizer& visualizer)
{
    switch (control) {
    case MusicControl::Foreground:
        visualizer.SetForegroundType(value);
        break;
    case MusicControl::Sensitivity:
        // The sensitivity level becomes a gain through GainOfLevel; it is not clamped here.
        visualizer.SetGain(GainOfLevel(value));
        break;
    case MusicControl::Background:
        visualizer.SetBackgroundType(value);
        break;
    case MusicControl::BackgroundBrightness:
        // The brightness level is clamped, then scaled into the Visualizer's brightness units.
        visualizer.SetBackgroundBrightness(Level(value) * kBrightnessPerLevel);
        break;
    }
}

bool StoreMusicSetting(MusicLayerStore& musicLayers, int profile, MusicControl control, int value)
{
    MusicLayerRecord row;
    // The row is read first so the other columns keep their values. With no profile or no row,
    // nothing is written.
    if (profile <= 0 || !musicLayers.GetMusicLayer(profile, row))
        return false;
    switch (control) {
    case MusicControl::Foreground:
        row.foremode = value;
        break;
    case MusicControl::Sensitivity:
        // Levels are clamped before storing, while effect types are stored as given.
        row.foreAmplitude = Level(value);
        break;
    case MusicControl::Background:
        row.backmode = value;
        break;
    case MusicControl::BackgroundBrightness:
        row.backbRight = Level(value);
        break;
    }
    // The result is whatever the update reports.
    return musicLayers.UpdateMusicLayer(profile, row);
}

} // namespace kx
