// Updates on the simulated keyboard (1 ms per report each way) and the tests' loopback server.
// Prints:
// - a whole 64 KiB image flashed through the HID bootloader beside the protocol's floor (every
//   command one report out and one back);
// - the download rate of a 64 MiB package beside a plain curl of the same file;
// - in the running program, the window's longest event-loop stall while a firmware update
//   downloads and flashes, with its progress dialog on show.
// Run it on an otherwise idle machine, from a Release build.
#include "app/control_ids.h"
#include "app/keyboard_dlg.h"
#include "app/wiring/program_wiring.h"
#include "device/clock.h"
#include "device/device_link.h"
#include "device/thread_basic.h"
#include "features/updates/firmware_flash.h"
#include "features/updates/http_client.h"
#include "features/updates/update_tasks.h"
#include "gui/dialogs/update_tip_dlg.h"
#include "gui/widgets/manager.h"
#include "gui/widgets/tab_controls.h"
#include "platform/autostart_entry.h"
#include "platform/program_folders.h"
#include "platform/user_settings.h"
#include "sim/sim_transport.h"
#include "sim/simulator.h"
#include "texts/language_texts.h"
#include "update_fixtures.h"
#include "update_test_server.h"
#include "support/loop_wait.h"
#include "support/stall_meter.h"
#include "support/timing_application.h"
#include "support/running_program.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/prctl.h>

namespace {

constexpr int kPatienceMs = 120000;
constexpr int kReportMs = 1;
constexpr int kImageBytes = 64 * 1024;
constexpr int kHidChunk = 32;
// Erase, every chunk programmed and verified, end and final: one report each way per command.
constexpr double kFlashFloorMs = (2.0 * (kImageBytes / kHidChunk) + 3) * 2 * kReportMs;
constexpr int kDownloadBytes = 64 * 1024 * 1024;
constexpr int kRuns = 3;
// The idle loop measured after the update, to show what the machine alone adds to a stall.
constexpr int kIdleBaselineMs = 5000;

using kx::bench::StallMeter;

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

double FlashMs(const QString& image)
{
    kx::SimTransport sim(kx::SteadyClock::Instance(), kx::SimTiming{kReportMs, kx::SimWaits::Blocking});
    auto bootloader = sim.AddBootloader(kx::SimBootloaderKind::Hid, 0x6F36);
    sim.PlugBootloader(bootloader);
    kx::DeviceLink link(sim, kx::SteadyClock::Instance());
    // The flash runs here as it runs on the device worker, whose waits end when they are due.
    prctl(PR_SET_TIMERSLACK, kx::CThreadBasic::kTimerSlackNs);
    QElapsedTimer timer;
    timer.start();
    const bool flashed = kx::FlashHid(link, {0x3F4C, 0x6F36}, image, {});
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return flashed ? ms : -1;
}

// Best of kRuns, in MB/s.
double BestRate(const std::function<bool()>& download)
{
    double best = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!download())
            return -1;
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        best = std::max(best, kDownloadBytes / seconds / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kx::bench::TimingApplication app(argc, argv);
    kx::bench::PrepareProgramSurroundings();
    QTemporaryDir folder;

    // ---- Flash beside the floor ----
    const QByteArray image = kx::test::MakeFirmwareImage(0x107, kImageBytes);
    const QString imagePath = WriteFile(folder, QStringLiteral("firmware-107.bin"), image);
    double flashMs = 1e12;
    for (int run = 0; run < kRuns; ++run)
        flashMs = std::min(flashMs, FlashMs(imagePath));
    std::printf("HID flash of a whole %d-byte image: %.1f ms (best of %d), floor %.1f ms, ratio %.3f (goal <= 1.05)\n",
                kImageBytes, flashMs, kRuns, kFlashFloorMs, flashMs / kFlashFloorMs);

    // ---- Download beside curl ----
    kx::test::UpdateTestServer server;
    QByteArray big(kDownloadBytes, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 131) ^ (i >> 11));
    server.Put("big.bin", big);
    const QString url = server.Url() + QStringLiteral("big.bin");
    const QString ours = folder.filePath(QStringLiteral("ours.bin"));
    const QString theirs = folder.filePath(QStringLiteral("curl.bin"));
    kx::HttpClient http;
    const double ourRate = BestRate([&] { return http.DownloadToFile(url, ours, [](int) {}) == kx::kHttpComplete; });
    const double curlRate = BestRate([&] {
        return QProcess::execute(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), theirs, url}) == 0;
    });
    std::printf("download of %d MB on loopback: %.0f MB/s, curl %.0f MB/s, ratio %.3f (goal >= 0.9)\n",
                kDownloadBytes / 1000000, ourRate, curlRate, ourRate / curlRate);

    // ---- The window during a firmware update ----
    const kx::test::TestSigningKey key = kx::test::TestSigningKey::Generate();
    const QByteArray zip = kx::test::MakeZip({{"firmware-107.bin", image}});
    server.Put("firmware-upgrade/vx20_ultra/version", "107");
    server.Put("firmware-upgrade/vx20_ultra/firmware-107.zip", zip);
    server.Put("firmware-upgrade/vx20_ultra/firmware-107.zip.minisig",
               key.Sign(zip, "timestamp:0\tfile:firmware-107.zip\tkind:firmware model:vx20_ultra version:107"));
    qputenv("KX_UPDATE_SERVER", server.Url().toUtf8());
    qputenv("KX_UPDATE_KEY", key.PublicKeyLine().toUtf8());

    kx::UserSettings settings(QStringLiteral("KxBench"), folder.filePath(QStringLiteral("settings.ini")));
    kx::AutostartEntry autostart(QStringLiteral("KxBench"), folder.filePath(QStringLiteral("autostart")));
    kx::bench::RunningProgram program(settings, autostart);
    kx::ProgramWiring& wiring = program.wiring;
    std::unique_ptr<kx::KeyboardDlg>& window = program.window;
    if (!program.WaitForPages(kPatienceMs)) {
        std::fprintf(stderr, "the pages never showed\n");
        return 1;
    }
    const std::shared_ptr<kx::SimKeyboard> keyboard = wiring.Simulation()->Keyboard(0);
    // The user's answer to the check: yes, as the prompt's own accepting does it.
    bool offered = false;
    window->SetUpdatePromptHandler([&](int kind, long long value) {
        offered = offered || (kind == 2 && value == 1);
        return true;
    });
    wiring.AddTask(kx::Task(kx::UpdateTask::CheckFirmwareVersion));
    if (!kx::bench::RunLoopUntil([&] { return offered; }, kPatienceMs)) {
        std::fprintf(stderr, "no update was offered\n");
        return 1;
    }
    // The progress window opens first (the answer to the user's click, timed on its own); the
    // stalls are measured from there, while the firmware downloads and flashes.
    QElapsedTimer opening;
    opening.start();
    window->OpenProgressDlg();
    const qint64 openingMs = opening.elapsed();
    kx::bench::RunLoopFor(100);
    StallMeter meter;
    app.ResetSlowest();
    meter.Start();
    QElapsedTimer timer;
    timer.start();
    wiring.AddTask(kx::Task(kx::UpdateTask::UpdateFirmware));
    const bool done = kx::bench::RunLoopUntil(
        [&] { return window->OpenedProgressDlg() == nullptr && keyboard->ReleaseNumber() == 0x107; }, kPatienceMs);
    const qint64 stall = meter.Stop();
    const double updateSeconds = static_cast<double>(timer.elapsed()) / 1000;
    const QString slowestEvent = app.Slowest();
    meter.PrintNotedStalls("firmware update");
    if (!done) {
        std::fprintf(stderr, "the update did not finish\n");
        return 1;
    }
    const qint64 idleGap = kx::bench::IdleLoopLongestGapMs(kIdleBaselineMs);
    std::printf("firmware update in the running program (download, restart into the bootloader, %d-byte flash): "
                "%.1f s, longest window stall %lld ms, of it the window's own work %.1f ms (goal < 8); slowest "
                "event %s; an idle loop here shows gaps up to %lld ms in %d s\n",
                kImageBytes, updateSeconds, static_cast<long long>(stall), meter.LongestOwnWorkMs(),
                qPrintable(slowestEvent), static_cast<long long>(idleGap), kIdleBaselineMs / 1000);
    std::printf("opening the progress window: %lld ms\n", static_cast<long long>(openingMs));
    window->SetUpdatePromptHandler({});
    return 0;
}
