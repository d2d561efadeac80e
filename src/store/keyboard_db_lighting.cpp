// KeyboardDB: light modes (t_light_data), per-key colours (t_userlightrgb_data) and the music layer.
#include "store/keyboard_db.h"
#include "store/keyboard_db_ops.h"

namespace kx {

namespace {
// Values of t_light_data.status; SetActiveLightMode keeps the active value on at most one mode of
// a profile.
constexpr int kActive = 1;
constexpr int kInactive = 0;
// Values of a new music layer other than its name and foreground mode.
constexpr int kMusicDeviceIndex = 0;
// AddMusicLayer stores these four values. UpdateMusicLayer can later change fore_amplitude,
// backmode and backb_right, but never sel.
constexpr int kMusicForeAmplitude = 4;
constexpr int kMusicBackMode = 0;
constexpr int kMusicBackBright = 20;
constexpr int kMusicSel = 0;
} // namespace

int KeyboardDB::CountLights(int profile)
{
    Lock lock(*this);
    return Count("select count(*) FROM t_light_data WHERE profile = ?", {profile});
}

// status is taken from the record, so this insert can add an active row without clearing the
// others; only SetActiveLightMode clears them.
int KeyboardDB::AddLight(const LightRecord& r)
{
    Lock lock(*this);
    return Insert("INSERT INTO t_light_data(profile, name, mode, brightness, speed, direction, colorful, "
                  "colorindex, color_value, config_func, reserved, status) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                  {r.profile, r.name, r.mode, r.brightness, r.speed, r.direction, r.colorful, r.colorindex,
                   r.colorValue, r.configFunc, r.reserved, r.status});
}

// The row is chosen by r.profile and the mode argument, not r.mode; mode and name never change.
// For example, UpdateLight(3, r) with r.profile 2 rewrites profile 2's mode-3 row.
bool KeyboardDB::UpdateLight(int mode, const LightRecord& r)
{
    Lock lock(*this);
    return Write("UPDATE t_light_data SET brightness = ?, speed = ?, direction = ?, colorful = ?, "
                 "colorindex = ?, color_value = ?, config_func = ?, reserved = ?, status = ? "
                 "WHERE profile = ? AND mode = ?;",
                 {r.brightness, r.speed, r.direction, r.colorful, r.colorindex, r.colorValue, r.configFunc,
                  r.reserved, r.status, r.profile, mode});
}

bool KeyboardDB::SetActiveLightMode(int profile, int mode)
{
    Lock lock(*this);
    // Clears every mode of the profile first. If the profile has no row for the chosen mode, it is
    // left with none active, and GetActiveLightMode then returns 0. The result is that of the
    // second write only.
    Write("UPDATE t_light_data SET status = ? WHERE profile = ?", {kInactive, profile});
    return Write("UPDATE t_light_data SET status = ? WHERE profile = ? and mode = ?",
                 {kActive, profile, mode});
}

int KeyboardDB::GetActiveLightMode(int profile)
{
    Lock lock(*this);
    SQLiteStatement statement;
    // If several rows are active, the first one stepped wins.
    Prepare(statement, "SELECT mode FROM t_light_data WHERE profile = ? and status = ?", {profile, kActive});
    if (Step(statement) != kSqliteRow)
        return 0;
    return statement.ColumnInt(0);
}

bool KeyboardDB::GetLight(int profile, int mode, LightRecord& record)
{
    Lock lock(*this);
    // The record is filled only when a row matches; otherwise the function returns false.
    return ReadOne("SELECT * FROM t_light_data WHERE profile = ? AND mode = ?", {profile, mode}, record);
}

int KeyboardDB::ListLights(int profile, std::vector<LightRecord>& list)
{
    Lock lock(*this);
    return ReadList("SELECT * FROM t_light_data WHERE profile = ?", {profile}, list);
}

int KeyboardDB::AddUserLightColours(const std::vector<UserLightColourRecord>& list)
{
    Lock lock(*this);
    // The result of BulkWrite is not used, so the count returned is the number of records passed
    // in, not the number of rows written.
    BulkWrite(
        "INSERT INTO t_userlightrgb_data(profile, userlight_id, key_code, key_rgb) VALUES (?, ?, ?, ?);",
        list, [](const UserLightColourRecord& r) -> SqlValues {
            return {r.profile, r.userlightId, r.keyCode, r.keyRgb};
        });
    return static_cast<int>(list.size());
}

bool KeyboardDB::DeleteUserLightColours(int userlightId)
{
    Lock lock(*this);
    // The filter has no profile column, so rows with this userlight_id go from every profile.
    return Write("DELETE FROM t_userlightrgb_data WHERE userlight_id = ?", {userlightId});
}

int KeyboardDB::ListUserLightColours(int userlightId, std::vector<UserLightColourRecord>& list)
{
    Lock lock(*this);
    return ReadList("SELECT * FROM t_userlightrgb_data WHERE userlight_id = ?", {userlightId}, list);
}

int KeyboardDB::CountMusicLayers(int profile)
{
    Lock lock(*this);
    return Count("select count(*) FROM t_musiclayer_data WHERE profile = ?", {profile});
}

int KeyboardDB::AddMusicLayer(int profile, const QString& name, int foremode)
{
    // 0 when the insert fails, never a result code that could pass for a layer id.
    Lock lock(*this);
    // Only the name and foremode come from the caller; the other columns take the kMusic constants
    // above.
    return Insert("INSERT INTO t_musiclayer_data(profile, name, deviceindex, foremode, fore_amplitude, "
                  "backmode, backb_right, sel) VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
                  {profile, name, kMusicDeviceIndex, foremode, kMusicForeAmplitude, kMusicBackMode,
                   kMusicBackBright, kMusicSel});
}

bool KeyboardDB::GetMusicLayer(int profile, MusicLayerRecord& record)
{
    Lock lock(*this);
    // The layer is found by profile alone, so if a profile has several layers only the first row
    // stepped is read.
    return ReadOne("SELECT * FROM t_musiclayer_data WHERE profile = ?", {profile}, record);
}

bool KeyboardDB::UpdateMusicLayer(int profile, const MusicLayerRecord& r)
{
    Lock lock(*this);
    // The row is chosen by the profile argument; r.layerId, r.profile, r.name and r.sel are not
    // used.
    return Write("UPDATE t_musiclayer_data SET deviceindex= ?, foremode= ?, fore_amplitude = ?, backmode= ?, "
                 "backb_right= ? WHERE profile = ?",
                 {r.deviceindex, r.foremode, r.foreAmplitude, r.backmode, r.backbRight, profile});
}

} // namespace kx
