// Changes to a profile's per-key performance values, made where the values are kept: the
// store's rows. The performance page's picture only shows them (LoadRowsIntoPicture), and the
// advanced-key page's pair keys change their rows the same way.
#pragma once

#include "keyboard/key_item.h"

#include <functional>
#include <optional>
#include <vector>

namespace kx {

class KeyPerfStore;

// What a change does to one key's values.
using PerfChange = std::function<void(KeyPerfInfo&)>;

// Changes the rows of the given keys of the profile, or of every key when keyCodes is none, in
// one batch write of the rows that differ; every row of the profile is kept inside the value
// ranges. Keys without a row are skipped. False when the profile has no rows or the write failed.
bool ChangeKeyPerf(KeyPerfStore& keyPerf, int profile, const std::optional<std::vector<int>>& keyCodes,
                   const PerfChange& change);

// The changes the performance page's controls make.
namespace perf_change {
PerfChange Actuation(int actuation);
// The rapid-trigger mode (the low four bits of the key mode; a key pair's bits stay) and its two
// sensitivities.
PerfChange RapidTrigger(int mode, int press, int release);
PerfChange DeadZones(int top, int bottom, bool on);
PerfChange DeadZoneState(bool on);
PerfChange SwitchType(int switchType);
// The whole key mode, the actuation and both sensitivities (a preset, the reset).
PerfChange ModeAndTravel(int mode, int actuation, int press, int release);
// As ModeAndTravel, with the dead zones off (a pair key of the advanced-key page).
PerfChange PairKey(int mode, int actuation, int press, int release);
// One change after the other.
PerfChange Both(PerfChange first, PerfChange second);
} // namespace perf_change

} // namespace kx
