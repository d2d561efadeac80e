// Copies a row of "SELECT *" into its record, column by column in table order.
#include "store/record_rows.h"

#include "store/sqlite_statement.h"

namespace kx {

namespace {
// Reads consecutive columns, so each record lists its fields once, in column order.
class Columns
{
public:
    // Keeps a reference to the statement, so a Columns must not outlive the row it reads; reading
    // starts at column 0.
    explicit Columns(const SQLiteStatement& row) : m_row(row) {}
    // The post-increment reads the current column and then moves on, so the order of calls alone
    // decides which column goes to which field.
    int Int() { return m_row.ColumnInt(m_next++); }
    QString Text() { return m_row.ColumnText(m_next++); }

private:
    const SQLiteStatement& m_row;
    int m_next = 0;
};
} // namespace

// t_profile_data order: profile, type, name, status. A field added or moved here, or a column
// added to the table, shifts every later field.
void ReadRow(const SQLiteStatement& row, ProfileRecord& r)
{
    Columns c(row);
    r.profile = c.Int();
    r.type = c.Int();
    r.name = c.Text();
    r.status = c.Int();
}

void ReadRow(const SQLiteStatement& row, KeyAssignmentRecord& r)
{
    Columns c(row);
    // key_id comes first, though the inserts never write it.
    r.keyId = c.Int();
    r.profile = c.Int();
    r.fnLayer = c.Int();
    r.keyCode = c.Int();
    r.macroType = c.Int();
    r.macroValue = c.Int();
    r.macroValue2 = c.Int();
    r.macroValue3 = c.Int();
    r.macroDesc = c.Text();
}

void ReadRow(const SQLiteStatement& row, KeyPerfRecord& r)
{
    Columns c(row);
    // The order must match t_key_perf_data column for column, or the switch values land in the
    // wrong fields with no error.
    r.perfId = c.Int();
    r.profile = c.Int();
    r.keyCode = c.Int();
    r.switchType = c.Int();
    r.keyMode = c.Int();
    r.keyActuation = c.Int();
    r.rtPress = c.Int();
    r.rtRelease = c.Int();
    r.deadzoneState = c.Int();
    r.pressDeadzone = c.Int();
    r.releaseDeadzone = c.Int();
}

void ReadRow(const SQLiteStatement& row, AdvancedKeyRecord& r)
{
    Columns c(row);
    // macroId is the advanced key's id that key items point to through their own macro_id.
    r.macroId = c.Int();
    r.profile = c.Int();
    r.name = c.Text();
    r.keyValue = c.Int();
    r.fnLayer = c.Int();
    r.macroType = c.Int();
    r.key1Value = c.Int();
    r.key2Value = c.Int();
    r.key1Name = c.Text();
    r.key2Name = c.Text();
    r.reserved = c.Int();
}

void ReadRow(const SQLiteStatement& row, KeyItemRecord& r)
{
    Columns c(row);
    // keyitemId comes before macroId, the advanced key this item belongs to.
    r.keyitemId = c.Int();
    r.macroId = c.Int();
    r.triggerState1 = c.Int();
    r.triggerState2 = c.Int();
    r.triggerState3 = c.Int();
    r.triggerState4 = c.Int();
    r.keyValue = c.Int();
    r.keyName = c.Text();
}

void ReadRow(const SQLiteStatement& row, MacroRecord& r)
{
    Columns c(row);
    // The text column name is read last, after the four numbers.
    r.macroId = c.Int();
    r.playTimes = c.Int();
    r.delayType = c.Int();
    r.delayTime = c.Int();
    r.linkCount = c.Int();
    r.name = c.Text();
}

void ReadRow(const SQLiteStatement& row, MacroEventRecord& r)
{
    Columns c(row);
    // recordIndex is the fourth column, the one ListMacroEvents sorts by.
    r.recordId = c.Int();
    r.macroId = c.Int();
    r.type = c.Int();
    r.recordIndex = c.Int();
    r.desc = c.Text();
    r.value = c.Int();
    r.delayTime = c.Int();
}

void ReadRow(const SQLiteStatement& row, LightRecord& r)
{
    Columns c(row);
    // lightId is read first, though AddLight never writes it; status is the last column.
    r.lightId = c.Int();
    r.profile = c.Int();
    r.name = c.Text();
    r.mode = c.Int();
    r.brightness = c.Int();
    r.speed = c.Int();
    r.direction = c.Int();
    r.colorful = c.Int();
    r.colorindex = c.Int();
    r.colorValue = c.Int();
    r.configFunc = c.Int();
    r.reserved = c.Int();
    r.status = c.Int();
}

void ReadRow(const SQLiteStatement& row, UserLightColourRecord& r)
{
    Columns c(row);
    // userlightId is the third column, after the row's own id and profile.
    r.userlightrgbId = c.Int();
    r.profile = c.Int();
    r.userlightId = c.Int();
    r.keyCode = c.Int();
    r.keyRgb = c.Int();
}

void ReadRow(const SQLiteStatement& row, MusicLayerRecord& r)
{
    Columns c(row);
    // name is the third column, before the numeric settings; sel is read last.
    r.layerId = c.Int();
    r.profile = c.Int();
    r.name = c.Text();
    r.deviceindex = c.Int();
    r.foremode = c.Int();
    r.foreAmplitude = c.Int();
    r.backmode = c.Int();
    r.backbRight = c.Int();
    r.sel = c.Int();
}

} // namespace kx
