// The live-report poll.
#include "features/performance/live_report_reader.h"

#include "device/clock.h"
#include "device/device_link.h"
#include "device/hid_transport.h"
#include "features/performance/performance_state.h"
#include "features/performance/performance_views.h"
#include "protocol/frame.h"
#include "protocol/perf_table_codec.h"

#include <span>

namespace kx {

void LiveReportReader::Tick()
{
    Frame report{};
    int length = 0;
    if (m_link.IsOpen()) {
        if (HidHandle* handle = m_link.CurrentHandle())
            length = handle->ReadTimeout(report.data(), kReplySize, kReadTimeoutMs);
    }
    if (length > 0 && report[0] != 0) {
        HandleReport(report.data(), length);
        // A report the page does not take this tick ends the tick.
        const bool travel = report[0] == frame::kLiveTravelReport;
        if ((travel && !m_state.pageShown) || (report[0] == frame::kLayerReport && m_state.pageShown))
            return;
    }
    RepeatCalibrationMode();
}

void LiveReportReader::HandleReport(const std::uint8_t* data, int length)
{
    const std::span<const std::uint8_t> report(data, static_cast<std::size_t>(length));
    if (const auto travel = ParseTravelReport(report)) {
        if (!m_state.pageShown)
            return;
        if (m_state.calibrating)
            m_views.ShowCalibration(*travel);
        else if (m_state.liveTravel)
            m_views.ShowTravel(travel->keyCode, travel->travel);
        return;
    }
    if (const auto layer = ParseLayerReport(report)) {
        if (m_state.pageShown)
            return;
        // A bank the table does not have keeps the one the store holds.
        if (layer->bank >= 0 && layer->bank < perf_table::kBankCount)
            m_state.currentBank = layer->bank;
        if (m_onLayerReport)
            m_onLayerReport(*layer);
    }
}

void LiveReportReader::RepeatCalibrationMode()
{
    if (!m_state.pageShown || !m_state.calibrating) {
        m_lastCalibrationFrameMs = -1;
        return;
    }
    const std::int64_t now = m_clock.NowMs();
    if (m_lastCalibrationFrameMs < 0) {
        m_lastCalibrationFrameMs = now;
        return;
    }
    if (now - m_lastCalibrationFrameMs <= kCalibrationRepeatMs)
        return;
    Frame frame = MakeFrame(command::kCalibrationOn);
    m_link.ExchangeFrame(frame);
    m_lastCalibrationFrameMs = now;
}

} // namespace kx
