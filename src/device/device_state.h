// The state the device worker reads from the window and the pages, and the device flags the
// window reads back; each value is atomic, so either thread may read or write it at any time.
#pragma once

#include "device/wake_link.h"

#include <atomic>
#include <cstdint>

namespace kx {

// What the idle worker does for the page on show; the window sets it from its page table.
enum class PageIdleWork
{
    LiveReports, // poll the keyboard's unsolicited live reports (most pages)
    LiveColours, // mirror the colours the keyboard shows (the lighting page)
};

// An atomic value of the device state. A write that changes it wakes the worker, whose idle
// work may depend on it (a window shown again resumes the live reports).
template <typename T> class StateValue
{
public:
    StateValue(const WakeLink& wake, T initial) : m_wake(wake), m_value(initial) {}
    StateValue(const StateValue&) = delete;
    StateValue& operator=(const StateValue&) = delete;

    StateValue& operator=(T value)
    {
        store(value);
        return *this;
    }
    operator T() const { return m_value.load(); }
    T load() const { return m_value.load(); }
    void store(T value)
    {
        if (m_value.exchange(value) != value)
            m_wake.Wake();
    }

private:
    const WakeLink& m_wake;
    std::atomic<T> m_value;
};

struct DeviceState
{
    // Who a change wakes (the worker sets itself; null: nobody). Declared first: the values
    // below refer to it.
    WakeLink wake;

    // Written by discovery on the worker.
    StateValue<bool> devicePresent{wake, false};
    StateValue<bool> keyboardConnected{wake, false};
    StateValue<int> connectionKind{wake, -1};

    // Written by the window and the pages.
    StateValue<PageIdleWork> pageIdleWork{wake, PageIdleWork::LiveReports};
    StateValue<bool> windowVisible{wake, true};
    StateValue<bool> windowMinimised{wake, false};
    StateValue<bool> windowInFront{wake, true};
    // Size of the intersection of the foreground window with the main window, when another
    // window is in front. The window cannot learn it on Linux and leaves both at 0, so the
    // covering-window rule never skips a read (see KeyboardDlg::PublishViewState).
    StateValue<int> coverWidth{wake, 0};
    StateValue<int> coverHeight{wake, 0};

    // A feature turned on idle work of its own (see DeviceWorker::AddIdleWhile): the worker
    // looks again at what there is to do.
    void WakeWorker() const { wake.Wake(); }
};

} // namespace kx
