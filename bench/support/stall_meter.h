// The longest gap between two turns of the event loop, seen by a 1 ms timer: how long the window
// could not answer while something ran.
//
// A gap is not always the program's doing: on a shared virtual machine a thread asleep in poll()
// for 1 ms can wake 10-20 ms late with nothing running at all. The meter therefore also takes
// what the window's thread itself ran in each gap; the longest such run is the stall the
// program caused, and an idle loop measured the same way shows what the machine adds.
#pragma once

#include "support/loop_wait.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace kx::bench {

class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            const double threadCpuMs = ThreadCpuMs();
            m_longest = std::max(m_longest, now - m_last);
            m_longestOwnWorkMs = std::max(m_longestOwnWorkMs, threadCpuMs - m_lastThreadCpuMs);
            if (now - m_last > kNotedStallMs && m_noted.size() < kNotedStalls)
                m_noted.push_back({m_last, now - m_last, threadCpuMs - m_lastThreadCpuMs});
            m_last = now;
            m_lastThreadCpuMs = threadCpuMs;
        });
    }
    // Gaps longer than this are kept with the time they began, to find what caused them.
    static constexpr qint64 kNotedStallMs = 8;
    static constexpr std::size_t kNotedStalls = 32;
    struct Stall
    {
        qint64 startMs;
        qint64 lengthMs;
        // What the window's thread itself ran during the gap: near the length when our own work
        // held the loop, near nothing when the thread waited or the system ran something else.
        double threadCpuMs;
    };

    void Start()
    {
        m_longest = 0;
        m_longestOwnWorkMs = 0;
        m_noted.clear();
        m_clock.start();
        m_last = 0;
        m_lastThreadCpuMs = ThreadCpuMs();
        m_timer.start();
    }
    // Stops the meter; the longest gap in milliseconds.
    qint64 Stop()
    {
        m_timer.stop();
        return m_longest;
    }
    // The most the window's own thread ran within one gap, in milliseconds (after Stop).
    double LongestOwnWorkMs() const { return m_longestOwnWorkMs; }
    const std::vector<Stall>& NotedStalls() const { return m_noted; }
    // One line per noted stall on standard error: when it began (ms after Start), how long, and
    // how much of it the window's thread ran.
    void PrintNotedStalls(const char* what) const
    {
        for (const Stall& stall : m_noted)
            std::fprintf(stderr, "%s: a %lld ms stall at %lld ms, %.1f ms of it run by the window's thread\n", what,
                         static_cast<long long>(stall.lengthMs), static_cast<long long>(stall.startMs),
                         stall.threadCpuMs);
    }

private:
    static double ThreadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    double m_lastThreadCpuMs = 0;
    double m_longestOwnWorkMs = 0;
    std::vector<Stall> m_noted;
};

// The longest gap of an event loop with nothing to do for ms milliseconds: what the machine
// alone adds to any stall measured beside it.
inline qint64 IdleLoopLongestGapMs(int ms)
{
    StallMeter meter;
    meter.Start();
    RunLoopFor(ms);
    return meter.Stop();
}

} // namespace kx::bench
