// The state the device worker reads from the window and the pages, and the device flags the
// window reads back; each value is atomic, so either thread may read or write it at any time.
#pragma once

#include <atomic>
#include <cstdint>

namespace kx {

// Page index of the lighting page in the main tab control.
inline constexpr int kLightingPageIndex = 4;
// Light-mode configuration bits the idle work looks at.
inline constexpr std::uint32_t kLightConfigMusic = 0x200;
inline constexpr std::uint32_t kLightConfigNoLiveMirror = 0x100;

struct DeviceState
{
    // Written by discovery on the worker.
    std::atomic<bool> devicePresent{false};
    std::atomic<bool> keyboardConnected{false};
    std::atomic<int> connectionKind{-1};

    // Written by the window and the pages.
    std::atomic<int> currentPage{0};
    std::atomic<int> rememberedPage{0};
    std::atomic<std::uint32_t> lightModeConfig{0};
    std::atomic<bool> windowVisible{true};
    std::atomic<bool> windowMinimised{false};
    std::atomic<bool> windowInFront{true};
    // Size of the intersection of the foreground window with the main window, when another
    // window is in front.
    std::atomic<int> coverWidth{0};
    std::atomic<int> coverHeight{0};
};

} // namespace kx
