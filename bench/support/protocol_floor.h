// What the protocol's own waits and reports cost at the least, on a keyboard that moves one
// report per `reportMs` each way (the simulated keyboard's timing in the benchmarks).
#pragma once

#include <algorithm>

namespace kx::bench {

// The host's settle wait before a frame goes out and again before its answer is read.
inline constexpr double kSettleMs = 2;

// A frame exchange: settle, the frame out, settle, then the answer. The answer travels while
// the host still waits, so it adds only what is left of its report once the wait is over.
constexpr double ExchangeFloorMs(double reportMs)
{
    return kSettleMs + reportMs + kSettleMs + std::max(0.0, reportMs - kSettleMs);
}

// A query: the request out and the answer in, with no wait between.
constexpr double QueryFloorMs(double reportMs)
{
    return 2 * reportMs;
}

// A table written in `chunks` frames inside its begin and end frames.
constexpr double TableWriteFloorMs(int chunks, double reportMs)
{
    return (chunks + 2) * ExchangeFloorMs(reportMs);
}

// A table read in `chunks` queries inside its begin and end frames.
constexpr double TableReadFloorMs(int chunks, double reportMs)
{
    return 2 * ExchangeFloorMs(reportMs) + chunks * QueryFloorMs(reportMs);
}

} // namespace kx::bench
