// Music lighting end to end on the simulated keyboard with its 1 ms report timing: the
// Visualizer's thread over a sample source, the worker's tick painting the keys and streaming
// the 0xDD frames. Prints, beside their goals:
// - the processing cost of one Visualizer frame;
// - the CPU share of one core of the whole music mode, fed by a source that plays a beating
//   tone in real time, and (when pulseaudio can start) by the real capture of a private sound
//   server's null output while pacat plays into it;
// - the frames per second the keyboard receives against what the Visualizer's pause and the
//   frame transfer allow;
// - the latency from a timestamped step in the sound to the keyboard holding the first key
//   that shows it (and to the end of that frame);
// - allocations per frame after warm-up (a replaced global operator new counts them; the
//   simulated keyboard's own work is left out).
// Run it on an otherwise idle machine.
#include "device/clock.h"
#include "device/device_link.h"
#include "device/hid_transport.h"
#include "device/thread_basic.h"
#include "features/music/music_effects.h"
#include "features/music/music_logic.h"
#include "features/music/pulse_capture.h"
#include "keyboard/keyboard_model.h"
#include "protocol/frame.h"
#include "protocol/key_position_map.h"
#include "sim/sim_firmware.h"
#include "sim/sim_transport.h"
#include "store/keyboard_db.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <pulse/error.h>
#include <pulse/simple.h>
#include <pulse/timeval.h>
#include <sys/resource.h>
#include <unistd.h>

// --- allocation counting ---
namespace {
std::atomic<long> g_allocations{0};
// Set while the simulated keyboard handles a report: its allocations are not the program's.
thread_local bool t_keyboardSide = false;
} // namespace

void* operator new(std::size_t size)
{
    if (!t_keyboardSide)
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using Steady = std::chrono::steady_clock;

constexpr int kModel = 101;
constexpr int kReportMs = 1;
constexpr int kChunks = 7;
// An exchange waits 2 + 2 ms and moves one report each way; a frame is begin, seven chunks, end.
constexpr double kExchangeFloorMs = 2 + 2 + 2 * kReportMs;
constexpr double kTransferFloorMs = (kChunks + 2) * kExchangeFloorMs;
constexpr int kRate = 48000;
constexpr int kWarmUpMs = 1500;
constexpr int kMeasureSeconds = 10;
constexpr int kMeasureWindows = 3;
constexpr int kLatencyTrials = 40;

double ThisThreadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// What one reading of this thread's CPU clock costs (a system call, not a vDSO read): the
// keyboard's timing leaves one such reading per answer outside what it measures. Measured hot,
// so it is if anything too small.
double ClockReadingNs()
{
    constexpr int kReadings = 20000;
    const double start = ThisThreadCpuNs();
    for (int i = 0; i < kReadings; ++i)
        ThisThreadCpuNs();
    return (ThisThreadCpuNs() - start) / kReadings;
}

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch()).count();
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of one thread of this process, from /proc.
double ThreadCpuSeconds(long tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::vector<std::string> fields;
    std::size_t at = close + 2;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        fields.push_back(text.substr(at, space - at));
        if (space == std::string::npos)
            break;
        at = space + 1;
    }
    // Fields after the name: state is 0, utime is 11, stime is 12.
    if (fields.size() < 13)
        return 0;
    return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// What the keyboard is sent, watched on its way: the music chunks mirrored into the keyboard's
// table, the time the first key showing the step arrived and the end of that frame.
struct Watch
{
    std::atomic<long> musicChunks{0};
    std::array<std::uint8_t, 384> table{};
    std::atomic<std::int64_t> armedNs{0};    // a step was played at this time (0: none armed)
    std::atomic<std::int64_t> firstLitNs{0}; // the first chunk with a lit key after it
    std::atomic<std::int64_t> frameEndNs{0}; // the end of that frame
    // CPU the simulated keyboard spent answering, on the caller's thread (not the program's),
    // and how many answers were timed so (each timing costs a clock reading outside it).
    std::atomic<std::int64_t> keyboardCpuNs{0};
    std::atomic<long> keyboardTimings{0};
};

// "Lit": the white foreground shows (red above 0); the blue background alone does not.
bool AnyKeyLit(const std::array<std::uint8_t, 384>& table)
{
    for (std::size_t at = 0; at + 2 < table.size(); at += 3)
        if (table[at] != 0)
            return true;
    return false;
}

class WatchHandle final : public kx::HidHandle
{
public:
    WatchHandle(std::unique_ptr<kx::HidHandle> inner, Watch& watch) : m_inner(std::move(inner)), m_watch(watch) {}

    int Write(const std::uint8_t* data, std::size_t length) override
    {
        if (length > 9 && data[kx::frame::kCommand] == kx::command::kMusicFrame) {
            m_watch.musicChunks.fetch_add(1, std::memory_order_relaxed);
            const std::size_t offset = data[6] | (static_cast<std::size_t>(data[7]) << 8);
            const std::size_t count = std::min<std::size_t>(data[5], length - 9);
            for (std::size_t n = 0; n < count && offset + n < m_watch.table.size(); ++n)
                m_watch.table[offset + n] = data[9 + n];
            if (m_watch.armedNs.load() != 0 && m_watch.firstLitNs.load() == 0 && AnyKeyLit(m_watch.table))
                m_watch.firstLitNs = NowNs();
        } else if (length > 2 && data[kx::frame::kCommand] == 0x02 && m_watch.firstLitNs.load() != 0 &&
                   m_watch.frameEndNs.load() == 0) {
            m_pendingEnd = true;
        }
        t_keyboardSide = true;
        const double before = ThisThreadCpuNs();
        const int written = m_inner->Write(data, length);
        m_watch.keyboardCpuNs.fetch_add(static_cast<std::int64_t>(ThisThreadCpuNs() - before));
        m_watch.keyboardTimings.fetch_add(1, std::memory_order_relaxed);
        t_keyboardSide = false;
        return written;
    }
    int ReadTimeout(std::uint8_t* data, std::size_t length, int timeoutMs) override
    {
        t_keyboardSide = true;
        const double before = ThisThreadCpuNs();
        const int got = m_inner->ReadTimeout(data, length, timeoutMs);
        m_watch.keyboardCpuNs.fetch_add(static_cast<std::int64_t>(ThisThreadCpuNs() - before));
        m_watch.keyboardTimings.fetch_add(1, std::memory_order_relaxed);
        t_keyboardSide = false;
        if (m_pendingEnd && got > 0) {
            m_pendingEnd = false;
            m_watch.frameEndNs = NowNs();
        }
        return got;
    }
    int InputReportLength() const override { return m_inner->InputReportLength(); }
    int OutputReportLength() const override { return m_inner->OutputReportLength(); }

private:
    std::unique_ptr<kx::HidHandle> m_inner;
    Watch& m_watch;
    bool m_pendingEnd = false;
};

class WatchTransport final : public kx::HidTransport
{
public:
    WatchTransport(kx::HidTransport& inner, Watch& watch) : m_inner(inner), m_watch(watch) {}
    std::vector<kx::HidInterfaceInfo> Enumerate() override { return m_inner.Enumerate(); }
    kx::HidOpenResult Open(const std::string& path) override { return Wrapped(m_inner.Open(path)); }
    kx::HidOpenResult OpenFixedSize(const std::string& path) override { return Wrapped(m_inner.OpenFixedSize(path)); }
    std::vector<kx::HidInterfaceInfo> EnumerateWchDevices() override { return m_inner.EnumerateWchDevices(); }

private:
    kx::HidOpenResult Wrapped(kx::HidOpenResult opened)
    {
        if (opened.handle)
            opened.handle = std::make_unique<WatchHandle>(std::move(opened.handle), m_watch);
        return opened;
    }
    kx::HidTransport& m_inner;
    Watch& m_watch;
};

// A 750 Hz tone (64 samples a period at 48 kHz) in real time: what has "arrived" is what the
// clock says has been played since the start. Either beating four times a second (a song's
// stand-in), or silent until a step frame and loud until a stop frame.
// Notes the thread that reads a source (or ticks), once: asking the kernel every time would
// charge the bench's own system calls to the music mode.
void NoteReader(std::atomic<long>& readerTid)
{
    if (readerTid.load(std::memory_order_relaxed) == 0)
        readerTid = gettid();
}

class ClockedSource final : public kx::SampleSource
{
public:
    explicit ClockedSource(bool beating) : m_beating(beating), m_startNs(NowNs())
    {
        for (int n = 0; n < 64; ++n)
            m_period[static_cast<std::size_t>(n)] = static_cast<float>(std::sin(2 * 3.14159265358979 * n / 64));
    }

    std::size_t Read(float* values, std::size_t capacity) override
    {
        NoteReader(readerTid);
        const std::int64_t due = (NowNs() - m_startNs) * kRate / 1000000000;
        std::size_t count = 0;
        while (m_next < due && count + 2 <= capacity) {
            float v = 0;
            if (m_beating) {
                // Four beats a second, each falling from full to a fifth (the source's own work
                // is the bench's, not the music mode's: no library call per sample).
                constexpr std::int64_t kBeat = kRate / 4;
                const float fall = static_cast<float>(m_next % kBeat) / static_cast<float>(kBeat);
                v = 0.4F * (0.2F + 0.8F * (1 - fall)) * m_period[m_next % 64];
            } else if (m_next >= stepFrame.load(std::memory_order_relaxed) && m_next < stopFrame.load(std::memory_order_relaxed)) {
                v = 0.5F * m_period[m_next % 64];
            }
            values[count++] = v;
            values[count++] = v;
            ++m_next;
        }
        return count;
    }
    kx::CaptureStatus Status() const override { return kx::CaptureStatus::Capturing; }

    // The wall time of a frame of the source.
    std::int64_t NsOfFrame(std::int64_t frame) const { return m_startNs + frame * 1000000000 / kRate; }
    std::int64_t FrameNow() const { return (NowNs() - m_startNs) * kRate / 1000000000; }

    std::atomic<std::int64_t> stepFrame{INT64_MAX};
    std::atomic<std::int64_t> stopFrame{INT64_MAX};
    std::atomic<long> readerTid{0};

private:
    bool m_beating;
    std::int64_t m_startNs;
    std::int64_t m_next = 0;
    std::array<float, 64> m_period{};
};

// Forwards to the capture and notes which thread reads it (the Visualizer's).
class NotingSource final : public kx::SampleSource
{
public:
    explicit NotingSource(std::unique_ptr<kx::SampleSource> inner) : m_inner(std::move(inner)) {}
    std::size_t Read(float* values, std::size_t capacity) override
    {
        NoteReader(readerTid);
        return m_inner->Read(values, capacity);
    }
    void KeepAlive() override { m_inner->KeepAlive(); }
    kx::CaptureStatus Status() const override { return m_inner->Status(); }
    std::atomic<long> readerTid{0};

private:
    std::unique_ptr<kx::SampleSource> m_inner;
};

// The device worker's thread as it runs while the mode follows the music: every 10 ms tick
// (or at once after a long one) the music idle work.
class MusicWorker final : public kx::CThreadBasic
{
public:
    explicit MusicWorker(kx::MusicLogic& music) : m_music(music) {}
    ~MusicWorker() override
    {
        Stop();
        Join();
    }
    std::atomic<long> tid{0};

protected:
    void Tick() override
    {
        NoteReader(tid);
        m_music.PaintMusicKeys();
    }

private:
    kx::MusicLogic& m_music;
};

// The simulated keyboard, the link, the key positions and a picture holding every key.
struct Rig
{
    Rig()
    {
        keyboard = sim.AddKeyboard(kModel);
        sim.Plug(keyboard);
        link.AddModelFilter(0x3F4C, 0x6E70, QString(), kModel, 0);
        link.Scan();
        link.SetOpen(true);
        link.SetCurrentModel(kModel);
        const std::vector<std::uint8_t> factory = keyboard->Inspect([](const kx::SimFirmware& f) { return f.DefaultKeyTable(); });
        positions.Build(factory.data(), factory.size());
        // Six rows of sixteen positions, as the keyboard places its keys.
        layout.rows = 6;
        layout.columns = 16;
        for (int p = 0; p < 96; ++p) {
            const int code = positions.CodeAt(p);
            if (code <= 0)
                continue;
            layout.matrix[static_cast<std::size_t>(p / 16)][static_cast<std::size_t>(p % 16)] = static_cast<std::uint8_t>(code);
            kx::KeyItem item;
            item.keyCode = code;
            item.rect = {(p % 16) * 50, (p / 16) * 50, (p % 16) * 50 + 48, (p / 16) * 50 + 48};
            picture.AddKeyItem(item);
        }
    }

    Watch watch;
    kx::SimTransport sim{kx::SteadyClock::Instance(), kx::SimTiming{kReportMs, kx::SimWaits::Blocking}};
    WatchTransport watched{sim, watch};
    std::shared_ptr<kx::SimKeyboard> keyboard;
    kx::DeviceLink link{watched, kx::SteadyClock::Instance()};
    kx::KeyboardDB db;
    kx::KeyPositionMap positions;
    kx::KeyboardModel picture;
    kx::MusicLayout layout;
};

// One run of the music mode over a source: logic, its thread and the worker.
struct MusicRun
{
    MusicRun(Rig& rig, std::unique_ptr<kx::SampleSource> source)
        : pending(std::move(source)),
          music(kx::MusicContext{rig.db, rig.link, rig.positions, rig.picture, [] { return 1; }, [] { return true; },
                                 [&rig] { return rig.layout; }, nullptr,
                                 [this]() -> std::unique_ptr<kx::SampleSource> { return std::move(pending); }})
    {
        music.BuildKeyMap(rig.layout);
    }
    void Start()
    {
        music.PrepareCapture();
        music.SetMusicMode(true);
        worker.Start();
    }
    ~MusicRun()
    {
        worker.Stop();
        worker.Join();
        music.Stop();
    }

    std::unique_ptr<kx::SampleSource> pending; // handed to the logic when it opens its capture
    kx::MusicLogic music;
    MusicWorker worker{music};
};

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// The Visualizer's frame alone, on this thread, over a beating tone fed 15 ms at a time.
double VisualizerFrameUs(int frames)
{
    kx::Visualizer visualizer;
    visualizer.SetForegroundType(kx::music::effect::kRunningRainbow);
    visualizer.SetBackgroundType(kx::music::effect::kHueWheel);
    visualizer.SetBackgroundBrightness(40);
    std::vector<float> values(2 * kRate * 15 / 1000);
    for (std::size_t n = 0; n < values.size() / 2; ++n)
        values[2 * n] = values[2 * n + 1] = static_cast<float>(0.4 * std::sin(2 * 3.14159265358979 * 750 * static_cast<double>(n) / kRate));
    for (int i = 0; i < 50; ++i) {
        visualizer.TakeSamples(values.data(), values.size());
        visualizer.RunFrame(nullptr);
    }
    const double start = ThisThreadCpuNs();
    for (int i = 0; i < frames; ++i) {
        visualizer.TakeSamples(values.data(), values.size());
        visualizer.RunFrame(nullptr);
    }
    return (ThisThreadCpuNs() - start) / 1e3 / frames;
}

// What the waits alone cost on this machine, where a wake-up from a sleep is far from free: one
// thread sleeps as the worker does for a frame (nine exchanges, each waiting 2 ms before its
// write and 2 ms before its read) at the given frame rate, another the Visualizer's pause at the
// given picture rate. Their CPU as a share of one core: the floor under the music mode's.
double WaitFloorCpuPercent(double framesPerSecond, double picturesPerSecond, int seconds)
{
    std::atomic<bool> running{true};
    std::atomic<double> cpuNs{0};
    const auto sleepy = [&](auto pattern) {
        return std::thread([&, pattern] {
            const double before = ThisThreadCpuNs();
            while (running.load())
                pattern();
            cpuNs.fetch_add(ThisThreadCpuNs() - before);
        });
    };
    const auto framePeriod = std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / framesPerSecond));
    std::thread worker = sleepy([framePeriod] {
        const Steady::time_point next = Steady::now() + framePeriod;
        for (int wait = 0; wait < 2 * (kChunks + 2); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_until(next);
    });
    const auto picturePeriod = std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / picturesPerSecond));
    std::thread visualizer = sleepy([picturePeriod] { std::this_thread::sleep_for(picturePeriod); });
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    running = false;
    worker.join();
    visualizer.join();
    return 100 * cpuNs.load() / 1e9 / seconds;
}

// Runs the music mode over a source for the measured time after a warm-up and prints its CPU
// share, frame rates and allocations.
void MeasureRun(const char* what, Rig& rig, std::unique_ptr<kx::SampleSource> source,
                const std::atomic<long>& readerTid, double allowedFps)
{
    MusicRun run(rig, std::move(source));
    run.music.visualizer.SetForegroundType(kx::music::effect::kRunningRainbow);
    run.music.visualizer.SetBackgroundType(kx::music::effect::kHueWheel);
    run.music.visualizer.SetBackgroundBrightness(40);
    run.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(kWarmUpMs));

    const long visualizerTid = readerTid.load();
    const long workerTid = run.worker.tid.load();
    auto threadsCpu = [&] {
        return std::array<double, 2>{ThreadCpuSeconds(visualizerTid), ThreadCpuSeconds(workerTid)};
    };
    const double readingNs = ClockReadingNs();
    const long chunksBefore = rig.watch.musicChunks.load();
    const std::uint64_t picturesBefore = run.music.visualizer.FramesDone();
    long allocations = 0; // while the bench sleeps, so only the music mode's
    const std::int64_t start = NowNs();
    // Several windows: this machine's cost of a wake-up drifts from one ten seconds to the next.
    std::vector<double> musicShares;
    std::printf("%s:\n", what);
    for (int window = 0; window < kMeasureWindows; ++window) {
        const std::array<double, 2> threadsBefore = threadsCpu();
        const double cpuBefore = ProcessCpuSeconds();
        const std::int64_t keyboardBefore = rig.watch.keyboardCpuNs.load();
        const long timingsBefore = rig.watch.keyboardTimings.load();
        const std::int64_t windowStart = NowNs();
        const long allocationsBefore = g_allocations.load();
        std::this_thread::sleep_for(std::chrono::seconds(kMeasureSeconds));
        allocations += g_allocations.load() - allocationsBefore;
        const double seconds = static_cast<double>(NowNs() - windowStart) / 1e9;
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        const double keyboard = static_cast<double>(rig.watch.keyboardCpuNs.load() - keyboardBefore) / 1e9;
        // Each timed answer leaves one clock reading outside its own figure: the bench's work.
        const double watching = static_cast<double>(rig.watch.keyboardTimings.load() - timingsBefore) * readingNs / 1e9;
        const std::array<double, 2> threadsAfter = threadsCpu();
        const double music = 100 * (cpu - keyboard - watching) / seconds;
        musicShares.push_back(music);
        std::printf("  CPU, share of one core: the music mode %.2f %% = the process %.2f %% less the simulated keyboard's "
                    "answers %.2f %% and the bench's timing of them %.2f %%\n"
                    "    visualizer thread %.2f %% (the capture's reads included), worker thread %.2f %% (keyboard's "
                    "answers included)\n",
                    music, 100 * cpu / seconds, 100 * keyboard / seconds, 100 * watching / seconds,
                    100 * (threadsAfter[0] - threadsBefore[0]) / seconds, 100 * (threadsAfter[1] - threadsBefore[1]) / seconds);
    }
    const double seconds = static_cast<double>(NowNs() - start) / 1e9;
    const double frames = static_cast<double>(rig.watch.musicChunks.load() - chunksBefore) / kChunks;
    const auto pictures = static_cast<double>(run.music.visualizer.FramesDone() - picturesBefore);
    std::printf("  the music mode, median of %d windows of %d s: %.2f %% of one core (goal < 2 %%)\n", kMeasureWindows,
                kMeasureSeconds, Percentile(musicShares, 0.5));
    std::printf("  frames to the keyboard: %.1f /s, allowed %.1f /s, ratio %.3f (goal >= 0.9); pictures made %.1f /s\n",
                frames / seconds, allowedFps, frames / seconds / allowedFps, pictures / seconds);
    std::printf("  allocations: %ld in %.0f frames (%.1f pictures), %.3f per frame (goal 0)\n", allocations, frames,
                pictures, frames > 0 ? static_cast<double>(allocations) / frames : 0.0);
}

// For the latency runs: a dim blue background keeps frames flowing (the keyboard is busy when
// the sound comes); the white foreground shows the sound. Started and warmed up.
void StartShowingSoundInWhite(MusicRun& run)
{
    run.music.visualizer.SetForegroundType(kx::music::effect::kWhite);
    run.music.visualizer.SetBackgroundType(kx::music::effect::kBlue);
    run.music.visualizer.SetBackgroundBrightness(20);
    run.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(kWarmUpMs));
}

// Before each step: silence until no key is lit on the keyboard any more, then a random pause,
// so the step falls at any moment of the keyboard's frames.
class StepPacer
{
public:
    void WaitForQuiet(const Watch& watch)
    {
        const std::int64_t quietUntil = NowNs() + 5000000000LL;
        while (AnyKeyLit(watch.table) && NowNs() < quietUntil)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + m_jitter(m_random)));
    }

private:
    std::mt19937 m_random{18};
    std::uniform_int_distribution<int> m_jitter{0, 60};
};

void MeasureLatency(Rig& rig)
{
    auto owned = std::make_unique<ClockedSource>(false);
    ClockedSource& source = *owned;
    MusicRun run(rig, std::move(owned));
    StartShowingSoundInWhite(run);

    StepPacer pacer;
    std::vector<double> firstKey;
    std::vector<double> frameEnd;
    int missed = 0;
    for (int trial = 0; trial < kLatencyTrials; ++trial) {
        pacer.WaitForQuiet(rig.watch);
        rig.watch.firstLitNs = 0;
        rig.watch.frameEndNs = 0;
        const std::int64_t step = source.FrameNow() + kRate / 1000; // 1 ms from now
        rig.watch.armedNs = source.NsOfFrame(step);
        source.stopFrame = step + kRate * 3 / 10;
        source.stepFrame = step;
        const std::int64_t deadline = source.NsOfFrame(step) + 2000000000LL;
        while ((rig.watch.firstLitNs.load() == 0 || rig.watch.frameEndNs.load() == 0) && NowNs() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::int64_t armed = rig.watch.armedNs.exchange(0);
        if (rig.watch.firstLitNs.load() == 0 || rig.watch.frameEndNs.load() == 0) {
            ++missed;
        } else {
            firstKey.push_back(static_cast<double>(rig.watch.firstLitNs.load() - armed) / 1e6);
            frameEnd.push_back(static_cast<double>(rig.watch.frameEndNs.load() - armed) / 1e6);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(350));
        source.stepFrame = INT64_MAX;
    }
    std::printf("latency, sound step to the keyboard (%zu steps, %d never shown), dim background streaming:\n",
                firstKey.size(), missed);
    std::printf("  first key showing it: median %.1f ms, 90th %.1f ms, max %.1f ms (goal < 50 ms)\n",
                Percentile(firstKey, 0.5), Percentile(firstKey, 0.9), Percentile(firstKey, 1.0));
    std::printf("  end of that frame:    median %.1f ms, 90th %.1f ms, max %.1f ms\n", Percentile(frameEnd, 0.5),
                Percentile(frameEnd, 0.9), Percentile(frameEnd, 1.0));
}

// Latency through the sound server: a step played into the output is heard back through the
// capture. The step plays at its write time plus the playback latency the server reports then;
// from there to the first key that shows it. Unlike the injected source, this includes the
// server's fragments.
void MeasureCaptureLatency(Rig& rig, const std::string& address)
{
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, kRate, 2};
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(10 * PA_USEC_PER_MSEC, &format));
    buffer.prebuf = static_cast<std::uint32_t>(-1);
    buffer.minreq = static_cast<std::uint32_t>(-1);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    int error = 0;
    pa_simple* player = pa_simple_new(address.c_str(), "kx music bench", PA_STREAM_PLAYBACK, "bench_sink", "step",
                                      &format, nullptr, &buffer, &error);
    if (player == nullptr) {
        std::printf("latency through the sound server: skipped (%s)\n", pa_strerror(error));
        return;
    }
    std::atomic<bool> playing{true};
    std::atomic<bool> loud{false};
    std::atomic<std::int64_t> stepPlaysNs{0};
    std::thread writer([&] {
        std::vector<float> block(2 * kRate * 5 / 1000); // 5 ms
        double phase = 0;
        bool wasLoud = false;
        while (playing.load()) {
            const bool nowLoud = loud.load();
            for (std::size_t n = 0; n < block.size() / 2; ++n) {
                const auto v = nowLoud ? static_cast<float>(0.5 * std::sin(phase)) : 0.0F;
                phase += 2 * 3.14159265358979 * 750 / kRate;
                block[2 * n] = block[2 * n + 1] = v;
            }
            if (nowLoud && !wasLoud) {
                int latencyError = 0;
                const pa_usec_t queued = pa_simple_get_latency(player, &latencyError);
                stepPlaysNs = NowNs() + static_cast<std::int64_t>(queued) * 1000;
            }
            wasLoud = nowLoud;
            int writeError = 0;
            if (pa_simple_write(player, block.data(), block.size() * sizeof(float), &writeError) < 0)
                break;
        }
    });

    auto capture = std::make_unique<kx::PulseCapture>(address);
    capture->Start();
    MusicRun run(rig, std::move(capture));
    StartShowingSoundInWhite(run);

    StepPacer pacer;
    std::vector<double> firstKey;
    int missed = 0;
    for (int trial = 0; trial < kLatencyTrials; ++trial) {
        pacer.WaitForQuiet(rig.watch);
        rig.watch.firstLitNs = 0;
        stepPlaysNs = 0;
        // Armed only: when the step plays is the player's to tell (stepPlaysNs), not known here.
        rig.watch.armedNs = 1;
        loud = true;
        const std::int64_t deadline = NowNs() + 2000000000LL;
        while (rig.watch.firstLitNs.load() == 0 && NowNs() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (rig.watch.firstLitNs.load() == 0 || stepPlaysNs.load() == 0)
            ++missed;
        else
            firstKey.push_back(static_cast<double>(rig.watch.firstLitNs.load() - stepPlaysNs.load()) / 1e6);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        loud = false;
        rig.watch.armedNs = 0;
    }
    playing = false;
    writer.join();
    pa_simple_free(player);
    std::printf("latency through the sound server (%d ms fragments; %zu steps, %d never shown):\n",
                kx::PulseCapture::kFragmentMs, firstKey.size(), missed);
    std::printf("  first key showing it: median %.1f ms, 90th %.1f ms, max %.1f ms (goal < 50 ms)\n",
                Percentile(firstKey, 0.5), Percentile(firstKey, 0.9), Percentile(firstKey, 1.0));
}

// A private pulseaudio with a null output, as the DESIGN recipe starts it, and pacat playing a
// beating tone into it. Stopped by their process ids.
class SoundServer
{
public:
    // playTone: pacat plays the beating tone into the output (else the output stays silent).
    bool Start(bool playTone = true)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pacat")).isEmpty() || !m_folder.isValid())
            return false;
        const QString root = m_folder.path();
        QDir().mkpath(root + QStringLiteral("/home"));
        QDir().mkpath(root + QStringLiteral("/runtime"));
        QFile::setPermissions(root + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
        m_env.insert(QStringLiteral("PULSE_SERVER"), Address());
        m_server.setProcessEnvironment(m_env);
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
                        QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + Socket(),
                        QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=bench_sink")});
        if (!m_server.waitForStarted(5000))
            return false;
        for (int waited = 0; waited < 10000; waited += 100) {
            if (Pactl({QStringLiteral("info")}))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!Pactl({QStringLiteral("set-default-sink"), QStringLiteral("bench_sink")}))
            return false;
        if (!playTone)
            return true;
        // A minute of a 750 Hz tone beating four times a second: it plays on past the last window
        // (its end changes the output's state, which the capture looks into).
        const QString file = root + QStringLiteral("/tone.raw");
        QFile raw(file);
        if (!raw.open(QIODevice::WriteOnly))
            return false;
        std::vector<float> values;
        for (int n = 0; n < kRate * 60; ++n) {
            const double t = static_cast<double>(n) / kRate;
            const auto v = static_cast<float>(0.4 * (0.2 + 0.8 * (1 - std::fmod(t * 4, 1.0))) * std::sin(2 * 3.14159265358979 * 750 * t));
            values.push_back(v);
            values.push_back(v);
        }
        raw.write(reinterpret_cast<const char*>(values.data()), static_cast<qint64>(values.size() * sizeof(float)));
        raw.close();
        m_player.setProcessEnvironment(m_env);
        m_player.start(QStringLiteral("pacat"), {QStringLiteral("--playback"), QStringLiteral("--device=bench_sink"),
                                                 QStringLiteral("--format=float32le"), QStringLiteral("--rate=48000"),
                                                 QStringLiteral("--channels=2"), file});
        return m_player.waitForStarted(5000);
    }
    ~SoundServer()
    {
        for (QProcess* process : {&m_player, &m_server}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }
    QString Socket() const { return m_folder.path() + QStringLiteral("/runtime/native"); }
    QString Address() const { return QStringLiteral("unix:") + Socket(); }

private:
    bool Pactl(const QStringList& arguments)
    {
        QProcess pactl;
        pactl.setProcessEnvironment(m_env);
        pactl.start(QStringLiteral("pactl"), arguments);
        return pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
    }

    QTemporaryDir m_folder;
    QProcessEnvironment m_env;
    QProcess m_server;
    QProcess m_player;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    const int visualizerFrames = 2000;
    const double frameUs = VisualizerFrameUs(visualizerFrames);
    std::printf("visualizer frame (running rainbow over a hue wheel): %.1f us mean of %d\n", frameUs, visualizerFrames);

    double transferMs = 0;
    {
        Rig rig;
        kx::MusicLogic music(kx::MusicContext{rig.db, rig.link, rig.positions, rig.picture, [] { return 1; },
                                              [] { return true; }, [&rig] { return rig.layout; }, nullptr, {}});
        kx::ColourTable table;
        table.Bytes().fill(0x40);
        const int transfers = 40;
        const std::int64_t start = NowNs();
        for (int i = 0; i < transfers; ++i)
            music.SendMusicFrame(table);
        transferMs = static_cast<double>(NowNs() - start) / 1e6 / transfers;
        std::printf("one music frame back to back: %.1f ms mean of %d (the sleeps alone: 9 x 4 ms = 36 ms)\n",
                    transferMs, transfers);
    }
    // The keyboard receives a picture every transfer, or every pause plus frame when the
    // Visualizer is the slower; the worker's 10 ms tick does not bind below either.
    const double pictureMs = kx::MusicLogic::kFramePauseMs + frameUs / 1000;
    const double floorMs = std::max({pictureMs, transferMs, 10.0});
    const double allowedFps = 1000 / floorMs;
    std::printf("allowed: a picture every %.1f ms, a transfer every %.1f ms (protocol floor %.0f ms): %.1f frames/s\n",
                pictureMs, transferMs, kTransferFloorMs, allowedFps);
    constexpr int kFloorSeconds = 5;
    std::printf("the waits alone (%d sleeps of 2 ms per frame at %.1f frames/s, the %d ms pause %.1f times a second): "
                "%.2f %% of one core on this machine\n",
                2 * (kChunks + 2), allowedFps, kx::MusicLogic::kFramePauseMs, 1000 / pictureMs,
                WaitFloorCpuPercent(allowedFps, 1000 / pictureMs, kFloorSeconds));

    {
        Rig rig;
        auto owned = std::make_unique<ClockedSource>(true);
        const std::atomic<long>& tid = owned->readerTid;
        MeasureRun("injected source (a beating 750 Hz tone in real time)", rig, std::move(owned), tid, allowedFps);
    }
    {
        Rig rig;
        MeasureLatency(rig);
    }
    {
        SoundServer server;
        if (!server.Start()) {
            std::printf("real capture: skipped, no pulseaudio could start\n");
        } else {
            auto capture = std::make_unique<kx::PulseCapture>(server.Address().toStdString());
            capture->Start();
            auto noting = std::make_unique<NotingSource>(std::move(capture));
            const std::atomic<long>& tid = noting->readerTid;
            Rig rig;
            MeasureRun("real capture (pulseaudio null output's monitor, pacat playing; server and pacat not counted)",
                       rig, std::move(noting), tid, allowedFps);
        }
    }
    {
        SoundServer server;
        if (!server.Start(false)) {
            std::printf("latency through the sound server: skipped, no pulseaudio could start\n");
        } else {
            Rig rig;
            MeasureCaptureLatency(rig, server.Address().toStdString());
        }
    }
    return 0;
}
