// Measures, on the simulated keyboard with its 1 ms report timing, how long the program takes
// from a keyboard's arrival to its pages, and the longest stall of the window's event loop
// while the worker reads the keyboard (arrival) and writes a whole profile to it (task 6).
// Prints the figures; run it on an otherwise idle machine.
#include "app/keyboard_dlg.h"
#include "app/wiring/program_wiring.h"
#include "cli/cli_session.h"
#include "device/clock.h"
#include "features/core/whole_keyboard_tasks.h"
#include "gui/widgets/manager.h"
#include "gui/widgets/tab_controls.h"
#include "platform/autostart_entry.h"
#include "platform/program_folders.h"
#include "platform/user_settings.h"
#include "sim/simulator.h"
#include "support/loop_wait.h"
#include "support/running_program.h"
#include "support/stall_meter.h"
#include "support/timing_application.h"
#include "texts/language_texts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kPatienceMs = 30000;
// The arrival task lets a new keyboard settle this long before it reads it (the protocol's wait).
constexpr int kArrivalSettleMs = 1000;

// The floor of reading the whole keyboard (every table, the device options written back and the
// pause after that write), measured: the same read without a window, by the command-line tool's
// session on a simulated keyboard of its own with the same report timing and its own settings
// file: into new settings (as at the first start), then again into the settings it made (as on
// every arrival after). -1 when it did not read.
struct WholeReadFloor
{
    qint64 newSettingsMs = -1;
    qint64 againMs = -1;
};

WholeReadFloor WholeReadFloorMs()
{
    kx::Simulator simulator(kx::SteadyClock::Instance(), kx::SimTiming{}, kx::ProgramFolder(), {101});
    simulator.PlugAll();
    QTemporaryDir data;
    kx::CliSession session(kx::SteadyClock::Instance(), &simulator.Transport(), kx::ProgramFolder(),
                           data.path());
    QString ignored;
    QTextStream err(&ignored);
    WholeReadFloor floor;
    if (!session.Open(QString(), err))
        return floor;
    QElapsedTimer read;
    read.start();
    if (!session.ReadEverything().IsDone())
        return floor;
    floor.newSettingsMs = read.restart();
    if (session.ReadEverything().IsDone())
        floor.againMs = read.elapsed();
    return floor;
}

using kx::bench::StallMeter;

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kx::bench::TimingApplication app(argc, argv);
    kx::bench::PrepareProgramSurroundings();

    kx::bench::BenchSettings own;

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
    const WholeReadFloor wholeRead = WholeReadFloorMs();
    if (wholeRead.newSettingsMs < 0 || wholeRead.againMs < 0) {
        std::fprintf(stderr, "the floor's read of the keyboard failed\n");
        return 1;
    }

    // Start-up with the keyboard already plugged in, up to the pages.
    QElapsedTimer startup;
    startup.start();
    kx::bench::RunningProgram program(own);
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
    wiring.AddTask(kx::Task(kx::WholeKeyboardTask::ApplyProfile, {.profile = 1}));
    kx::bench::RunLoopFor(3000);
    const qint64 applyStall = meter.Stop();

    const qint64 startFloorMs = bareWindowMs + wholeRead.newSettingsMs;
    const qint64 arrivalFloorMs = kArrivalSettleMs + wholeRead.againMs;
    std::printf(
        "start to pages, keyboard plugged in: %lld ms (floor %lld ms: bare window %lld + the whole read into "
        "new settings %lld; ratio %.2f)\n",
        static_cast<long long>(startupMs), static_cast<long long>(startFloorMs),
        static_cast<long long>(bareWindowMs), static_cast<long long>(wholeRead.newSettingsMs),
        double(startupMs) / startFloorMs);
    std::printf(
        "arrival to pages: %lld ms (floor %lld ms: settle %d + the whole read again %lld; ratio %.2f)\n",
        static_cast<long long>(arrivalMs), static_cast<long long>(arrivalFloorMs), kArrivalSettleMs,
        static_cast<long long>(wholeRead.againMs), double(arrivalMs) / arrivalFloorMs);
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
