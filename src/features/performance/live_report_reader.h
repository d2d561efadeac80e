// The live-report poll of the device worker's idle ticks: one read of the keyboard's unasked
// reports per tick, live travel to the performance page, layer changes to the key pages and the
// performance bank, and the calibration-mode frame repeated while a calibration runs.
#pragma once

#include "protocol/live_report_codec.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace kx {

class Clock;
class DeviceLink;
class PerformanceViews;
struct PerformanceState;

class LiveReportReader
{
public:
    static constexpr int kReadTimeoutMs = 10;
    static constexpr int kCalibrationRepeatMs = 1900;

    // onLayerReport runs on the worker for every layer report, whatever page is shown.
    LiveReportReader(DeviceLink& link, Clock& clock, PerformanceState& state, PerformanceViews& views,
                     std::function<void(const LayerReport&)> onLayerReport)
        : m_link(link), m_clock(clock), m_state(state), m_views(views), m_onLayerReport(std::move(onLayerReport))
    {
    }

    // One idle tick.
    void Tick();
    // True while a tick has nothing to do until the keyboard sends a report: the last read found
    // none, no layer report is kept, and no calibration frame is due to be repeated.
    bool Quiet() const;
    // The reports of one tick that was read already (tests and the tick itself).
    void HandleReport(const std::uint8_t* report, int length);
    // A report a frame operation met while it waited for its reply (worker thread, inside the
    // frame operation): a layer report is kept for the next tick or CatchUp.
    void KeepUnsolicited(const std::uint8_t* report, int length);
    // Before a write that depends on the keyboard's bank: takes the layer reports kept from frame
    // operations and those waiting unread, so the current bank is the keyboard's.
    void CatchUp();

private:
    // The keyboard's layer and bank as a layer report tells them.
    void TakeLayerReport(const LayerReport& layer);
    // Keeps the keyboard in calibration mode while a calibration runs on the shown page.
    void RepeatCalibrationMode();

    DeviceLink& m_link;
    Clock& m_clock;
    PerformanceState& m_state;
    PerformanceViews& m_views;
    std::function<void(const LayerReport&)> m_onLayerReport;
    std::int64_t m_lastCalibrationFrameMs = -1;
    std::optional<LayerReport> m_keptLayerReport;
    bool m_lastReadEmpty = false;
};

} // namespace kx
