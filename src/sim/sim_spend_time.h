// How the simulated device spends time on the injected clock.
#pragma once

#include "device/clock.h"
#include "device/manual_clock.h"

namespace kx::sim {

// Time the device spends (a USB transfer, a read waiting out its time-out) is not a wait the
// program asked for: on a manual clock it only moves the time, so the program's own sleeps stay
// the only ones recorded; a real clock really waits.
inline void SpendMs(Clock& clock, int milliseconds)
{
    if (milliseconds <= 0)
        return;
    if (auto* manual = dynamic_cast<ManualClock*>(&clock))
        manual->AdvanceMs(milliseconds);
    else
        clock.SleepMs(milliseconds);
}

} // namespace kx::sim
