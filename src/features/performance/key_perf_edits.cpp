// Changing per-key performance rows.
#include "features/performance/key_perf_edits.h"

#include "features/performance/perf_rows.h"
#include "store/key_perf_store.h"

#include <algorithm>

namespace kx {

namespace {

// The key mode's low four bits hold the rapid-trigger mode.
constexpr int kRapidTriggerModeMask = 0x0F;

} // namespace

bool ChangeKeyPerf(KeyPerfStore& keyPerf, int profile, const std::optional<std::vector<int>>& keyCodes,
                   const PerfChange& change)
{
    std::vector<KeyPerfRecord> rows;
    // A profile of zero or less, or one that lists no rows, returns false before anything is
    // written.
    if (profile <= 0 || keyPerf.ListKeyPerf(profile, rows) <= 0)
        return false;
    // A row stored out of range (by an older program, or a file) is written back in range with the
    // change, as it is shown and sent.
    std::vector<KeyPerfRecord> changed;
    for (const KeyPerfRecord& row : rows) {
        KeyPerfRecord updated = row;
        // With no keyCodes every row is changed. A listed code that has no row matches nothing and
        // is skipped.
        if (!keyCodes || std::find(keyCodes->begin(), keyCodes->end(), row.keyCode) != keyCodes->end()) {
            KeyPerfInfo info;
            // The change works on a fresh KeyPerfInfo filled from the row, so only what PerfValues
            // copies can carry back.
            PerfValues(info) = PerfValues(row);
            change(info);
            PerfValues(updated) = PerfValues(info);
        }
        // Clamping runs on every row, changed or not.
        updated = ClampedRow(updated);
        // Only rows that differ after clamping are written, so setting a value a row already has
        // writes nothing.
        if (PerfValues(updated) != PerfValues(row))
            changed.push_back(updated);
    }
    // Nothing to write counts as success.
    return changed.empty() || keyPerf.UpdateKeyPerf(changed);
}

namespace perf_change {

PerfChange Actuation(int actuation)
{
    return [actuation](KeyPerfInfo& perf) { perf.actuation = actuation; };
}

PerfChange RapidTrigger(int mode, int press, int release)
{
    return [=](KeyPerfInfo& perf) {
        // The high bits stay: keyMode 0x35 with mode 2 becomes 0x32.
        perf.keyMode = (perf.keyMode & ~kRapidTriggerModeMask) | (mode & kRapidTriggerModeMask);
        perf.rtPress = press;
        perf.rtRelease = release;
    };
}

PerfChange DeadZones(int top, int bottom, bool on)
{
    return [=](KeyPerfInfo& perf) {
        perf.deadzoneState = on ? 1 : 0;
        perf.pressDeadzone = top;
        perf.releaseDeadzone = bottom;
    };
}

PerfChange DeadZoneState(bool on)
{
    return [on](KeyPerfInfo& perf) { perf.deadzoneState = on ? 1 : 0; };
}

PerfChange SwitchType(int switchType)
{
    return [switchType](KeyPerfInfo& perf) { perf.switchType = switchType; };
}

PerfChange ModeAndTravel(int mode, int actuation, int press, int release)
{
    return [=](KeyPerfInfo& perf) {
        // Unlike RapidTrigger, this replaces the whole key mode, high bits included.
        perf.keyMode = mode;
        perf.actuation = actuation;
        perf.rtPress = press;
        perf.rtRelease = release;
    };
}

PerfChange PairKey(int mode, int actuation, int press, int release)
{
    return Both(ModeAndTravel(mode, actuation, press, release), DeadZoneState(false));
}

PerfChange Both(PerfChange first, PerfChange second)
{
    // The second change runs after the first, so a field that both set ends with the second's
    // value.
    return [first = std::move(first), second = std::move(second)](KeyPerfInfo& perf) {
        first(perf);
        second(perf);
    };
}

} // namespace perf_change

} // namespace kx
