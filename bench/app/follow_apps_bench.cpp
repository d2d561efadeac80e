// Profiles that follow the application in front, on the simulated keyboard: the time from a
// focus change on the X server to the keyboard holding the rule's profile, beside the same
// switch made in the profile box (its floor: the follower can only add to it), and what the
// program costs while idle with the watcher running. Needs an X server with an EWMH window
// manager in DISPLAY (bench/app/follow_apps.sh starts Xvfb and openbox).
#include "features/app_profiles/app_rules_file.h"
#include "gui/profile_bar/profile_bar_ids.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/tab_controls.h"
#include "sim/sim_firmware.h"
#include "sim/sim_keyboard.h"
#include "sim/simulator.h"
#include "store/keyboard_db.h"
#include "store/records.h"
#include "support/profile_marker.h"
#include "support/running_program.h"
#include "support/timing_application.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

constexpr int kPatienceMs = 30000;
constexpr int kRounds = 20;
constexpr int kIdleSpanMs = 10000;
// Idle is measured this long after the last profile switch: for a few seconds after the program
// read the keyboard and switched, it still wakes more often than when it has settled.
constexpr int kSettleMs = 7000;

// Two top-level windows on the X server and the window manager's focus, asked as a pager asks.
class XWindows
{
public:
    XWindows() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~XWindows() { xcb_disconnect(m_connection); }
    bool Ok() const { return xcb_connection_has_error(m_connection) == 0; }

    xcb_window_t Open(const char* name)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const std::string wmClass = std::string(name) + '\0' + name + '\0';
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                            8, static_cast<std::uint32_t>(wmClass.size()), wmClass.data());
        xcb_map_window(m_connection, window);
        xcb_flush(m_connection);
        return window;
    }

    void Activate(xcb_window_t window)
    {
        const char name[] = "_NET_ACTIVE_WINDOW";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom != nullptr ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        message.data.data32[0] = 2; // from a pager: the window manager does as asked
        std::free(atom);
        xcb_send_event(m_connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection;
};

struct Figures
{
    double median = 0, slowest = 0;
};

Figures Summary(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

// CPU time of every thread of this process, in nanoseconds, and its context switches.
std::pair<long long, long long> CpuAndSwitches()
{
    long long cpu = 0, switches = 0;
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream schedstat("/proc/self/task/" + task.toStdString() + "/schedstat");
        long long run = 0;
        schedstat >> run;
        cpu += run;
        std::ifstream status("/proc/self/task/" + task.toStdString() + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.find("ctxt_switches:") != std::string::npos)
                switches += std::stoll(line.substr(line.find(':') + 1));
        }
    }
    return {cpu, switches};
}

// What the program costs over a span in which nothing happens: % of a core and wake-ups per
// second of the whole process (the event loop waits without polling).
std::pair<double, double> IdleCost()
{
    const auto before = CpuAndSwitches();
    QElapsedTimer span;
    span.start();
    QEventLoop loop;
    QTimer::singleShot(kIdleSpanMs, &loop, &QEventLoop::quit);
    loop.exec();
    const auto after = CpuAndSwitches();
    const double seconds = span.nsecsElapsed() / 1e9;
    return {100.0 * (after.first - before.first) / 1e9 / seconds, (after.second - before.second) / seconds};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kx::bench::TimingApplication app(argc, argv);
    kx::bench::PrepareProgramSurroundings();
    XWindows x;
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !x.Ok()) {
        std::fprintf(stderr, "no X server in DISPLAY: run bench/app/follow_apps.sh\n");
        return 1;
    }
    const xcb_window_t game = x.Open("kxgame");
    const xcb_window_t editor = x.Open("kxeditor");
    kx::bench::RunLoopFor(300);
    x.Activate(game);

    kx::AppRules rules;
    rules.enabled = true;
    rules.rules = {{QStringLiteral("kxgame"), {}, QStringLiteral("Profile 2")},
                   {QStringLiteral("kxeditor"), {}, QStringLiteral("Profile 3")}};
    const QString rulesPath = kx::DefaultAppRulesPath();
    if (!kx::WriteAppRules(rulesPath, rules)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(rulesPath));
        return 1;
    }

    kx::bench::BenchSettings own;

    // The floor of the idle cost: the same program, keyboard and window, with no desktop to
    // watch (no X server named), so nothing tells it of the application in front.
    std::pair<double, double> idleFloor;
    {
        const QByteArray display = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        kx::bench::RunningProgram unwatched(own);
        qputenv("DISPLAY", display);
        if (!unwatched.WaitForPages(kPatienceMs)) {
            std::fprintf(stderr, "the pages never showed\n");
            return 1;
        }
        kx::bench::RunLoopFor(kSettleMs);
        idleFloor = IdleCost();
    }

    kx::bench::RunningProgram program(own);
    if (!program.WaitForPages(kPatienceMs)) {
        std::fprintf(stderr, "the pages never showed\n");
        return 1;
    }
    kx::Simulator& simulator = *program.wiring.Simulation();
    kx::bench::ProfileMarker marker;
    if (!marker.Prepare(program.wiring.Store())) {
        std::fprintf(stderr, "the keyboard's profiles are not as expected\n");
        return 1;
    }
    const auto holds = [&](int index) { return marker.Holds(simulator, index); };
    if (!kx::bench::RunLoopUntil([&] { return holds(1); }, kPatienceMs)) {
        std::fprintf(stderr, "the keyboard never followed the game\n");
        return 1;
    }
    kx::bench::RunLoopFor(kSettleMs);

    // What the program costs while idle with the watcher running.
    const std::pair<double, double> idleWatched = IdleCost();

    // Focus changes: the X server's news, the follower, one profile switch.
    std::vector<double> followed;
    for (int round = 0; round < kRounds; ++round) {
        const bool toEditor = round % 2 == 0;
        QElapsedTimer timer;
        timer.start();
        x.Activate(toEditor ? editor : game);
        if (!kx::bench::RunLoopUntil([&] { return holds(toEditor ? 2 : 1); }, kPatienceMs)) {
            std::fprintf(stderr, "round %d: the keyboard did not follow\n", round);
            return 1;
        }
        followed.push_back(timer.nsecsElapsed() / 1e6);
        kx::bench::RunLoopFor(100);
    }

    // The same switches picked in the profile box, with following off.
    rules.enabled = false;
    kx::WriteAppRules(rulesPath, rules);
    kx::bench::RunLoopFor(500);
    auto* box = program.window->GetControlAs<kx::MComboBox>(kx::profile_box_id::kCustomKeys);
    std::vector<double> picked;
    for (int round = 0; round < kRounds && box != nullptr; ++round) {
        const int index = round % 2 == 0 ? 1 : 2;
        QElapsedTimer timer;
        timer.start();
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
        if (!kx::bench::RunLoopUntil([&] { return holds(index); }, kPatienceMs)) {
            std::fprintf(stderr, "round %d: the profile box's switch did not reach the keyboard\n", round);
            return 1;
        }
        picked.push_back(timer.nsecsElapsed() / 1e6);
        kx::bench::RunLoopFor(100);
    }
    QFile::remove(rulesPath);

    const Figures follow = Summary(followed);
    const Figures alone = Summary(picked);
    std::printf(
        "focus change to the keyboard holding the profile: median %.1f ms, slowest %.1f ms (%d rounds)\n",
        follow.median, follow.slowest, kRounds);
    std::printf(
        "the same switch from the profile box (floor):     median %.1f ms, slowest %.1f ms (%d rounds)\n",
        alone.median, alone.slowest, kRounds);
    std::printf("following adds: %.1f ms at the median (ratio %.2f)\n", follow.median - alone.median,
                follow.median / alone.median);
    std::printf(
        "idle, window shown, watching X11 for the application in front: %.3f %% of a core, %.1f wake-ups/s\n",
        idleWatched.first, idleWatched.second);
    std::printf(
        "idle, the same without a desktop to watch (floor):            %.3f %% of a core, %.1f wake-ups/s "
        "(%d s each)\n",
        idleFloor.first, idleFloor.second, kIdleSpanMs / 1000);
    return 0;
}
