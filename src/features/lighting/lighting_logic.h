// The lighting logic in one piece, for the wiring to own: the state shared with the page, the
// light mode and colour table operations, the live mirror, and the feature that registers them
// with the worker.
#pragma once

#include "features/core/feature.h"
#include "features/lighting/colour_table_device.h"
#include "features/lighting/light_mode_device.h"
#include "features/lighting/lighting_state.h"
#include "features/lighting/lighting_stores.h"

#include <QString>
#include <functional>
#include <memory>

namespace kx {

class Clock;
class DeviceLink;
class KeyboardModel;
class KeyPositionMap;
class LightingViews;

// What the wiring lends the logic; everything must outlive it.
struct LightingContext
{
    LightingStores store;
    DeviceLink& link;
    Clock& clock;
    // The key position map the key tables learned.
    const KeyPositionMap& positions;
    // The lighting page's keyboard picture (its model has its own lock).
    KeyboardModel& picture;
    LightingViews& views;
    // The profile of the pages' profile boxes (0: none).
    std::function<int()> pageProfile;
    // Whether the layout in use marks an RGB keyboard (stored colours are painted only there).
    std::function<bool()> rgbKeyboard;
    // The brightness slider's maximum the layout gives.
    std::function<int()> brightnessMax;
    // The shipped preset colour schemes ("profile/default_light.xml" beside the program).
    QString schemesPath;
};

class LightingLogic
{
public:
    explicit LightingLogic(const LightingContext& context);
    LightingLogic(const LightingLogic&) = delete;
    LightingLogic& operator=(const LightingLogic&) = delete;

    std::unique_ptr<Feature> MakeFeature();
    // Default light rows and the music row for a profile that has none.
    void InsertDefaultRows(int profile);

    // Sending the key colours (task 10): the stored colours to the keyboard, and on the picture
    // while the page shows the per-key mode (RGB keyboards only).
    TaskResult SendKeyColours(int profile);
    // Sending the light mode (task 9): the profile's light settings into the settings block.
    TaskResult SendLightMode(int profile);
    // Reading the keyboard: its colour table into the profile's rows.
    TaskResult ReadKeyColours(int profile);
    // The live mirror: what the LEDs show now, painted on the picture. Not in a mode with the
    // user's own colours, where the picture shows the stored ones.
    void MirrorLiveColours();
    // Paints the stored colours of a profile on the picture, on RGB keyboards only.
    void PaintStoredColours(int profile);

    LightingContext context;
    LightingState state;
    ColourTableDevice colours;
    LightModeDevice mode;

private:
    int ProfileOf(const TaskArgs& args) const;
    friend class LightingFeature;
};

} // namespace kx
