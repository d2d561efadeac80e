// Macros on the simulated keyboard with its 1 ms report timing. Prints:
// - the write of a full macro table (880 events in 32 macros: 3584 bytes, 64 chunks and the
//   trailing frame of 0 bytes) beside the floor its frames set;
// - a recording on the macro page fed key events whose timestamps are known: how many recorded
//   delays equal the gaps between the timestamps, the largest difference, and the page's time
//   per key event.
// Run it on an otherwise idle machine.
#include "app/pages/macro/macro_ids.h"
#include "app/pages/macro/macro_page.h"
#include "device/clock.h"
#include "device/device_link.h"
#include "device/thread_basic.h"
#include "features/macros/macros_logic.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/tab_controls.h"
#include "platform/autostart_entry.h"
#include "platform/program_folders.h"
#include "platform/user_settings.h"
#include "protocol/macro_table_codec.h"
#include "sim/sim_transport.h"
#include "store/keyboard_db.h"
#include "support/protocol_floor.h"
#include "texts/app_config.h"
#include "texts/language_texts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include <sys/prctl.h>

namespace {

constexpr int kReportMs = 1;
// Begin, 64 full chunks, the trailing frame, end.
constexpr int kTableChunks = 64 + 1;
// Begin and end around the 65 chunk frames make 67 frames, the count printed beside the write.
constexpr int kFullTableFrames = kTableChunks + 2;
constexpr double kFullTableFloorMs = kx::bench::TableWriteFloorMs(kTableChunks, kReportMs);

// The logic needs views, but no page is built for the timed write, so a reload does nothing.
class NoViews final : public kx::MacroViews
{
public:
    void ReloadPage() override {}
};

// Gives the macro page a host without the running program: tasks are dropped, every message is
// answered with 1, and there is no profile bar. Its settings file and autostart entry live in the
// given temporary folder.
class BenchHost final : public kx::PageHost
{
public:
    explicit BenchHost(const QString& folder)
        : m_settings(QStringLiteral("KxMacroBench"), folder + QStringLiteral("/settings.ini")),
          m_autostart(QStringLiteral("KxMacroBench"), folder)
    {
    }
    kx::MDialog& Dialog() override { return dialog; }
    void QueueTask(kx::Task) override {}
    int ShowMessage(const QString&, const QString&, int) override { return 1; }
    void ShowWaitDialog() override {}
    kx::ProfileBar* SharedProfileBar() override { return nullptr; }
    kx::UserSettings& Settings() override { return m_settings; }
    kx::AutostartEntry& Autostart() override { return m_autostart; }
    QString ProgramPath() const override { return {}; }
    const kx::WindowConfig& Config() const override { return m_config; }
    void OpenWebAddress(const QString&) override {}
    void OnUpdateCheckButton(int, int) override {}
    void ApplyTexts() override {}

    // Public so that main can create the tab layout in it and send it the key events.
    kx::MDialog dialog;

private:
    kx::UserSettings m_settings;
    kx::AutostartEntry m_autostart;
    kx::WindowConfig m_config;
};

// Fills a fresh database with a full macro table, sets up its own simulated keyboard with 1 ms
// reports, and returns the mean milliseconds of one table write over the runs.
double FullTableWriteMeanMs(int runs)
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
    for (int m = 0; m < kx::macro_table::kSlots; ++m) {
        const int id = db.NewMacro(QStringLiteral("M %1").arg(m + 1));
        // Each slot takes the even share of the events, and the first 16 take one more. With the
        // heading's 880 events in 32 macros, that is 16 x 28 + 16 x 27 = 880.
        std::vector<kx::MacroEventRecord> events(kx::macro_table::kMaxEvents / kx::macro_table::kSlots + (m < 16 ? 1 : 0));
        for (std::size_t i = 0; i < events.size(); ++i) {
            events[i].macroId = id;
            events[i].recordIndex = static_cast<int>(i);
            // Types alternate 2, 3 by index; each slot's value cycles over 26 codes from 0x41;
            // every delay is 20 ms.
            events[i].type = i % 2 == 0 ? 2 : 3;
            events[i].value = 0x41 + m % 26;
            events[i].delayTime = 20;
        }
        db.AddMacroEvents(events);
    }
    NoViews views;
    kx::MacrosLogic logic(kx::MacrosContext{db, link, views, {}});
    const kx::MacroTableBytes table = kx::BuildStoredMacroTable(db);
    // A short table is only reported; the timing still runs on whatever was built.
    if (table.bytes.size() != kx::macro_table::kTableSize)
        std::fprintf(stderr, "the table is %zu bytes, not full\n", table.bytes.size());
    // The write runs here as it runs on the device worker, whose waits end when they are due.
    prctl(PR_SET_TIMERSLACK, kx::CThreadBasic::kTimerSlackNs);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i) {
        // A failed write is printed but still counted in the mean.
        if (!logic.table.SendMacroTable().IsDone())
            std::fprintf(stderr, "a macro-table write failed\n");
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / runs;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kx::SetProgramFolder(QStringLiteral(KX_SOURCE_DATA_DIR));
    kx::SetCurrentLanguage(kx::kLanguageEnglish);

    const int runs = 5;
    const double writeMs = FullTableWriteMeanMs(runs);
    std::printf("full macro-table write (task 8, %d frames): %.1f ms mean of %d, floor %.1f ms, ratio %.3f (goal <= 1.05)\n",
                kFullTableFrames, writeMs, runs, kFullTableFloorMs, writeMs / kFullTableFloorMs);

    // Recording: 600 key events (300 keys pressed and released) with gaps of 1 .. 31000 ms.
    QTemporaryDir folder;
    kx::KeyboardDB db;
    db.OpenModelDatabase(folder.path(), QStringLiteral("VX20 Ultra"));
    // No keyboard is plugged into this transport, and reports take 0 ms; the link only lets the
    // logic behind the page be built.
    kx::SimTransport sim(kx::SteadyClock::Instance(), kx::SimTiming{0, kx::SimWaits::OnClock});
    kx::DeviceLink link(sim, kx::SteadyClock::Instance());
    NoViews views;
    kx::MacrosLogic logic(kx::MacrosContext{db, link, views, {}});
    BenchHost host(folder.path());
    kx::MacroPage page(host, &logic);
    // Control id 58 at 1552 x 800 gives the page a layout to build its controls into.
    auto* layout = dynamic_cast<kx::MTabLayout*>(
        host.dialog.CreateControl(QStringLiteral("MTabLayout"), 58, QRect(0, 0, 1552, 800)));
    page.InitUI(*layout);
    // Recording must be on before the first event, or the page would not take the events as
    // recorded.
    page.OnMessage(kx::macro_control::kStartRecording, kx::kNotifyActivated, 0, {});
    const quint32 keys[] = {38, 56, 54, 40, 26, 41, 42, 43, 31, 44}; // a, b, c, d, e, f, g, h, i, j
    std::vector<ulong> stamps;
    // The fixed seed makes the sequence of gaps the same on every run.
    ulong now = 1000000;
    std::srand(15);
    const int events = 600;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < events; ++i) {
        stamps.push_back(now);
        // Even events press and odd events release one key, ((i / 2) % 10) of the ten, so each
        // pair is one keystroke.
        QKeyEvent event(i % 2 == 0 ? QEvent::KeyPress : QEvent::KeyRelease, 0, Qt::NoModifier, keys[(i / 2) % 10], 0, 0);
        event.setTimestamp(now);
        // Sent synchronously to the dialog, so the timer covers the page's handling of each event,
        // together with the bench's own loop work.
        QCoreApplication::sendEvent(&host.dialog, &event);
        const int kind = std::rand() % 10;
        // kind 0..6 (70 %) adds 1..300 ms, kind 7..8 (20 %) adds 300..5299 ms, and kind 9 (10 %)
        // adds 5000..31000 ms.
        now += kind < 7 ? 1 + std::rand() % 300 : (kind < 9 ? 300 + std::rand() % 5000 : 5000 + std::rand() % 26001);
    }
    const double perEventUs = static_cast<double>(timer.nsecsElapsed()) / 1e3 / events;
    page.OnMessage(kx::macro_control::kStopRecording, kx::kNotifyActivated, 0, {});
    const std::vector<kx::MacroEventRecord>& rows = page.Rows();
    int exact = 0;
    long worst = 0;
    // Row i's delay is checked against the gap to the next stamp, so the last event has nothing to
    // compare. 600 rows give 599 comparisons; no rows give -1, and the loop does not run.
    const int compared = std::min<int>(static_cast<int>(rows.size()), events) - 1;
    for (int i = 0; i < compared; ++i) {
        // Stamps 1000000 and 1000250 expect 250 ms; any gap is clipped at 31000.
        const long expected = std::min<long>(static_cast<long>(stamps[i + 1] - stamps[i]), 31000);
        const long difference = std::labs(rows[i].delayTime - expected);
        exact += difference == 0 ? 1 : 0;
        worst = std::max(worst, difference);
    }
    std::printf("recording delays: %d of %d exact to the millisecond, largest difference %ld ms (goal: all exact); "
                "%.0f us per key event on the page\n",
                exact, compared, worst, perEventUs);
    // Exits 0 only when every compared delay matched. With no rows, compared is -1 and exact is 0,
    // so the exit is 1.
    return exact == compared ? 0 : 1;
}
