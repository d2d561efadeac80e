// The state the device worker reads from the window and the pages, and the device flags the
// window reads back; each value is atomic, so either thread may read or write it at any time.
#pragma once

#include <atomic>
#include <cstdint>

namespace kx {

// What the idle worker does for the page on show; the window sets it from its page table.
enum class PageIdleWork
{
    LiveReports, // poll the keyboard's unsolicited live reports (most pages)
    LiveColours, // mirror the colours the keyboard shows (the lighting page)
};

struct DeviceState
{
    // Written by discovery on the worker.
    std::atomic<bool> devicePresent{false};
    std::atomic<bool> keyboardConnected{false};
    std::atomic<int> connectionKind{-1};

    // Written by the window and the pages.
    std::atomic<PageIdleWork> pageIdleWork{PageIdleWork::LiveReports};
    std::atomic<bool> windowVisible{true};
    std::atomic<bool> windowMinimised{false};
    std::atomic<bool> windowInFront{true};
    // Size of the intersection of the foreground window with the main window, when another
    // window is in front.
    std::atomic<int> coverWidth{0};
    std::atomic<int> coverHeight{0};
};

} // namespace kx
