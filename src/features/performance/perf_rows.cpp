// Per-key performance rows.
#include "features/performance/perf_rows.h"

#include "store/key_perf_store.h"

namespace kx {

// Press and release get the same sensitivity; the dead-zone fields are not set here.
KeyPerfRecord DefaultPerfRow(int profile, int keyCode)
{
    KeyPerfRecord row;
    row.profile = profile;
    row.keyCode = keyCode;
    row.switchType = perf_default::kSwitchType;
    row.keyMode = perf_default::kKeyMode;
    row.keyActuation = perf_default::kActuation;
    row.rtPress = perf_default::kSensitivity;
    row.rtRelease = perf_default::kSensitivity;
    return row;
}

void InsertDefaultPerfRows(KeyPerfStore& keyPerf, int profile, const std::vector<int>& keyCodes)
{
    // Any existing row stops the insert, so calling this again never duplicates a profile's rows.
    if (profile <= 0 || keyCodes.empty() || keyPerf.CountKeyPerf(profile) > 0)
        return;
    std::vector<KeyPerfRecord> rows;
    rows.reserve(keyCodes.size());
    for (int code : keyCodes)
        rows.push_back(DefaultPerfRow(profile, code));
    keyPerf.InsertKeyPerf(rows);
}

KeyPerfEntry EntryOfRow(const KeyPerfRecord& row)
{
    KeyPerfEntry entry;
    PerfValues(entry) = PerfValues(row);
    entry.deadzoneState = row.deadzoneState > 0; // a stored state below zero is off as well
    return entry;
}

void TakeEntry(const KeyPerfEntry& entry, KeyPerfRecord& row)
{
    PerfValues(row) = PerfValues(entry);
}

// The deadzone state passes through the entry's bool, so a stored -1 or 2 comes back as 0 or 1.
KeyPerfRecord ClampedRow(const KeyPerfRecord& row)
{
    KeyPerfRecord out = row;
    TakeEntry(ClampedPerfEntry(EntryOfRow(row)), out);
    return out;
}

} // namespace kx
