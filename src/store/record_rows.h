// Copies a row of "SELECT *" into its record, column by column in table order.
#pragma once

#include "store/records.h"

namespace kx {

class SQLiteStatement;

void ReadRow(const SQLiteStatement& row, ProfileRecord& record);
void ReadRow(const SQLiteStatement& row, KeyAssignmentRecord& record);
void ReadRow(const SQLiteStatement& row, KeyPerfRecord& record);
void ReadRow(const SQLiteStatement& row, AdvancedKeyRecord& record);
void ReadRow(const SQLiteStatement& row, KeyItemRecord& record);
void ReadRow(const SQLiteStatement& row, MacroRecord& record);
void ReadRow(const SQLiteStatement& row, MacroEventRecord& record);
void ReadRow(const SQLiteStatement& row, LightRecord& record);
void ReadRow(const SQLiteStatement& row, UserLightColourRecord& record);
void ReadRow(const SQLiteStatement& row, MusicLayerRecord& record);

} // namespace kx
