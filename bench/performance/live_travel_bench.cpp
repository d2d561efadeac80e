// Live travel: the time from a travel report read by the live-report poll to the gauge and the
// keyboard picture repainted on the UI thread, for a key held and moving (one report per 10 ms
// tick is what the poll can read), with the longest single UI-thread stretch reported too.
#include "features/performance/live_report_reader.h"
#include "features/performance/performance_state.h"
#include "features/performance/performance_views.h"
#include "gui/keyboard/key_stroke_ctrl.h"
#include "gui/keyboard/keyboard_ctrl.h"
#include "gui/keyboard/keyboard_widgets.h"
#include "device/clock.h"
#include "device/device_link.h"
#include "sim/sim_transport.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <array>
#include <chrono>

namespace kx {
namespace {

constexpr int kKeyW = 0x1A;

// What the page's views do: the picture's model at once, the gauge through its queued repaint.
class GaugeViews final : public PerformanceViews
{
public:
    GaugeViews(KeyboardModel& picture, KeyStrokeCtrl& gauge) : m_picture(picture), m_gauge(gauge) {}
    void ReloadPage() override {}
    void ShowTravel(int keyCode, int travel) override
    {
        m_picture.SetLiveTravel(keyCode, travel);
        m_gauge.SetLiveTravel(travel);
    }
    void ShowCalibration(const TravelReport&) override {}

private:
    KeyboardModel& m_picture;
    KeyStrokeCtrl& m_gauge;
};

std::array<std::uint8_t, 64> TravelReportOf(int depth)
{
    std::array<std::uint8_t, 64> r{};
    r[0] = 0xA0;
    r[1] = 0x10;
    r[3] = kKeyW;
    r[6] = static_cast<std::uint8_t>(depth >> 8);
    r[7] = static_cast<std::uint8_t>(depth & 0xFF);
    r[14] = 0x01;
    r[15] = 0x05; // scale 261
    return r;
}

void BM_TravelReportToRepaintedGauge(benchmark::State& state)
{
    RegisterKeyboardWidgets();
    auto model = std::make_shared<KeyboardModel>();
    model->SetWidthAndHeight(1500, 400);
    // A full keyboard of keys, so the picture's repaint is as large as on the page.
    for (int i = 0; i < 84; ++i) {
        KeyItem item;
        item.keyCode = i == 0 ? kKeyW : 0x04 + i + 1;
        item.label = QString::number(i);
        item.rect = {(i % 15) * 100, (i / 15) * 66, (i % 15) * 100 + 96, (i / 15) * 66 + 62};
        model->AddKeyItem(item);
    }
    model->SetKeyboardCtrlMode(PictureMode::Performance);
    QWidget window;
    window.resize(1600, 800);
    KeyboardCtrl picture(270, &window, model);
    picture.setGeometry(0, 0, 1552, 420);
    KeyStrokeCtrl gauge(287, &window);
    gauge.setGeometry(0, 430, 320, 236);
    window.show();
    QCoreApplication::processEvents();

    SimTransport transport(SteadyClock::Instance(), SimTiming{0});
    DeviceLink link(transport, SteadyClock::Instance());
    PerformanceState perf;
    perf.pageShown = true;
    GaugeViews views(*model, gauge);
    LiveReportReader reader(link, SteadyClock::Instance(), perf, views, {});

    double longestMs = 0;
    int depth = 0;
    for (auto _ : state) {
        depth = (depth + 37) % 257;
        const auto report = TravelReportOf(depth);
        const int repaints = gauge.LiveRepaints();
        const auto start = std::chrono::steady_clock::now();
        reader.HandleReport(report.data(), static_cast<int>(report.size()));
        // The UI thread takes the queued repaint and paints what changed.
        while (gauge.LiveRepaints() == repaints)
            QCoreApplication::processEvents();
        picture.RefreshIfChanged();
        gauge.repaint();
        picture.repaint();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        longestMs = std::max(longestMs, ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["longest_ms"] = longestMs;
    state.counters["reports_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_TravelReportToRepaintedGauge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

} // namespace
} // namespace kx

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
