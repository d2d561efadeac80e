// The per-key performance rows of a profile: their defaults, the values a row may hold, and the
// conversion to and from the keyboard's table entries.
#pragma once

#include "keyboard/key_item.h"
#include "protocol/perf_table_codec.h"
#include "store/records.h"

#include <concepts>
#include <tuple>
#include <type_traits>
#include <vector>

namespace kx {

class KeyPerfStore;

namespace perf_default {
inline constexpr int kSwitchType = 3;
inline constexpr int kKeyMode = 1; // rapid trigger on
inline constexpr int kActuation = 75;
inline constexpr int kSensitivity = 5;
} // namespace perf_default

// The row of a key in a new profile.
KeyPerfRecord DefaultPerfRow(int profile, int keyCode);

// Inserts a default row for every key, in one batch, only when the profile has none.
void InsertDefaultPerfRows(KeyPerfStore& keyPerf, int profile, const std::vector<int>& keyCodes);

// T is Form, const or not.
template <class T, class Form>
concept PerfForm = std::same_as<std::remove_const_t<T>, Form>;

// The eight performance values of a key in one order for each of its three forms (the store's
// row, the picture's KeyPerfInfo, the keyboard's table entry), so one assignment copies them all:
// PerfValues(info) = PerfValues(row). The row's profile and key are not among them.
template <PerfForm<KeyPerfRecord> Row> auto PerfValues(Row& r)
{
    return std::tie(r.switchType, r.keyMode, r.keyActuation, r.rtPress, r.rtRelease, r.deadzoneState,
                    r.pressDeadzone, r.releaseDeadzone);
}
template <PerfForm<KeyPerfInfo> Info> auto PerfValues(Info& i)
{
    return std::tie(i.switchType, i.keyMode, i.actuation, i.rtPress, i.rtRelease, i.deadzoneState,
                    i.pressDeadzone, i.releaseDeadzone);
}
template <PerfForm<KeyPerfEntry> Entry> auto PerfValues(Entry& e)
{
    return std::tie(e.switchType, e.keyMode, e.actuation, e.press, e.release, e.deadzoneState,
                    e.pressDeadzone, e.releaseDeadzone);
}

KeyPerfEntry EntryOfRow(const KeyPerfRecord& row);
// Takes an entry's values into a row (its profile and key stay).
void TakeEntry(const KeyPerfEntry& entry, KeyPerfRecord& row);
// The row with every value inside its range (what is shown and sent).
KeyPerfRecord ClampedRow(const KeyPerfRecord& row);

} // namespace kx
