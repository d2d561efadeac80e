// KeyboardDB: switch performance of every key of a profile (t_key_perf_data).
#include "store/keyboard_db.h"
#include "store/keyboard_db_ops.h"

namespace kx {

int KeyboardDB::CountKeyPerf(int profile)
{
    Lock lock(*this);
    // Returns count(*) of the profile's rows.
    return Count("select count(*) FROM t_key_perf_data WHERE profile = ?", {profile});
}

bool KeyboardDB::InsertKeyPerf(const std::vector<KeyPerfRecord>& list)
{
    Lock lock(*this);
    // perf_id is left out, and the ten values follow the column list in order. BulkWrite writes
    // them in one transaction, or inside the one RunTransaction has open, and skips a failing
    // record.
    return BulkWrite("INSERT INTO t_key_perf_data(profile, key_code, switch_type, key_mode, key_actuation, "
                     "rt_press, rt_release, deadzone_state, press_deadzone, release_deadzone) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                     list, [](const KeyPerfRecord& r) -> SqlValues {
                         return {r.profile, r.keyCode,   r.switchType,    r.keyMode,       r.keyActuation,
                                 r.rtPress, r.rtRelease, r.deadzoneState, r.pressDeadzone, r.releaseDeadzone};
                     });
}

bool KeyboardDB::UpdateKeyPerf(const std::vector<KeyPerfRecord>& list)
{
    Lock lock(*this);
    // Each record updates the row matching its own profile and keyCode, the two last placeholders.
    // A record with no such row changes nothing without making the result false, because its step
    // still ends in SQLite's done code.
    return BulkWrite("UPDATE t_key_perf_data SET switch_type = ?, key_mode = ?, key_actuation = ?, "
                     "rt_press = ?, rt_release = ?, deadzone_state = ?, press_deadzone = ?, "
                     "release_deadzone = ? WHERE profile = ? AND key_code = ?;",
                     list, [](const KeyPerfRecord& r) -> SqlValues {
                         return {r.switchType,    r.keyMode,       r.keyActuation,    r.rtPress, r.rtRelease,
                                 r.deadzoneState, r.pressDeadzone, r.releaseDeadzone, r.profile, r.keyCode};
                     });
}

int KeyboardDB::ListKeyPerf(int profile, std::vector<KeyPerfRecord>& list)
{
    Lock lock(*this);
    // The list is emptied first, and the count of rows read is returned.
    return ReadList("SELECT * FROM t_key_perf_data WHERE profile = ?", {profile}, list);
}

} // namespace kx
