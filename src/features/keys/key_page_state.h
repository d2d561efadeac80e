// What the key pages share with the device worker: the profile in the pages' profile boxes and
// the current key layer. Written by the pages and the profile list, read by the worker's tasks.
#pragma once

#include <atomic>

namespace kx {

inline constexpr int kStandardLayer = 0;

struct KeyPageState
{
    // The item data of the profile boxes' selection; 0 when nothing is selected.
    std::atomic<int> pageProfile{0};
    // The layer both layer selectors show, 0 .. 7.
    std::atomic<int> currentLayer{kStandardLayer};
};

} // namespace kx
