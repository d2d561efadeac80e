// What the performance page shares with the device worker. Written by the page (and the live
// reader for the bank), read by the worker's tasks and its live-report poll.
#pragma once

#include <atomic>

namespace kx {

struct PerformanceState
{
    // The item data of the page's profile box; 0 when nothing is selected.
    std::atomic<int> pageProfile{0};
    // The performance page is the page on show.
    std::atomic<bool> pageShown{false};
    // A calibration runs (from its start to its stop on the page).
    std::atomic<bool> calibrating{false};
    // Live travel is shown on the gauge and the picture.
    std::atomic<bool> liveTravel{true};
    // The performance bank the keyboard last said it uses; the store's rows hold that bank.
    std::atomic<int> currentBank{0};
};

} // namespace kx
