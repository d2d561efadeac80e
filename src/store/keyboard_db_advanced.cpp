// KeyboardDB: advanced keys (t_magnetic_key_data) and their key items (t_key_item_data).
#include "store/keyboard_db.h"
#include "store/keyboard_db_ops.h"

namespace kx {

namespace {
// Shared by DeleteAdvancedKey and DeleteKeyItems, so both remove the same item rows: those whose
// macro_id names one advanced key.
constexpr const char* kDeleteKeyItems = "DELETE FROM t_key_item_data WHERE macro_id = ?";
} // namespace

// macro_id is left out of the insert. ReadRow later reads it back as the first column, and key
// items refer to the key by that value.
int KeyboardDB::AddAdvancedKey(const AdvancedKeyRecord& r)
{
    Lock lock(*this);
    return Insert(
        "INSERT INTO t_magnetic_key_data(profile, name, key_value, fn_layer, macro_type, key1_value, "
        "key2_value, key1_name, key2_name, reserved) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
        {r.profile, r.name, r.keyValue, r.fnLayer, r.macroType, r.key1Value, r.key2Value, r.key1Name,
         r.key2Name, r.reserved});
}

// ReadList empties the list first, so nothing from an earlier call is left in it, and it returns
// the number of rows read.
int KeyboardDB::ListAdvancedKeys(int profile, std::vector<AdvancedKeyRecord>& list)
{
    Lock lock(*this);
    return ReadList("SELECT * FROM t_magnetic_key_data WHERE profile = ?", {profile}, list);
}

// Returns false when no key has this macro_id.
bool KeyboardDB::GetAdvancedKey(int id, AdvancedKeyRecord& record)
{
    Lock lock(*this);
    return ReadOne("SELECT * FROM t_magnetic_key_data WHERE macro_id = ?", {id}, record);
}

// Only the two bound keys, their names and reserved change; profile, name, key_value, fn_layer and
// macro_type keep what AddAdvancedKey stored.
bool KeyboardDB::UpdateAdvancedKey(int id, const AdvancedKeyRecord& r)
{
    Lock lock(*this);
    return Write(
        "UPDATE t_magnetic_key_data SET key1_value = ?, key2_value = ?, key1_name = ?, key2_name = ?, "
        "reserved = ? WHERE macro_id = ?;",
        {r.key1Value, r.key2Value, r.key1Name, r.key2Name, r.reserved, id});
}

bool KeyboardDB::DeleteAdvancedKey(int id)
{
    // Both deletes under one hold of the lock, so no reader sees items without their key.
    Lock lock(*this);
    // The result reflects only this delete: the item delete below runs whatever it returns, and
    // its own result is not checked.
    const bool deleted = Write("DELETE FROM t_magnetic_key_data WHERE macro_id = ?", {id});
    Write(kDeleteKeyItems, {id});
    return deleted;
}

// r.macroId must be the macro_id of an advanced key, since DeleteAdvancedKey and DeleteKeyItems
// find items only through that column.
int KeyboardDB::AddKeyItem(const KeyItemRecord& r)
{
    Lock lock(*this);
    return Insert("INSERT INTO t_key_item_data(macro_id, trigger_state1, trigger_state2, trigger_state3, "
                  "trigger_state4, key_value, key_name) VALUES (?, ?, ?, ?, ?, ?, ?);",
                  {r.macroId, r.triggerState1, r.triggerState2, r.triggerState3, r.triggerState4, r.keyValue,
                   r.keyName});
}

// id is an advanced key's macro_id, not a key item id, so every item of that key goes at once
// while the key row stays.
bool KeyboardDB::DeleteKeyItems(int id)
{
    Lock lock(*this);
    return Write(kDeleteKeyItems, {id});
}

// There is no ORDER BY, so items come back in whatever order SQLite returns them.
int KeyboardDB::ListKeyItems(int id, std::vector<KeyItemRecord>& list)
{
    Lock lock(*this);
    return ReadList("SELECT * FROM t_key_item_data WHERE macro_id = ?", {id}, list);
}

} // namespace kx
