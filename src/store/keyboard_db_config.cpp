// KeyboardDB: configuration values (t_config_data) and profiles (t_profile_data).
#include "store/default_config.h"
#include "store/keyboard_db.h"
#include "store/keyboard_db_ops.h"

namespace kx {

namespace {
// The profiles the program creates and lists are all of this type.
constexpr int kProfileType = 1;
constexpr int kActive = 1;
constexpr int kInactive = 0;
} // namespace

void KeyboardDB::InsertDefaultConfig(int profile)
{
    Lock lock(*this);
    InsertDefaultConfigLocked(profile);
}

void KeyboardDB::InsertDefaultConfigLocked(int profile)
{
    // One statement per row, outside a transaction; a row that fails does not stop the others.
    for (const DefaultConfigRow& row : kDefaultConfig) {
        Write("INSERT INTO t_config_data(profile, key, value) VALUES (?, ?, ?);",
              {profile, QString::fromLatin1(row.key), QString::fromLatin1(row.value)});
    }
}

bool KeyboardDB::SetConfig(int profile, const QString& key, const QString& value)
{
    // Only existing rows change: a key without a row stays without one.
    Lock lock(*this);
    return Write("UPDATE t_config_data SET value = ? WHERE profile = ? and key = ?", {value, profile, key});
}

bool KeyboardDB::SetConfig(int profile, const QString& key, int value)
{
    return SetConfig(profile, key, ConfigText(value));
}

bool KeyboardDB::GetConfig(int profile, const QString& key, QString& value)
{
    Lock lock(*this);
    value.clear();
    SQLiteStatement statement;
    Prepare(statement, "SELECT value FROM t_config_data WHERE profile = ? and key = ?", {profile, key});
    if (Step(statement) != kSqliteRow)
        return false;
    value = statement.ColumnText(0);
    return true;
}

int KeyboardDB::GetConfigNumber(int profile, const QString& key)
{
    QString value;
    GetConfig(profile, key, value);
    return ConfigNumber(value);
}

int KeyboardDB::AddProfile(const ProfileRecord& record)
{
    Lock lock(*this);
    return Insert("INSERT INTO t_profile_data(type, name, status) VALUES (?, ?, ?);",
                  {record.type, record.name, kInactive});
}

bool KeyboardDB::DeleteProfile(int profile)
{
    // The profile's rows in the other tables stay; its id is never given out again.
    Lock lock(*this);
    return Write("DELETE FROM t_profile_data WHERE profile = ?", {profile});
}

bool KeyboardDB::RenameProfile(int profile, const QString& name)
{
    Lock lock(*this);
    return Write("UPDATE t_profile_data SET name = ? WHERE profile = ?", {name, profile});
}

bool KeyboardDB::GetProfileName(int profile, QString& name)
{
    Lock lock(*this);
    name.clear();
    SQLiteStatement statement;
    Prepare(statement, "SELECT name FROM t_profile_data WHERE profile = ?", {profile});
    if (Step(statement) != kSqliteRow)
        return false;
    name = statement.ColumnText(0);
    return true;
}

int KeyboardDB::ListProfiles(std::vector<ProfileRecord>& list)
{
    Lock lock(*this);
    return ReadList("SELECT * FROM t_profile_data WHERE type = ?", {kProfileType}, list);
}

bool KeyboardDB::SetActiveProfile(int profile)
{
    Lock lock(*this);
    Write("UPDATE t_profile_data SET status = ? WHERE type = ?", {kInactive, kProfileType});
    return Write("UPDATE t_profile_data SET status = ? WHERE profile = ?", {kActive, profile});
}

int KeyboardDB::GetActiveProfile()
{
    Lock lock(*this);
    SQLiteStatement statement;
    Prepare(statement, "SELECT profile FROM t_profile_data WHERE type = ? AND status = ?",
            {kProfileType, kActive});
    if (Step(statement) != kSqliteRow)
        return 0;
    return statement.ColumnInt(0);
}

} // namespace kx
