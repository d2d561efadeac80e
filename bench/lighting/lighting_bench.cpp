// Lighting on the simulated keyboard with its 1 ms report timing. Prints:
// - the colour-table write (task 10) beside the floor its frames and its 100 ms pause set;
// - with the lighting page on show in the running program: the live mirror's frames per second
//   beside the rate its nine frames allow, the process's share of one core, and the longest
//   stall of the window's event loop while the picture repaints every key;
// - a paint drag across 100 keys: the time per key.
// Run it on an otherwise idle machine.
#include "app/control_ids.h"
#include "app/keyboard_dlg.h"
#include "app/pages/lighting/lighting_ids.h"
#include "app/pages/lighting/lighting_page.h"
#include "app/wiring/program_wiring.h"
#include "device/clock.h"
#include "device/device_link.h"
#include "features/lighting/key_colours.h"
#include "features/lighting/light_rows.h"
#include "features/lighting/lighting_logic.h"
#include "features/lighting/lighting_views.h"
#include "gui/keyboard/keyboard_ctrl.h"
#include "gui/widgets/list_controls.h"
#include "gui/widgets/manager.h"
#include "gui/widgets/tab_controls.h"
#include "keyboard/keyboard_model.h"
#include "platform/autostart_entry.h"
#include "platform/program_folders.h"
#include "platform/user_settings.h"
#include "protocol/key_position_map.h"
#include "sim/simulator.h"
#include "sim/sim_transport.h"
#include "store/keyboard_db.h"
#include "support/protocol_floor.h"
#include "support/loop_wait.h"
#include "support/stall_meter.h"
#include "support/running_program.h"
#include "texts/language_texts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kPatienceMs = 30000;
constexpr int kReportMs = 1;
constexpr int kColourChunks = 7;
// Task 10: its 100 ms pause, then begin, seven chunks and end.
constexpr double kColourWriteFloorMs = 100 + kx::bench::TableWriteFloorMs(kColourChunks, kReportMs);
// One mirror frame: begin, seven reads, end; the worker's 10 ms tick does not bind below that.
constexpr double kMirrorFrameFloorMs = std::max(10.0, kx::bench::TableReadFloorMs(kColourChunks, kReportMs));
constexpr int kMirrorSeconds = 3;
constexpr int kDragKeys = 100;

class NoViews final : public kx::LightingViews
{
public:
    void ReloadPage() override {}
};

using kx::bench::StallMeter;

// Task 10's device side alone, on its own simulated keyboard and settings file.
double ColourWriteMeanMs(int runs)
{
    kx::SimTransport sim(kx::SteadyClock::Instance(), kx::SimTiming{kReportMs, kx::SimWaits::Blocking});
    auto keyboard = sim.AddKeyboard(101);
    sim.Plug(keyboard);
    kx::DeviceLink link(sim, kx::SteadyClock::Instance());
    link.AddModelFilter(0x3F4C, 0x6E70, QString(), 101, 0);
    link.Scan();
    link.SetOpen(true);
    link.SetCurrentModel(101);
    QTemporaryDir folder;
    kx::KeyboardDB db;
    db.OpenModelDatabase(folder.path(), QStringLiteral("VX20 Ultra"));
    kx::KeyPositionMap positions;
    const std::vector<std::uint8_t> factory = keyboard->Inspect([](const kx::SimFirmware& f) { return f.DefaultKeyTable(); });
    positions.Build(factory.data(), factory.size());
    std::vector<kx::KeyColour> colours;
    for (int p = 0; p < 128; ++p)
        if (positions.CodeAt(p) > 0)
            colours.push_back({positions.CodeAt(p), static_cast<std::uint32_t>(0x010203 * p)});
    kx::ReplaceKeyColours(db, 1, colours);
    kx::KeyboardModel picture;
    NoViews views;
    kx::LightingLogic logic(kx::LightingContext{db, link, kx::SteadyClock::Instance(), positions, picture, views,
                                                [] { return 1; }, [] { return true; }, [] { return 100; }, QString()});
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i) {
        if (!logic.SendKeyColours(1).IsDone())
            std::fprintf(stderr, "a colour-table write failed\n");
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / runs;
}

int LiveReads(const kx::SimKeyboard& keyboard)
{
    const std::vector<kx::sim::HostFrame> frames = keyboard.ReceivedFrames();
    return static_cast<int>(std::count_if(frames.begin(), frames.end(), [](const kx::sim::HostFrame& f) { return f[2] == 0xDE; }));
}

void ChooseMode(kx::KeyboardDlg& window, kx::LightingPage& page, int mode)
{
    auto* list = window.GetControlAs<kx::MListBox>(kx::light_control::kModeList);
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
        if (list->GetItemData(i) == mode) {
            list->SetCurSel(i);
            page.OnMessage(kx::light_control::kModeList, kx::kNotifyActivated, i, {});
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kx::bench::PrepareProgramSurroundings();

    const int writeRuns = 10;
    const double writeMs = ColourWriteMeanMs(writeRuns);
    std::printf("colour-table write (task 10): %.1f ms mean of %d, floor %.1f ms, ratio %.3f (goal <= 1.05)\n",
                writeMs, writeRuns, kColourWriteFloorMs, writeMs / kColourWriteFloorMs);

    QTemporaryDir folder;
    kx::UserSettings settings(QStringLiteral("KxBench"), folder.filePath(QStringLiteral("settings.ini")));
    kx::AutostartEntry autostart(QStringLiteral("KxBench"), folder.filePath(QStringLiteral("autostart")));
    kx::bench::RunningProgram program(settings, autostart);
    kx::ProgramWiring& wiring = program.wiring;
    std::unique_ptr<kx::KeyboardDlg>& window = program.window;
    if (!program.WaitForPages(kPatienceMs)) {
        std::fprintf(stderr, "the pages never showed\n");
        return 1;
    }
    window->ShowPages(kx::page_item::kLighting);
    auto* page = dynamic_cast<kx::LightingPage*>(window->PageOf(kx::page_item::kLighting));
    auto* picture = window->GetControlAs<kx::KeyboardCtrl>(kx::light_control::kPicture);
    const std::shared_ptr<kx::SimKeyboard> keyboard = wiring.Simulation()->Keyboard(0);
    if (page == nullptr || picture == nullptr || !keyboard) {
        std::fprintf(stderr, "no lighting page\n");
        return 1;
    }

    // The wave: every key changes colour on every frame, so the picture repaints every key.
    // The mode goes to the keyboard first (a task of its own); the frames are counted once the
    // mirror runs steadily, two frames after it began.
    const int readsAtChoice = LiveReads(*keyboard);
    ChooseMode(*window, *page, 6);
    if (!kx::bench::RunLoopUntil([&] { return LiveReads(*keyboard) >= readsAtChoice + 3 * kColourChunks; },
                                 kPatienceMs)) {
        std::fprintf(stderr, "the mirror never ran\n");
        return 1;
    }
    StallMeter meter;
    const int readsBefore = LiveReads(*keyboard);
    const std::clock_t cpuBefore = std::clock();
    QElapsedTimer wall;
    wall.start();
    meter.Start();
    kx::bench::RunLoopFor(kMirrorSeconds * 1000);
    const qint64 stall = meter.Stop();
    meter.PrintNotedStalls("live mirror");
    const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    const double cpu = static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    const double frames = (LiveReads(*keyboard) - readsBefore) / double(kColourChunks) / seconds;
    const double allowed = 1000.0 / kMirrorFrameFloorMs;
    std::printf("live mirror: %.1f frames/s, allowed %.1f, ratio %.3f (goal >= 0.9); process CPU %.1f %% of one core "
                "(the simulated keyboard runs in the process); longest stall %lld ms, of it the window's own work "
                "%.1f ms (goal < 8)\n",
                frames, allowed, frames / allowed, 100.0 * cpu / seconds, static_cast<long long>(stall),
                meter.LongestOwnWorkMs());

    // Painting: the per-key mode, then drags across the keys in picture order.
    ChooseMode(*window, *page, 0);
    kx::bench::RunLoopFor(300);
    std::vector<QPoint> centres;
    for (const kx::KeyView& key : picture->Model().Keys())
        centres.push_back(picture->KeyRectOnWidget(key.item.keyCode).center().toPoint());
    int painted = 0;
    qint64 slowestKeyNs = 0;
    QElapsedTimer drag;
    drag.start();
    meter.Start();
    while (painted < kDragKeys && !centres.empty()) {
        QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, centres.front());
        ++painted;
        for (std::size_t i = 1; i < centres.size() && painted < kDragKeys; ++i, ++painted) {
            QElapsedTimer key;
            key.start();
            QMouseEvent move(QEvent::MouseMove, centres[i], picture->mapToGlobal(centres[i]), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(picture, &move);
            picture->RefreshIfChanged();
            QApplication::processEvents();
            slowestKeyNs = std::max(slowestKeyNs, key.nsecsElapsed());
        }
        QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, centres.back());
    }
    const double perKeyMs = static_cast<double>(drag.nsecsElapsed()) / 1e6 / std::max(painted, 1);
    const qint64 dragStall = meter.Stop();
    std::printf("paint drag: %d keys, %.2f ms per key, slowest key %.2f ms, longest stall %lld ms (goal < 8.3 ms "
                "per key, one frame at 120 Hz)\n",
                painted, perKeyMs, static_cast<double>(slowestKeyNs) / 1e6, static_cast<long long>(dragStall));

    window.reset();
    std::printf("an idle event loop on this machine: gaps up to %lld ms in %d s\n",
                static_cast<long long>(kx::bench::IdleLoopLongestGapMs(kMirrorSeconds * 1000)), kMirrorSeconds);
    return 0;
}
