// Wall time of whole keyboard operations beside the floor that the protocol's own waits set.
//
// Each iteration's time is kept, so the report carries the median beside the mean: on a machine
// that is busy with other work a few iterations lose the core for milliseconds, which moves the
// mean but not the median, and the median is what the program itself costs.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace kx::bench {

class FloorTiming
{
public:
    explicit FloorTiming(double floorMs) : m_floorMs(floorMs) {}

    void Add(benchmark::State& state, double seconds)
    {
        state.SetIterationTime(seconds);
        m_runsMs.push_back(seconds * 1000.0);
    }

    // floor_ms, mean_ms, median_ms, and each as a multiple of the floor.
    void Report(benchmark::State& state)
    {
        if (m_runsMs.empty())
            return;
        double total = 0;
        for (double ms : m_runsMs)
            total += ms;
        const double mean = total / static_cast<double>(m_runsMs.size());
        std::vector<double> sorted = m_runsMs;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t middle = sorted.size() / 2;
        const double median =
            sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
        state.counters["floor_ms"] = m_floorMs;
        state.counters["mean_ms"] = mean;
        state.counters["median_ms"] = median;
        state.counters["x_floor_mean"] = mean / m_floorMs;
        state.counters["x_floor_median"] = median / m_floorMs;
    }

private:
    double m_floorMs;
    std::vector<double> m_runsMs;
};

} // namespace kx::bench
