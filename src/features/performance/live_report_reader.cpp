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

void LiveReportReader::KeepUnsolicited(const std::uint8_t* data, int length)
{
    if (const auto layer = ParseLayerReport(std::span<const std::uint8_t>(data, static_cast<std::size_t>(length))))
        m_keptLayerReport = *layer; // the latest one tells where the keyboard is
}

void LiveReportReader::CatchUp()
{
    if (m_keptLayerReport) {
        const LayerReport kept = *m_keptLayerReport;
        m_keptLayerReport.reset();
        TakeLayerReport(kept);
    }
    HidHandle* handle = m_link.IsOpen() ? m_link.CurrentHandle() : nullptr;
    // A keyboard buffers a bounded number of reports; bounded here too.
    constexpr int kMostWaiting = 64;
    for (int i = 0; handle != nullptr && i < kMostWaiting; ++i) {
        Frame report{};
        // A tick's wait: a report the keyboard has sent is on its way by then.
        const int length = handle->ReadTimeout(report.data(), kReplySize, kReadTimeoutMs);
        if (length <= 0 || report[0] == 0)
            break;
        if (report[0] == frame::kLayerReport)
            HandleReport(report.data(), length);
    }
}

void LiveReportReader::TakeLayerReport(const LayerReport& layer)
{
    // A bank the table does not have keeps the one the store holds.
    if (layer.bank >= 0 && layer.bank < perf_table::kBankCount)
        m_state.currentBank = layer.bank;
    if (m_onLayerReport)
        m_onLayerReport(layer);
}

void LiveReportReader::Tick()
{
    if (m_keptLayerReport) {
        const LayerReport kept = *m_keptLayerReport;
        m_keptLayerReport.reset();
        TakeLayerReport(kept);
        return;
    }
    Frame report{};
    int length = 0;
    if (m_link.IsOpen()) {
        if (HidHandle* handle = m_link.CurrentHandle())
            length = handle->ReadTimeout(report.data(), kReplySize, kReadTimeoutMs);
    }
    m_lastReadEmpty = length <= 0 || report[0] == 0;
    if (length > 0 && report[0] != 0) {
        HandleReport(report.data(), length);
        // A report the page does not take this tick ends the tick.
        if (report[0] == frame::kLiveTravelReport && !m_state.pageShown)
            return;
    }
    RepeatCalibrationMode();
}

bool LiveReportReader::Quiet() const
{
    return m_lastReadEmpty && !m_keptLayerReport && !(m_state.pageShown && m_state.calibrating);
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
    // Every layer report is taken, also while the performance page is shown: its edits are
    // written into the bank the keyboard has active, so the page must hold that bank's values.
    if (const auto layer = ParseLayerReport(report))
        TakeLayerReport(*layer);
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
