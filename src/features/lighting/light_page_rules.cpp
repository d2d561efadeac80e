// The lighting page's rules over the store.
#include "features/lighting/light_page_rules.h"

#include "features/lighting/light_rows.h"
#include "features/lighting/lighting_tasks.h"
#include "store/default_config.h"
#include "store/keyboard_db.h"

#include <algorithm>

namespace kx {

namespace {

constexpr int kMaxComponent = 255;

void StoreLightingSwitch(KeyboardDB& db, int profile, bool on)
{
    db.SetConfig(profile, QString::fromLatin1(config_key::kEnableLight), QString::fromLatin1(on ? "1" : "0"));
}

} // namespace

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

std::vector<ModeItem> ModeListOf(KeyboardDB& db, int profile)
{
    std::vector<LightRecord> rows;
    db.ListLights(profile, rows);
    std::vector<ModeItem> items;
    for (const LightRecord& row : rows) {
        if (row.mode != light_mode::kOff)
            items.push_back({row.name.toInt(), row.mode});
    }
    return items;
}

int ChooseLightMode(KeyboardDB& db, int profile, int chosenMode)
{
    db.SetActiveLightMode(profile, chosenMode);
    return CurrentLightMode(db, profile);
}

int SwitchLighting(KeyboardDB& db, int profile, bool on)
{
    StoreLightingSwitch(db, profile, on);
    return CurrentLightMode(db, profile);
}

int ResetLighting(KeyboardDB& db, int profile)
{
    db.DeleteUserLightColours(profile);
    StoreLightingSwitch(db, profile, true);
    db.SetActiveLightMode(profile, light_default::kActiveMode);
    return CurrentLightMode(db, profile);
}

bool ChangeLightRow(KeyboardDB& db, int profile, int mode, const std::function<void(LightRecord&)>& change)
{
    LightRecord row;
    if (profile <= 0 || !db.GetLight(profile, mode, row))
        return false;
    change(row);
    return db.UpdateLight(mode, row);
}

ColourField ClampColourField(const QString& text)
{
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok);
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

std::vector<LightingTask> SchemeTasks(int modeInEffect)
{
    if (modeInEffect == light_mode::kUser)
        return LightModeTasks(modeInEffect);
    return {LightingTask::SendLightMode, LightingTask::SendKeyColours};
}

} // namespace kx
