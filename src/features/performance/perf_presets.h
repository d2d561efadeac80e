// The performance presets of the page's preset box: every key set to one mode, actuation and
// pair of sensitivities, with dead zones off.
#pragma once

namespace kx {

struct PerfPreset
{
    int code = 0;
    int mode = 0; // rapid-trigger mode
    int actuation = 0;
    int press = 0;
    int release = 0;
};

// The preset of a preset-box code (201 .. 207); null for any other code.
const PerfPreset* FindPerfPreset(int code);

} // namespace kx
