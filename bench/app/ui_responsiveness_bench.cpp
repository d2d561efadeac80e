// Measures, on the simulated keyboard with its 1 ms report timing, how long the program takes
// from a keyboard's arrival to its pages, and the longest stall of the window's event loop
// while the worker reads the keyboard (arrival) and writes a whole profile to it (task 6).
// Prints the figures; run it on an otherwise idle machine.
#include "app/keyboard_dlg.h"
#include "app/wiring/program_wiring.h"
#include "gui/widgets/manager.h"
#include "gui/widgets/tab_controls.h"
#include "platform/autostart_entry.h"
#include "platform/program_folders.h"
#include "platform/user_settings.h"
#include "sim/simulator.h"
#include "texts/language_texts.h"
#include "support/loop_wait.h"
#include "support/stall_meter.h"
#include "support/timing_application.h"
#include "support/running_program.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kPatienceMs = 30000;
// The protocol's own waits from arrival to the pages: the 1000 ms settle of the arrival task,
// then the frames of the full synchronisation (begin/end waits and one report per millisecond
// each way), as the key and profile benchmark counts them.
constexpr int kArrivalFloorMs = 1192;
// From start-up with the keyboard already plugged in there is no settle wait: the start-up scan
// queues the full synchronisation at once.
constexpr int kReadEverythingFloorMs = kArrivalFloorMs - 1000;

using kx::bench::StallMeter;

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kx::bench::TimingApplication app(argc, argv);
    kx::bench::PrepareProgramSurroundings();

    QTemporaryDir folder;
    kx::UserSettings settings(QStringLiteral("KxBench"), folder.filePath(QStringLiteral("settings.ini")));
    settings.ReadSetting(QStringLiteral("exit_mode"));
    kx::AutostartEntry autostart(QStringLiteral("KxBench"), folder.filePath(QStringLiteral("autostart")));

    // The floor of a window's start: a bare Qt window of the same size, shown and exposed.
    QElapsedTimer bareStart;
    bareStart.start();
    {
        QWidget bare;
        bare.resize(1600, 970);
        bare.show();
        if (!QTest::qWaitForWindowExposed(&bare))
            std::fprintf(stderr, "the bare window was never exposed\n");
    }
    const qint64 bareWindowMs = bareStart.elapsed();

    // Start-up with the keyboard already plugged in, up to the pages.
    QElapsedTimer startup;
    startup.start();
    kx::bench::RunningProgram program(settings, autostart);
    kx::ProgramWiring& wiring = program.wiring;
    std::unique_ptr<kx::KeyboardDlg>& window = program.window;
    const auto pagesShown = [&window] { return window->Tabs() != nullptr && window->Tabs()->IsVisible(); };
    if (!kx::bench::RunLoopUntil(pagesShown, kPatienceMs)) {
        std::fprintf(stderr, "the pages never showed at start-up\n");
        return 1;
    }
    const qint64 startupMs = startup.elapsed();
    kx::bench::RunLoopFor(500);
    wiring.Simulation()->Unplug(0); // plugged in again below, for the arrival figures
    if (!kx::bench::RunLoopUntil([&pagesShown] { return !pagesShown(); }, kPatienceMs)) {
        std::fprintf(stderr, "the home view never came\n");
        return 1;
    }
    kx::bench::RunLoopFor(500);

    StallMeter meter;
    QElapsedTimer arrival;
    app.ResetSlowest();
    meter.Start();
    arrival.start();
    wiring.Simulation()->Plug(0);
    if (!kx::bench::RunLoopUntil(pagesShown, kPatienceMs)) {
        std::fprintf(stderr, "the pages never showed\n");
        return 1;
    }
    const qint64 arrivalMs = arrival.elapsed();
    kx::bench::RunLoopFor(500); // the rest of the synchronisation after the pages show
    const qint64 arrivalStall = meter.Stop();
    const QString arrivalSlowest = app.Slowest();

    // A second arrival: the pages have been drawn once, as on every arrival after the first.
    wiring.Simulation()->Unplug(0);
    if (!kx::bench::RunLoopUntil([&pagesShown] { return !pagesShown(); }, kPatienceMs)) {
        std::fprintf(stderr, "the home view never came back\n");
        return 1;
    }
    app.ResetSlowest();
    meter.Start();
    arrival.restart();
    wiring.Simulation()->Plug(0);
    if (!kx::bench::RunLoopUntil(pagesShown, kPatienceMs)) {
        std::fprintf(stderr, "the pages never showed again\n");
        return 1;
    }
    const qint64 rearrivalMs = arrival.elapsed();
    kx::bench::RunLoopFor(500);
    const qint64 rearrivalStall = meter.Stop();
    const QString rearrivalSlowest = app.Slowest();

    // Task 6 writes every table of the profile; its frames keep the worker busy for well under
    // the measured window, so the window covers the whole task.
    app.ResetSlowest();
    meter.Start();
    wiring.AddTask(kx::Task(kx::DeviceTask::ApplyProfile, {.profile = 1}));
    kx::bench::RunLoopFor(3000);
    const qint64 applyStall = meter.Stop();

    std::printf(
        "start to pages, keyboard plugged in: %lld ms (floor %lld ms: bare window %lld + protocol %d)\n",
        static_cast<long long>(startupMs), static_cast<long long>(bareWindowMs + kReadEverythingFloorMs),
        static_cast<long long>(bareWindowMs), kReadEverythingFloorMs);
    std::printf("arrival to pages: %lld ms (protocol floor %d ms, ratio %.2f)\n",
                static_cast<long long>(arrivalMs), kArrivalFloorMs, double(arrivalMs) / kArrivalFloorMs);
    std::printf("longest event-loop stall during arrival and synchronisation: %lld ms; slowest event %s\n",
                static_cast<long long>(arrivalStall), qPrintable(arrivalSlowest));
    std::printf("second arrival to pages: %lld ms; longest stall %lld ms; slowest event %s\n",
                static_cast<long long>(rearrivalMs), static_cast<long long>(rearrivalStall),
                qPrintable(rearrivalSlowest));
    std::printf("longest event-loop stall while applying a profile (task 6): %lld ms; slowest event %s\n",
                static_cast<long long>(applyStall), qPrintable(app.Slowest()));
    window.reset();
    return 0;
}
