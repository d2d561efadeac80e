// The performance presets.
#include "features/performance/perf_presets.h"

#include <algorithm>
#include <iterator>

namespace kx {

namespace {

// Fields are code, mode, actuation, press, release; 203 is the only preset with rapid trigger off
// and zero sensitivities.
constexpr PerfPreset kPresets[] = {
    {201, 1, 75, 5, 5}, {202, 1, 50, 5, 5}, {203, 0, 90, 0, 0}, {204, 1, 10, 1, 1},
    {205, 1, 10, 2, 2}, {206, 1, 16, 1, 2}, {207, 1, 16, 2, 4},
};

} // namespace

const PerfPreset* FindPerfPreset(int code)
{
    const auto found =
        std::find_if(std::begin(kPresets), std::end(kPresets), [code](const PerfPreset& p) { return p.code == code; });
    // The pointer is into the static table, so it stays valid for the whole run.
    return found == std::end(kPresets) ? nullptr : &*found;
}

} // namespace kx
