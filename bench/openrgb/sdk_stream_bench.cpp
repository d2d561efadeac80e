// The lighting SDK server streaming to the simulated keyboard (1 ms reports) in the whole
// window program, with a plain socket client. Prints, each beside its floor or goal:
// - frames (and colours) a second reaching the keyboard while a client sends far more than it
//   can take, against the frames a second the colour frame's transfer allows;
// - the latency from a client's update to the keyboard holding it in full, against one transfer;
// - the program's CPU share of one core while a client streams 60 updates a second, and with
//   the server on and no client (the simulated keyboard's own work and the offscreen window are
//   inside the process and counted too; the client's thread is not).
// Run it on an otherwise idle machine, from a Release build (-DKX_BUILD_BENCH=ON).
#include "device/model_table.h"
#include "gui/widgets/tab_controls.h"
#include "keyboard/layout_file.h"
#include "protocol/colour_table_codec.h"
#include "sim/sim_firmware.h"
#include "sim/sim_keyboard.h"
#include "sim/simulator.h"
#include "support/loop_wait.h"
#include "support/protocol_floor.h"
#include "support/running_program.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

constexpr int kModel = 101;
constexpr double kReportMs = 1;
constexpr std::uint8_t kMarkBlue = 0x33; // every streamed colour carries it
constexpr int kFloodSeconds = 8;
constexpr int kLatencyTrials = 40;
constexpr int kCpuSeconds = 10;

double Ms(Steady::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::uint16_t FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof where;
    ::bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length);
    ::close(fd);
    return ntohs(where.sin_port);
}

void U32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A lighting program on a socket of its own: every LED one colour that numbers the update.
class StreamingClient
{
public:
    StreamingClient(std::uint16_t port, std::size_t leds) : m_leds(leds)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(port);
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0;
        std::vector<std::uint8_t> ask{'O', 'R', 'G', 'B'};
        U32(ask, 0);
        U32(ask, 40);
        U32(ask, 4);
        U32(ask, 5);
        Send(ask);
    }
    ~StreamingClient() { ::close(m_fd); }

    // Sends update `number` (1 .. 65535).
    void Update(std::uint32_t number)
    {
        std::vector<std::uint8_t> packet{'O', 'R', 'G', 'B'};
        const auto body = static_cast<std::uint32_t>(4 + 2 + 4 * m_leds);
        U32(packet, 0);
        U32(packet, 1050);
        U32(packet, body);
        U32(packet, body);
        packet.push_back(static_cast<std::uint8_t>(m_leds & 0xFF));
        packet.push_back(static_cast<std::uint8_t>(m_leds >> 8));
        for (std::size_t i = 0; i < m_leds; ++i) {
            packet.push_back(static_cast<std::uint8_t>(number & 0xFF));
            packet.push_back(static_cast<std::uint8_t>((number >> 8) & 0xFF));
            packet.push_back(kMarkBlue);
            packet.push_back(0);
        }
        Send(packet);
    }

    bool connected = false;

private:
    void Send(const std::vector<std::uint8_t>& bytes) { ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

    int m_fd = -1;
    std::size_t m_leds = 0;
};

// The update number the keyboard's streamed frame holds at a key position (0: none).
std::uint32_t ShownUpdate(kx::SimKeyboard& keyboard, int position)
{
    return keyboard.Inspect([position](const kx::SimFirmware& firmware) {
        kx::ColourTable table;
        std::copy_n(firmware.MusicFrame().begin(), table.Bytes().size(), table.Bytes().begin());
        const std::uint32_t packed = table.ColourAt(position);
        if (((packed >> 16) & 0xFF) != kMarkBlue)
            return std::uint32_t{0};
        return packed & 0xFFFF;
    });
}

// Runs the event loop for ms with no timer of the bench's own polling it (RunLoopFor polls every
// millisecond, which would count in a CPU figure).
void RunLoopQuietly(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kx::bench::PrepareProgramSurroundings();
    QTemporaryDir folder;
    const std::uint16_t port = FreePort();
    kx::UserSettings settings(QStringLiteral("KxSdkBench"), folder.filePath(QStringLiteral("settings.ini")));
    settings.ReadSetting(QStringLiteral("exit_mode"));
    settings.WriteSetting(QStringLiteral("openrgb_server"), QStringLiteral("1"));
    settings.WriteSetting(QStringLiteral("openrgb_port"), QString::number(port));
    kx::AutostartEntry autostart(QStringLiteral("KxSdkBench"), folder.filePath(QStringLiteral("autostart")));

    kx::bench::RunningProgram program(settings, autostart);
    if (!program.WaitForPages(30000)) {
        std::fprintf(stderr, "the keyboard was not read in time\n");
        return 1;
    }
    const kx::ModelRecord* model = kx::FindModel(kModel);
    const std::optional<kx::LayoutFile> layout =
        kx::ReadLayoutFile(QStringLiteral(KX_SOURCE_DATA_DIR "/layouts/") + model->modelKey + QStringLiteral(".xml"));
    kx::SimKeyboard& keyboard = *program.wiring.Simulation()->Keyboard(0);
    const std::size_t leds = layout->keys.size();
    // The key at the highest table position: its colour travels in the last chunk that holds a key.
    const int lastPosition = keyboard.Inspect([&](const kx::SimFirmware& f) {
        int last = -1;
        for (const kx::LayoutKey& key : layout->keys)
            last = std::max(last, f.Layout().PositionOf(key.code));
        return last;
    });

    const double transferFloorMs = kx::bench::TableWriteFloorMs(kx::colour_table::kChunks, kReportMs);
    const double floorFps = 1000.0 / transferFloorMs;
    std::printf("keyboard: model %d, %zu LEDs, %d ms reports; one colour frame = begin, %d chunks, end\n", kModel,
                leds, static_cast<int>(kReportMs), kx::colour_table::kChunks);

    // The keyboard is offered once its light modes are read; the page reload after the read
    // tells the server.
    kx::bench::RunLoopFor(1000);
    StreamingClient client(port, leds);
    if (!client.connected) {
        std::fprintf(stderr, "cannot reach the server on port %u\n", port);
        return 1;
    }

    // 1. Throughput: the client sends 250 updates a second; each new number the keyboard shows
    // is one frame that reached it.
    {
        std::atomic<bool> done{false};
        std::atomic<std::uint32_t> sent{0};
        std::thread sender([&] {
            std::uint32_t number = 1;
            while (!done) {
                client.Update(number);
                sent = number;
                number = number % 60000 + 1;
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
            }
        });
        kx::bench::RunLoopFor(1000); // the keyboard switches to streamed colours first
        std::uint32_t last = ShownUpdate(keyboard, lastPosition);
        int frames = 0;
        const auto start = Steady::now();
        while (Steady::now() - start < std::chrono::seconds(kFloodSeconds)) {
            kx::bench::RunLoopUntil(
                [&] {
                    const std::uint32_t now = ShownUpdate(keyboard, lastPosition);
                    if (now != last) {
                        last = now;
                        ++frames;
                    }
                    return false;
                },
                50);
        }
        const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
        done = true;
        sender.join();
        const double fps = frames / seconds;
        std::printf("throughput: %.1f frames/s = %.0f colours/s reach the keyboard (client sent ~250/s); "
                    "floor %.1f frames/s = %.0f colours/s (transfer %.1f ms); %.2f x floor (goal >= 0.9)\n",
                    fps, fps * static_cast<double>(leds), floorFps, floorFps * static_cast<double>(leds),
                    transferFloorMs, fps / floorFps);
    }

    // 2. Latency: one update at a time, the next once the keyboard holds the last: from the
    // client's send to the chunk that carries the watched key, and to the frame's end.
    {
        kx::bench::RunLoopFor(300);
        const auto ends = [&] { return keyboard.Counters().ends; };
        std::vector<double> toKey;
        std::vector<double> toEnd;
        for (int trial = 0; trial < kLatencyTrials; ++trial) {
            const std::uint32_t number = 61000 + static_cast<std::uint32_t>(trial);
            // A pause of its own so that the update does not meet a transfer under way.
            kx::bench::RunLoopFor(60 + 7 * (trial % 5));
            const int endsBefore = ends();
            const auto sentAt = Steady::now();
            client.Update(number);
            Steady::time_point keyAt{};
            Steady::time_point endAt{};
            kx::bench::RunLoopUntil(
                [&] {
                    if (keyAt == Steady::time_point{} && ShownUpdate(keyboard, lastPosition) == number)
                        keyAt = Steady::now();
                    if (keyAt != Steady::time_point{} && ends() > endsBefore) {
                        endAt = Steady::now();
                        return true;
                    }
                    return false;
                },
                2000);
            if (endAt != Steady::time_point{}) {
                toKey.push_back(Ms(keyAt - sentAt));
                toEnd.push_back(Ms(endAt - sentAt));
            }
        }
        // Begin and the chunks before the one holding the watched key, then that chunk's settle
        // wait and its report (the keyboard holds it before answering).
        const int keyChunk = static_cast<int>(3 * lastPosition / kx::colour_table::kChunkBytes);
        const double keyFloorMs =
            (keyChunk + 1) * kx::bench::ExchangeFloorMs(kReportMs) + kx::bench::kSettleMs + kReportMs;
        std::printf("latency update -> keyboard holds it (chunk %d of %d): median %.1f ms, p90 %.1f ms, max %.1f ms; "
                    "floor %.1f ms\n",
                    keyChunk + 1, kx::colour_table::kChunks, Percentile(toKey, 0.5), Percentile(toKey, 0.9),
                    Percentile(toKey, 1.0), keyFloorMs);
        std::printf("latency update -> frame ended on the keyboard: median %.1f ms, p90 %.1f ms, max %.1f ms over "
                    "%zu updates; floor one transfer %.1f ms (goal < 50 ms)\n",
                    Percentile(toEnd, 0.5), Percentile(toEnd, 0.9), Percentile(toEnd, 1.0), toEnd.size(),
                    transferFloorMs);
    }

    // 3. CPU: the server on with no updates, then a client streaming 60 updates a second.
    {
        kx::bench::RunLoopFor(500);
        double cpu = ProcessCpuSeconds();
        auto start = Steady::now();
        RunLoopQuietly(kCpuSeconds * 1000);
        const double quiet =
            (ProcessCpuSeconds() - cpu) / std::chrono::duration<double>(Steady::now() - start).count();

        std::atomic<bool> done{false};
        std::atomic<double> clientCpu{0};
        std::thread sender([&] {
            const double begin = ThreadCpuSeconds();
            std::uint32_t number = 1;
            auto next = Steady::now();
            while (!done) {
                client.Update(number);
                number = number % 60000 + 1;
                next += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(next);
            }
            clientCpu = ThreadCpuSeconds() - begin;
        });
        cpu = ProcessCpuSeconds();
        start = Steady::now();
        RunLoopQuietly(kCpuSeconds * 1000);
        done = true;
        sender.join();
        const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
        const double streaming = (ProcessCpuSeconds() - cpu - clientCpu) / seconds;
        std::printf("cpu (one core = 100%%, program + simulated keyboard): server on, no client %.1f%%; "
                    "client streaming 60 updates/s %.1f%%\n",
                    100 * quiet, 100 * streaming);
    }
    return 0;
}
