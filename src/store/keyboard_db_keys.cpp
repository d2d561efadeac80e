// KeyboardDB: key assignments of every profile and layer (t_key_macro_data).
#include "store/keyboard_db.h"
#include "store/keyboard_db_ops.h"

namespace kx {

namespace {
// Column order here must match the value order built by the lambda in InsertKeyAssignments; key_id
// is not inserted.
constexpr const char* kInsertKeyAssignment =
    "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, macro_type, macro_value, macro_value2, "
    "macro_value3, macro_desc) VALUES (?, ?, ?, ?, ?, ?, ?, ?);";
// A row is found by (profile, fn_layer, key_code), never by key_id. The five new values come first
// and the three address columns last, the order that UpdateValues follows.
constexpr const char* kUpdateKeyAssignment =
    "UPDATE t_key_macro_data SET macro_type = ?, macro_value = ?, macro_value2 = ?, macro_value3 = ?, "
    "macro_desc = ? WHERE profile = ? AND fn_layer = ? AND key_code = ?;";
} // namespace

int KeyboardDB::CountKeyAssignments(int profile)
{
    Lock lock(*this);
    return Count("select count(*) FROM t_key_macro_data WHERE profile = ?", {profile});
}

// BulkWrite writes the whole list in one transaction, or inside the one RunTransaction has open. A
// record that fails is skipped and makes the result false, while the other records are still
// written.
bool KeyboardDB::InsertKeyAssignments(const std::vector<KeyAssignmentRecord>& list)
{
    Lock lock(*this);
    return BulkWrite(kInsertKeyAssignment, list, [](const KeyAssignmentRecord& r) -> SqlValues {
        return {r.profile,    r.fnLayer,     r.keyCode,     r.macroType,
                r.macroValue, r.macroValue2, r.macroValue3, r.macroDesc};
    });
}

namespace {
// A template so that one function serves both the direct call and the function pointer handed to
// BulkWrite; both uses instantiate it with SqlValues.
template <class Values> Values UpdateValues(const KeyAssignmentRecord& r)
{
    return {r.macroType, r.macroValue, r.macroValue2, r.macroValue3,
            r.macroDesc, r.profile,    r.fnLayer,     r.keyCode};
}
} // namespace

bool KeyboardDB::UpdateKeyAssignment(const KeyAssignmentRecord& record)
{
    Lock lock(*this);
    return Write(kUpdateKeyAssignment, UpdateValues<SqlValues>(record));
}

bool KeyboardDB::UpdateKeyAssignments(const std::vector<KeyAssignmentRecord>& list)
{
    Lock lock(*this);
    // BulkWrite calls UpdateValues once per record. Records whose (profile, fn_layer, key_code)
    // has no row change nothing, because the UPDATE inserts nothing.
    return BulkWrite(kUpdateKeyAssignment, list, UpdateValues<SqlValues>);
}

bool KeyboardDB::GetKeyAssignment(int profile, int fnLayer, int keyCode, KeyAssignmentRecord& record)
{
    Lock lock(*this);
    // If several rows share the triple, only the first row stepped is read.
    return ReadOne("SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?",
                   {profile, fnLayer, keyCode}, record);
}

int KeyboardDB::ListKeyAssignments(int profile, int fnLayer, std::vector<KeyAssignmentRecord>& list)
{
    Lock lock(*this);
    return ReadList("SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ?", {profile, fnLayer},
                    list);
}

// Returns every fn layer of the profile, unlike ListKeyAssignments, which returns one layer.
int KeyboardDB::ListProfileKeyAssignments(int profile, std::vector<KeyAssignmentRecord>& list)
{
    Lock lock(*this);
    return ReadList("SELECT * FROM t_key_macro_data WHERE profile = ?", {profile}, list);
}

int KeyboardDB::ListAllKeyAssignments(std::vector<KeyAssignmentRecord>& list)
{
    Lock lock(*this);
    // Returns the rows of every profile; an empty value list binds nothing.
    return ReadList("SELECT * FROM t_key_macro_data", {}, list);
}

} // namespace kx
