// The per-key performance rows of a profile: their defaults, the values a row may hold, and the
// conversion to and from the keyboard's table entries.
#pragma once

#include "protocol/perf_table_codec.h"
#include "store/records.h"

#include <vector>

namespace kx {

class KeyboardDB;

namespace perf_default {
inline constexpr int kSwitchType = 3;
inline constexpr int kKeyMode = 1; // rapid trigger on
inline constexpr int kActuation = 75;
inline constexpr int kSensitivity = 5;
} // namespace perf_default

// The row of a key in a new profile.
KeyPerfRecord DefaultPerfRow(int profile, int keyCode);

// Inserts a default row for every key, in one batch, only when the profile has none.
void InsertDefaultPerfRows(KeyboardDB& db, int profile, const std::vector<int>& keyCodes);

KeyPerfEntry EntryOfRow(const KeyPerfRecord& row);
// Takes an entry's values into a row (its profile and key stay).
void TakeEntry(const KeyPerfEntry& entry, KeyPerfRecord& row);
// The row with every value inside its range (what is shown and sent).
KeyPerfRecord ClampedRow(const KeyPerfRecord& row);

} // namespace kx
