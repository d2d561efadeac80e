// What the lighting page shares with the device worker: the parameter bits of the mode the page
// shows, which decide whether the worker mirrors the keyboard's colours.
#pragma once

#include <atomic>

namespace kx {

struct LightingState
{
    // The current light mode's parameter bits (light_func), as the page last refreshed them.
    std::atomic<int> configFunc{0};
};

} // namespace kx
