// Wall time of one 19-chunk table write and one 19-chunk table read through the running device
// worker, on a simulated keyboard that moves one report per millisecond each way, beside the
// floor the protocol itself sets.
#include "device/block_transfer.h"
#include "device/clock.h"
#include "device/device_discovery.h"
#include "device/device_link.h"
#include "device/device_state.h"
#include "device/device_type_store.h"
#include "device/device_views.h"
#include "device/device_worker.h"
#include "device/task_queue.h"
#include "device/testing/silent_device_views.h"
#include "sim/sim_transport.h"
#include "support/direct_dispatcher.h"
#include "support/floor_timing.h"
#include "support/protocol_floor.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>

namespace kx {
namespace {

constexpr std::size_t kTableSize = 1024; // the performance table: 19 chunks, 16 bytes in the last
constexpr int kTransferFrames = 19;
constexpr int kReportMs = 1; // the simulated link's report interval

constexpr double kWriteFloorMs = bench::TableWriteFloorMs(kTransferFrames, kReportMs);
constexpr double kReadFloorMs = bench::TableReadFloorMs(kTransferFrames, kReportMs);
// The host's waits alone, without the reports.
constexpr double kExchangeWaitsMs = 2 * bench::kSettleMs;
constexpr double kWriteWaitsMs = (kTransferFrames + 2) * kExchangeWaitsMs;
constexpr double kReadWaitsMs = 2 * kExchangeWaitsMs;

using NoViews = SilentDeviceViews;
using bench::DirectDispatcher;

class MemoryDeviceType final : public DeviceTypeStore
{
public:
    int ReadDeviceType() override { return 0; }
    void WriteDeviceType(int) override {}
};

// The program's device side on one simulated VX20-ULTRA, with the worker running.
struct Rig
{
    Rig()
        : sim(SteadyClock::Instance(), SimTiming{kReportMs, SimWaits::Blocking}),
          link(sim, SteadyClock::Instance()), discovery(link, deviceType, views, dispatcher, tasks, state),
          worker(tasks, state, link, discovery, views, dispatcher, SteadyClock::Instance())
    {
        table.resize(kTableSize);
        std::iota(table.begin(), table.end(), std::uint8_t{0});
        readBack.resize(kTableSize);
        worker.RegisterSecondLevel(
            kWriteTask, [this] { Finish(WriteTable(link, command::kWritePerformance, table).Ok()); });
        worker.RegisterSecondLevel(
            kReadTask, [this] { Finish(ReadTable(link, command::kReadPerformance, readBack).Ok()); });
        discovery.BuildModelTable();
        sim.Plug(sim.AddKeyboard(101));
        worker.Start();
        worker.QueueTask(DeviceTask::Startup);
        // Wait for the start-up refresh and the full synchronisation it queues.
        while (!state.keyboardConnected || !tasks.IsEmpty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~Rig() { worker.Stop(); }

    // Queues the task and waits until the worker has run it; the wall time in seconds.
    double Run(int task, bool& ok)
    {
        std::unique_lock<std::mutex> lock(mutex);
        done = false;
        const auto start = std::chrono::steady_clock::now();
        worker.QueueTask(task);
        finished.wait(lock, [this] { return done; });
        ok = succeeded;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    void Finish(bool ok)
    {
        std::lock_guard<std::mutex> lock(mutex);
        succeeded = ok;
        done = true;
        finished.notify_all();
    }

    static constexpr int kWriteTask = 13; // the code of sending the performance table
    static constexpr int kReadTask = 200; // a bench-only code

    SimTransport sim;
    DeviceLink link;
    NoViews views;
    DirectDispatcher dispatcher;
    MemoryDeviceType deviceType;
    TaskQueue tasks;
    DeviceState state;
    DeviceDiscovery discovery;
    DeviceWorker worker;
    std::vector<std::uint8_t> table;
    std::vector<std::uint8_t> readBack;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool succeeded = false;
};

void Transfer(benchmark::State& state, int task, double floorMs, double waitsMs)
{
    Rig rig;
    bench::FloorTiming timing(floorMs);
    for (auto _ : state) {
        bool ok = false;
        const double seconds = rig.Run(task, ok);
        timing.Add(state, seconds);
        if (!ok) {
            state.SkipWithError("transfer failed");
            break;
        }
    }
    timing.Report(state);
    state.counters["waits_ms"] = waitsMs;
}

void BM_PerformanceTableWrite19Chunks(benchmark::State& state)
{
    Transfer(state, Rig::kWriteTask, kWriteFloorMs, kWriteWaitsMs);
}

void BM_PerformanceTableRead19Chunks(benchmark::State& state)
{
    Transfer(state, Rig::kReadTask, kReadFloorMs, kReadWaitsMs);
}

BENCHMARK(BM_PerformanceTableWrite19Chunks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PerformanceTableRead19Chunks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
} // namespace kx

BENCHMARK_MAIN();
