// The window program on the session bus, on the simulated keyboard: a profile switch asked over
// the bus (the typed call, answered once the keyboard took it) beside the same switch picked in
// the profile box, and kelvaronix-cli handing "profile switch" to the running program beside
// the tool's own start ("--version"). Starts a session bus of its own.
#include "gui/profile_bar/profile_bar_ids.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/tab_controls.h"
#include "support/profile_marker.h"
#include "support/running_program.h"
#include "support/timing_application.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kPatienceMs = 30000;
constexpr int kRounds = 20;

struct Figures
{
    double median = 0, slowest = 0;
};

// Milliseconds of each round of a switch to the profile at index 1 or 2, alternating.
Figures Rounds(const std::function<bool(int index)>& switchTo)
{
    std::vector<double> ms;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        if (!switchTo(round % 2 == 0 ? 2 : 1))
            return {};
        ms.push_back(timer.nsecsElapsed() / 1e6);
        kx::bench::RunLoopFor(50);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

void Print(const char* what, const Figures& figures)
{
    std::printf("%-58s median %7.1f ms, slowest %7.1f ms\n", what, figures.median, figures.slowest);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kx::bench::TimingApplication app(argc, argv);
    kx::bench::PrepareProgramSurroundings();

    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--print-address")});
    if (!daemon.waitForReadyRead(kPatienceMs)) {
        std::fprintf(stderr, "dbus-daemon did not start\n");
        return 1;
    }
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();

    kx::bench::BenchSettings own;
    kx::bench::RunningProgram program(own);
    if (!program.WaitForPages(kPatienceMs) ||
        !program.wiring.ServeOnBus(QDBusConnection::connectToBus(address, QStringLiteral("bench-window")))) {
        std::fprintf(stderr, "the program did not come up on its bus\n");
        return 1;
    }
    kx::Simulator& simulator = *program.wiring.Simulation();
    kx::bench::ProfileMarker marker;
    if (!marker.Prepare(program.wiring.Store())) {
        std::fprintf(stderr, "the keyboard's profiles are not as expected\n");
        return 1;
    }
    const auto holds = [&](int index) {
        return kx::bench::RunLoopUntil([&] { return marker.Holds(simulator, index); }, kPatienceMs);
    };
    const QStringList names = {QString(), QStringLiteral("Profile 2"), QStringLiteral("Profile 3")};

    // The floor: the profile box, as a user picks in it.
    auto* box = program.window->GetControlAs<kx::MComboBox>(kx::profile_box_id::kCustomKeys);
    const Figures picked = Rounds([&](int index) {
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
        return holds(index);
    });

    // The typed call from another connection; its answer comes once the keyboard took it.
    QDBusInterface service(QStringLiteral("io.kelvaronix.Configurator"),
                           QStringLiteral("/io/kelvaronix/Configurator"),
                           QStringLiteral("io.kelvaronix.Configurator1"),
                           QDBusConnection::connectToBus(address, QStringLiteral("bench-client")));
    const Figures called = Rounds([&](int index) {
        QDBusPendingCallWatcher watcher(service.asyncCall(QStringLiteral("SwitchProfile"), names[index]));
        return kx::bench::RunLoopUntil([&] { return watcher.isFinished(); }, kPatienceMs) &&
               !watcher.isError() && marker.Holds(simulator, index);
    });

    // The command-line tool: its start alone, and its start with the switch handed over.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), own.FilePath(QStringLiteral("tool")));
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/kelvaronix-cli");
    const auto runTool = [&](const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(tool, arguments);
        return kx::bench::RunLoopUntil([&] { return process.state() == QProcess::NotRunning; },
                                       kPatienceMs) &&
               process.exitCode() == 0;
    };
    const Figures version = Rounds([&](int) { return runTool({QStringLiteral("--version")}); });
    const Figures handed = Rounds([&](int index) {
        return runTool({QStringLiteral("profile"), QStringLiteral("switch"), names[index]}) &&
               marker.Holds(simulator, index);
    });

    if (picked.median == 0 || called.median == 0 || version.median == 0 || handed.median == 0) {
        std::fprintf(stderr, "a switch did not reach the keyboard\n");
        return 1;
    }
    Print("profile switch picked in the profile box (floor)", picked);
    Print("the same switch over the bus (SwitchProfile)", called);
    std::printf("  the bus adds %.1f ms at the median (ratio %.2f)\n", called.median - picked.median,
                called.median / picked.median);
    Print("kelvaronix-cli --version (the tool's start, floor)", version);
    Print("kelvaronix-cli profile switch, handed to the program", handed);
    std::printf("  handing over adds %.1f ms to the tool's start and the switch itself\n",
                handed.median - version.median - picked.median);
    daemon.kill();
    daemon.waitForFinished();
    return 0;
}
