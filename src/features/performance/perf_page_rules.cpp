// Rules of the performance page.
#include "features/performance/perf_page_rules.h"

#include "features/performance/perf_rows.h"
#include "keyboard/keyboard_model.h"
#include "store/key_perf_store.h"

namespace kx {

namespace {

// Only the eight performance values move across through the PerfValues tuple assignment; every
// other field of KeyPerfInfo keeps its default.
KeyPerfInfo InfoOfRow(const KeyPerfRecord& row)
{
    KeyPerfInfo info;
    PerfValues(info) = PerfValues(row);
    return info;
}

} // namespace

RapidTriggerChoice ChooseRapidTrigger(bool rapidTrigger, bool continuous, bool separate, int single, int press,
                                      int release)
{
    RapidTriggerChoice choice;
    // Continuous is checked first, so continuous on gives mode 2 whether or not rapidTrigger is
    // set: (false, true) gives 2, (true, false) gives 1.
    choice.mode = continuous ? 2 : (rapidTrigger ? 1 : 0);
    choice.press = separate ? press : single;
    choice.release = separate ? release : single;
    return choice;
}

KeyShown ShownForKey(const KeyPerfInfo& perf)
{
    KeyShown shown;
    shown.actuation = perf.actuation;
    shown.switchType = perf.switchType;
    // Rapid trigger counts as on when the low four bits of keyMode are non-zero, so a keyMode of
    // 0x10 shows it off.
    shown.rapidTrigger = (perf.keyMode & 0x0F) != 0;
    shown.press = perf.rtPress;
    shown.release = perf.rtRelease;
    shown.single = perf.rtPress;
    // Press 2 and release 4 with rapid trigger on give separate; equal values, or rapid trigger
    // off, give the single slider.
    shown.separate = shown.rapidTrigger && perf.rtPress != perf.rtRelease;
    shown.top = perf.pressDeadzone;
    shown.bottom = perf.releaseDeadzone;
    shown.deadZones = perf.pressDeadzone != 0 || perf.releaseDeadzone != 0;
    return shown;
}

int LoadRowsIntoPicture(KeyPerfStore& keyPerf, int profile, KeyboardModel& picture)
{
    std::vector<KeyPerfRecord> rows;
    // A profile of 0 or below, or one the store lists no rows for, leaves the picture untouched
    // and returns 0.
    if (profile <= 0 || keyPerf.ListKeyPerf(profile, rows) <= 0)
        return 0;
    int shown = 0;
    // All the profile's rows are set under the picture model's lock at once.
    picture.EnterCriSec();
    for (const KeyPerfRecord& row : rows)
        shown += picture.SetKeyPerfInfo(row.keyCode, InfoOfRow(ClampedRow(row))) ? 1 : 0;
    picture.LeaveCriSec();
    return shown;
}

} // namespace kx
