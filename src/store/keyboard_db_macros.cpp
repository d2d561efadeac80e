// KeyboardDB: macros (t_macro_data) and their events (t_macrorecord).
#include "store/keyboard_db.h"
#include "store/keyboard_db_ops.h"

namespace kx {

namespace {
constexpr const char* kInsertMacro =
    "INSERT INTO t_macro_data(play_times, delay_type, delay_time, link_count, name) VALUES (?, ?, ?, ?, ?);";
constexpr const char* kInsertMacroEvent =
    "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, delay_time) "
    "VALUES (?, ?, ?, ?, ?, ?);";
constexpr const char* kDeleteMacroEvents = "DELETE FROM t_macrorecord WHERE macro_id = ?";
// A key assignment of this type plays the macro whose id is its value.
constexpr int kMacroAssignmentType = 3;
// A new macro plays once and keeps the measured delays.
constexpr int kNewMacroPlayTimes = 1;
constexpr int kNewMacroDelayType = 1;
} // namespace

int KeyboardDB::NewMacro(const QString& name)
{
    // 0 when the insert fails: a result code handed back here would pass for a macro id.
    Lock lock(*this);
    return Insert(kInsertMacro, {kNewMacroPlayTimes, kNewMacroDelayType, 0, 0, name});
}

int KeyboardDB::AddMacro(const MacroRecord& r)
{
    Lock lock(*this);
    return Insert(kInsertMacro, {r.playTimes, r.delayType, r.delayTime, r.linkCount, r.name});
}

bool KeyboardDB::UpdateMacro(const MacroRecord& r)
{
    Lock lock(*this);
    return Write("UPDATE t_macro_data SET play_times = ?, delay_type = ?, delay_time = ? WHERE macro_id = ?;",
                 {r.playTimes, r.delayType, r.delayTime, r.macroId});
}

bool KeyboardDB::RenameMacro(int id, const QString& name)
{
    Lock lock(*this);
    return Write("UPDATE t_macro_data SET name = ? WHERE macro_id = ?;", {name, id});
}

bool KeyboardDB::DeleteMacro(int id)
{
    Lock lock(*this);
    if (!Write("DELETE FROM t_macro_data WHERE macro_id = ?", {id}))
        return false;
    Write(kDeleteMacroEvents, {id});
    return Write("DELETE FROM t_key_macro_data WHERE macro_type = ? and macro_value = ?",
                 {kMacroAssignmentType, id});
}

bool KeyboardDB::GetMacro(int id, MacroRecord& record)
{
    Lock lock(*this);
    return ReadOne("SELECT * FROM t_macro_data WHERE macro_id = ?", {id}, record);
}

int KeyboardDB::ListMacros(std::vector<MacroRecord>& list)
{
    Lock lock(*this);
    // Key tables address a macro by its place in this list, so the order is fixed by id.
    return ReadList("SELECT * FROM t_macro_data ORDER BY macro_id ASC", {}, list);
}

int KeyboardDB::AddMacroEvent(const MacroEventRecord& r)
{
    Lock lock(*this);
    return Insert(kInsertMacroEvent, {r.macroId, r.type, r.recordIndex, r.desc, r.value, r.delayTime});
}

bool KeyboardDB::AddMacroEvents(const std::vector<MacroEventRecord>& list)
{
    Lock lock(*this);
    return BulkWrite(kInsertMacroEvent, list, [](const MacroEventRecord& r) -> SqlValues {
        return {r.macroId, r.type, r.recordIndex, r.desc, r.value, r.delayTime};
    });
}

int KeyboardDB::ListMacroEvents(int id, std::vector<MacroEventRecord>& list)
{
    Lock lock(*this);
    return ReadList("SELECT * FROM t_macrorecord WHERE macro_id = ? ORDER BY record_index ASC", {id}, list);
}

bool KeyboardDB::DeleteMacroEvents(int id)
{
    Lock lock(*this);
    return Write(kDeleteMacroEvents, {id});
}

int KeyboardDB::CountAllMacroEvents()
{
    Lock lock(*this);
    return Count("select count(*) FROM t_macrorecord", {});
}

int KeyboardDB::CountMacroEvents(int id)
{
    Lock lock(*this);
    return Count("select count(*) FROM t_macrorecord WHERE macro_id = ?", {id});
}

} // namespace kx
