// The light rows of a profile.
#include "features/lighting/light_rows.h"

#include "store/default_config.h"
#include "features/lighting/lighting_stores.h"
#include "texts/text_ids.h"

namespace kx {

namespace {

// One row of the default table: the light mode a new profile gets a row for, with the light_func
// bits its controls show (0x200 is light_func::kMusic alone, 0x000 for off shows none).
struct DefaultMode
{
    int mode;
    int configFunc;
};

// In list order: music, the user's colours, the keyboard's effects, and off (never listed).
constexpr DefaultMode kDefaultModes[] = {
    {light_mode::kMusic, 0x200}, {light_mode::kUser, 0x111}, {1, 0x003}, {2, 0x031}, {3, 0x031},
    {4, 0x033}, {5, 0x003}, {6, 0x037}, {7, 0x03B}, {8, 0x073}, {9, 0x033}, {10, 0x0B3},
    {11, 0x033}, {12, 0x033}, {13, 0x033}, {14, 0x033}, {15, 0x033}, {16, 0x033}, {17, 0x033},
    {18, 0x033}, {19, 0x033}, {22, 0x033}, {light_mode::kOff, 0x000},
};

// The language text that names a mode in the list; "0" for off, which is never listed.
int NameTextOf(int mode)
{
    // Music has a text of its own that is not on the per-mode run.
    if (mode == light_mode::kMusic)
        return text_id::kLightModeMusic;
    // Off gets 0, which InsertLightDefaults stores as the name "0".
    if (mode == light_mode::kOff)
        return 0;
    // Every other mode's text is its number past kLightModePerKey, so mode 5 names itself with
    // kLightModePerKey + 5.
    return text_id::kLightModePerKey + mode;
}

// The music row: its name, foreground effect.
constexpr const char* kMusicLayerName = "Music";
constexpr int kMusicForeMode = 2;

} // namespace

void InsertLightDefaults(LightingStores store, int profile)
{
    // Zero or a negative number means no profile: nothing is written.
    if (profile <= 0)
        return;
    // The music layer is checked apart from the lights, so a profile that has light rows but no
    // music layer still gets one.
    if (store.musicLayers.CountMusicLayers(profile) == 0)
        store.musicLayers.AddMusicLayer(profile, QString::fromLatin1(kMusicLayerName), kMusicForeMode);
    // A single existing light row stops the whole default set; missing modes are not topped up,
    // and the active mode is left as it is.
    if (store.lights.CountLights(profile) > 0)
        return;
    // One row per table entry, off included, in table order.
    for (const DefaultMode& m : kDefaultModes) {
        LightRecord row;
        row.profile = profile;
        // The name holds the text id as decimal text.
        row.name = QString::number(NameTextOf(m.mode));
        row.mode = m.mode;
        row.brightness = light_default::kBrightness;
        row.speed = light_default::kSpeed;
        row.direction = light_default::kDirection;
        row.colorful = light_default::kColourful;
        row.colorValue = light_default::kColour;
        row.configFunc = m.configFunc;
        store.lights.AddLight(row);
    }
    // Set only after the rows exist, and only on this first-fill path.
    store.lights.SetActiveLightMode(profile, light_default::kActiveMode);
}

bool LightingEnabled(LightingStores store, int profile)
{
    QString value;
    // Only a stored value of exactly "1" counts as on; a missing row or any other text, such as
    // "0" or "true", reads as off.
    return store.config.GetConfig(profile, QString::fromLatin1(config_key::kEnableLight), value) && value == QLatin1String("1");
}

int CurrentLightMode(LightingStores store, int profile)
{
    // A switched-off profile reports off whatever its active row says.
    if (!LightingEnabled(store, profile))
        return light_mode::kOff;
    return store.lights.GetActiveLightMode(profile);
}

LightSettings LightSettingsOf(int mode, const LightRecord& row, bool found)
{
    LightSettings s;
    s.mode = mode;
    // Without a row only the mode is set.
    if (!found)
        return s;
    s.brightness = row.brightness;
    s.speed = row.speed;
    s.direction = row.direction;
    s.colourful = row.colorful;
    s.colourIndex = row.colorindex;
    // Keeps the low 24 bits: 255 stays 255, while -1 becomes 0xFFFFFF.
    s.colour = static_cast<std::uint32_t>(row.colorValue) & 0xFFFFFFu;
    return s;
}

} // namespace kx
