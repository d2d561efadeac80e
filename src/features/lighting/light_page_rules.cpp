// The lighting page's rules over the store.
#include "features/lighting/light_page_rules.h"

#include "features/lighting/light_rows.h"
#include "features/lighting/lighting_tasks.h"
#include "store/default_config.h"
#include "features/lighting/lighting_stores.h"

#include <algorithm>

namespace kx {

namespace {

// Upper bound of one colour component.
constexpr int kMaxComponent = 255;

// The lighting switch is the profile's enable-light config entry, stored as "1" or "0".
void StoreLightingSwitch(LightingStores store, int profile, bool on)
{
    store.config.SetConfig(profile, QString::fromLatin1(config_key::kEnableLight), QString::fromLatin1(on ? "1" : "0"));
}

} // namespace

// The order of the tests sets the priority. A value with both the right/left and the clockwise bit
// gives RightLeft.
DirectionPair DirectionPairOf(int f)
{
    if (f & light_func::kRightLeft)
        return DirectionPair::RightLeft;
    if (f & light_func::kTopBottom)
        return DirectionPair::TopBottom;
    if (f & light_func::kWithinOutside)
        return DirectionPair::WithinOutside;
    if (f & light_func::kClockwise)
        return DirectionPair::Clockwise;
    return DirectionPair::None;
}

std::vector<ModeItem> ModeListOf(LightingStores store, int profile)
{
    std::vector<LightRecord> rows;
    store.lights.ListLights(profile, rows);
    std::vector<ModeItem> items;
    for (const LightRecord& row : rows) {
        // The row's name holds its text id as digits. A name that is not a number gives text id 0.
        if (row.mode != light_mode::kOff)
            items.push_back({row.name.toInt(), row.mode});
    }
    return items;
}

int ChooseLightMode(LightingStores store, int profile, int chosenMode)
{
    // The choice is stored first, then the mode in effect is worked out again. The result can
    // differ from chosenMode, for example while lighting is off.
    store.lights.SetActiveLightMode(profile, chosenMode);
    return CurrentLightMode(store, profile);
}

int SwitchLighting(LightingStores store, int profile, bool on)
{
    StoreLightingSwitch(store, profile, on);
    return CurrentLightMode(store, profile);
}

// Three separate store writes, not one transaction: colours deleted, lighting on, default mode
// active.
int ResetLighting(LightingStores store, int profile)
{
    store.lights.DeleteUserLightColours(profile);
    StoreLightingSwitch(store, profile, true);
    store.lights.SetActiveLightMode(profile, light_default::kActiveMode);
    return CurrentLightMode(store, profile);
}

bool ChangeLightRow(LightingStores store, int profile, int mode, const std::function<void(LightRecord&)>& change)
{
    LightRecord row;
    // change runs only on a row that was read, so a missing row or a profile of 0 or less writes
    // nothing.
    if (profile <= 0 || !store.lights.GetLight(profile, mode, row))
        return false;
    change(row);
    return store.lights.UpdateLight(mode, row);
}

ColourField ClampColourField(const QString& text)
{
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok);
    // " 300" gives 255, changed. "abc" gives 0, changed. "12" gives 12, unchanged. "012" gives 12,
    // changed, because the text differs from "12".
    const int value = ok ? static_cast<int>(std::clamp<qlonglong>(number, 0, kMaxComponent)) : 0;
    return {value, text.trimmed() != QString::number(value)};
}

std::vector<KeyColour> ColoursOfKeys(const std::vector<KeyColorState>& keys)
{
    std::vector<KeyColour> colours;
    colours.reserve(keys.size());
    for (const KeyColorState& key : keys)
        colours.push_back({key.keyCode, key.color & 0xFFFFFFu});
    return colours;
}

std::vector<LightingTask> LightModeTasks(int modeInEffect)
{
    if (modeInEffect == light_mode::kUser)
        return {LightingTask::SendKeyColours, LightingTask::SendLightMode};
    return {LightingTask::SendLightMode};
}

// In the user mode the colours go first, as in LightModeTasks. For any other mode the mode goes
// first, then the colours.
std::vector<LightingTask> SchemeTasks(int modeInEffect)
{
    if (modeInEffect == light_mode::kUser)
        return LightModeTasks(modeInEffect);
    return {LightingTask::SendLightMode, LightingTask::SendKeyColours};
}

} // namespace kx
