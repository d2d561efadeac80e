// How the simulated device spends time on the injected clock.
#pragma once

#include "device/clock.h"
#include "device/manual_clock.h"

#include <chrono>
#include <cstdint>
#include <thread>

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

// The device's own time in microseconds. A USB endpoint moves one report per interval whatever
// the host's timer resolution, so on the real clock the simulated device keeps time finer than
// the whole milliseconds of Clock; a manual clock has only its milliseconds.
inline std::int64_t NowUs(const Clock& clock)
{
    if (dynamic_cast<const SteadyClock*>(&clock) != nullptr)
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    return clock.NowMs() * 1000;
}

// Spends microseconds of device time: exactly on the real clock, rounded up to whole
// milliseconds on a manual one.
inline void SpendUs(Clock& clock, std::int64_t microseconds)
{
    if (microseconds <= 0)
        return;
    if (auto* manual = dynamic_cast<ManualClock*>(&clock))
        manual->AdvanceMs((microseconds + 999) / 1000);
    else if (dynamic_cast<SteadyClock*>(&clock) != nullptr)
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
    else
        clock.SleepMs(static_cast<int>((microseconds + 999) / 1000));
}

} // namespace kx::sim
