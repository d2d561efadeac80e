// A clock that only moves when told to: sleeps advance it at once, so tests and the simulated
// keyboard can check protocol waits and time-outs without spending real time.
#pragma once

#include "device/clock.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace kx {

class ManualClock final : public Clock
{
public:
    explicit ManualClock(std::int64_t startMs = 0) : m_nowMs(startMs) {}

    std::int64_t NowMs() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nowMs;
    }

    // Advances the clock by the requested time and remembers the request.
    void SleepMs(int milliseconds) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sleeps.push_back(milliseconds);
        if (milliseconds > 0) {
            m_nowMs += milliseconds;
        }
    }

    // Moves time forward without counting it as a sleep (time spent elsewhere, e.g. on a
    // simulated USB transfer or a read that waited for its time-out).
    void AdvanceMs(std::int64_t milliseconds)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (milliseconds > 0) {
            m_nowMs += milliseconds;
        }
    }

    // Every SleepMs request so far, in order.
    std::vector<int> Sleeps() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sleeps;
    }

    // Sum of all SleepMs requests so far.
    std::int64_t SleptMs() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::int64_t total = 0;
        for (int sleep : m_sleeps) {
            total += sleep > 0 ? sleep : 0;
        }
        return total;
    }

    void ClearSleeps()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sleeps.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::int64_t m_nowMs = 0;
    std::vector<int> m_sleeps;
};

} // namespace kx
