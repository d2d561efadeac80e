// Wall time, through the running device worker on a simulated keyboard that moves one report per
// millisecond each way, of task 13 (every row of a profile encoded and the table written) and of
// reading the table into the rows, each beside the floor the protocol's own waits set.
#include "device/block_transfer.h"
#include "device/clock.h"
#include "device/device_discovery.h"
#include "device/device_fakes.h"
#include "device/device_link.h"
#include "device/device_state.h"
#include "device/device_worker.h"
#include "device/task_queue.h"
#include "device/testing/silent_device_views.h"
#include "features/core/feature_set.h"
#include "features/core/sync_views.h"
#include "features/performance/perf_rows.h"
#include "features/performance/performance_logic.h"
#include "features/performance/performance_tasks.h"
#include "features/performance/performance_views.h"
#include "protocol/frame.h"
#include "protocol/key_position_map.h"
#include "protocol/perf_table_codec.h"
#include "sim/sim_transport.h"
#include "store/keyboard_db.h"
#include "support/direct_dispatcher.h"
#include "support/floor_timing.h"
#include "support/protocol_floor.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kx {
namespace {

// One report per millisecond sets both the simulator's timing below and the two floors, so the
// measured times and the floors they are shown beside use the same pace.
constexpr int kReportMs = 1;
constexpr int kChunks = 19;
// Both floors are computed at compile time from the 19 chunks and the report time; changing either
// constant moves the floor beside which every result is printed.
constexpr double kWriteFloorMs = bench::TableWriteFloorMs(kChunks, kReportMs);
constexpr double kReadFloorMs = bench::TableReadFloorMs(kChunks, kReportMs);
// These two codes are registered only in Rig's constructor and queued only by the benchmarks in
// this file.
constexpr int kReadTask = 201;         // bench-only codes
constexpr int kTransferOnlyTask = 202;

using NoViews = SilentDeviceViews;
using bench::DirectDispatcher;

// The performance logic needs views; these drop every call, so no painting counts in a measured
// time.
class NoPerfViews final : public PerformanceViews
{
public:
    void ReloadPage() override {}
    void ShowTravel(int, int) override {}
    void ShowCalibration(const TravelReport&) override {}
};

// Views for the feature set that drop every progress and page call.
class NoSyncViews final : public SyncViews
{
public:
    void ShowReadProgress(ReadProgress) override {}
    void ShowPagesAfterSync() override {}
};

// The keyboard, worker and store, built once and shared by every benchmark here; the members are
// initialised in declaration order, so each must stay declared after every member its initialiser
// or the constructor's list uses.
struct Rig
{
    Rig()
        : sim(SteadyClock::Instance(), SimTiming{kReportMs, SimWaits::Blocking}),
          link(sim, SteadyClock::Instance()), discovery(link, deviceType, views, dispatcher, tasks, state),
          worker(tasks, state, link, discovery, views, dispatcher, SteadyClock::Instance())
    {
        // The store lives in a temporary folder and starts with default configs for profiles 0 and
        // 1.
        db.OpenModelDatabase(folder.path(), QStringLiteral("Bench"));
        db.InsertDefaultConfig(0);
        db.InsertDefaultConfig(1);
        keyboard = sim.AddKeyboard(101);
        // The keyboard's factory key table (512 bytes) builds the position map, and each of
        // positions 0 to 127 that holds a code above zero gives profile 1 one default performance
        // row; a position holding 0 gets no row.
        const std::vector<std::uint8_t> factory =
            keyboard->Inspect([](const SimFirmware& f) { return f.DefaultKeyTable(); });
        positions.Build(factory.data(), 512);
        std::vector<int> codes;
        for (int p = 0; p < 128; ++p)
            if (positions.CodeAt(p) > 0)
                codes.push_back(positions.CodeAt(p));
        InsertDefaultPerfRows(db, 1, codes);

        features.Add(logic.MakeFeature());
        features.Install(worker);
        // The measured tasks report their end to the bench.
        worker.RegisterSecondLevel(TaskCode(PerformanceTask::SendKeyPerformance), [this](const TaskArgs& args) {
            Begin();
            const TaskResult result = logic.SendKeyPerformance(args);
            Finish(result.IsDone());
            return result;
        });
        worker.RegisterSecondLevel(kReadTask, [this](const TaskArgs&) {
            Begin();
            const bool ok = logic.table.ReadKeyPerformance(1).Ok();
            Finish(ok);
            return ok ? TaskResult::Done() : TaskResult::Failed(QStringLiteral("read"));
        });
        // The same read without the store: what the transfer alone costs.
        worker.RegisterSecondLevel(kTransferOnlyTask, [this](const TaskArgs&) {
            Begin();
            PerfBankTable table;
            // The same transfer read into a local table that is then dropped; the store is never
            // touched, so the gap to the read benchmark is the store's share.
            const bool ok = ReadTable(link, command::kReadPerformance, table.Bytes(), PerfBankReadOffset(0)).Ok();
            Finish(ok);
            return ok ? TaskResult::Done() : TaskResult::Failed(QStringLiteral("read"));
        });
        discovery.BuildModelTable();
        sim.Plug(keyboard);
        worker.Start();
        worker.QueueTask(DeviceTask::Startup);
        // Polls every 5 ms until the startup task has found the keyboard and the queue is empty,
        // so no startup work overlaps a measured task.
        while (!state.keyboardConnected || !tasks.IsEmpty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Stopping the worker in the destructor's body keeps its thread from running while the members
    // it uses are destroyed.
    ~Rig() { worker.Stop(); }

    // Queues the task and waits for its end. The time is the operation's own, from its start on
    // the worker to its end; `waitedMs` is how long the task waited for the worker's next tick
    // (the live-report poll of the page holds a tick for up to its read time-out).
    double Run(Task task, bool& ok, double& waitedMs)
    {
        // The lock is held from before the task is queued until wait releases it, so Begin on the
        // worker blocks until then and done cannot be set before it is reset.
        std::unique_lock<std::mutex> lock(mutex);
        done = false;
        const auto queued = std::chrono::steady_clock::now();
        worker.QueueTask(std::move(task));
        // The predicate also guards against spurious wake-ups; started, ended and succeeded are
        // read only after Finish has written them under the same mutex.
        finished.wait(lock, [this] { return done; });
        ok = succeeded;
        waitedMs = std::chrono::duration<double, std::milli>(started - queued).count();
        // Returns seconds, which Measure passes on to the timing as they are.
        return std::chrono::duration<double>(ended - started).count();
    }
    void Begin()
    {
        std::lock_guard<std::mutex> lock(mutex);
        started = std::chrono::steady_clock::now();
    }
    void Finish(bool ok)
    {
        std::lock_guard<std::mutex> lock(mutex);
        ended = std::chrono::steady_clock::now();
        succeeded = ok;
        done = true;
        finished.notify_all();
    }

    QTemporaryDir folder;
    KeyboardDB db;
    SimTransport sim;
    std::shared_ptr<SimKeyboard> keyboard;
    DeviceLink link;
    NoViews views;
    DirectDispatcher dispatcher;
    test::FakeDeviceTypeStore deviceType;
    TaskQueue tasks;
    DeviceState state;
    DeviceDiscovery discovery;
    DeviceWorker worker;
    KeyPositionMap positions;
    NoPerfViews perfViews;
    PerformanceLogic logic{PerformanceContext{db, link, SteadyClock::Instance(), positions, perfViews,
                                              [] { return 1; }, {}, {}, {}}};
    NoSyncViews syncViews;
    FeatureSet features{link, SteadyClock::Instance(), dispatcher, syncViews};
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool succeeded = false;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point ended;
};

// A function-local static: built on the first benchmark's use, shared by all four, and destroyed
// at exit, which stops the worker.
Rig& TheRig()
{
    static Rig rig;
    return rig;
}

void Measure(benchmark::State& state, Task task, double floorMs)
{
    Rig& rig = TheRig();
    bench::FloorTiming timing(floorMs);
    double waitedMs = 0;
    double longestWaitMs = 0;
    for (auto _ : state) {
        bool ok = false;
        const double seconds = rig.Run(task, ok, waitedMs);
        // The first failed task ends the benchmark, so neither the timing report nor the wait
        // counter is written.
        if (!ok) {
            state.SkipWithError("the keyboard did not take the table");
            return;
        }
        timing.Add(state, seconds);
        // Keeps the longest time any task sat queued before the worker began it, reported apart
        // from the operation's own time.
        longestWaitMs = std::max(longestWaitMs, waitedMs);
    }
    timing.Report(state);
    state.counters["longest_tick_wait_ms"] = longestWaitMs;
}

void BM_SendKeyPerformance(benchmark::State& state)
{
    Measure(state, Task(PerformanceTask::SendKeyPerformance, TaskArgs{1, 0, 0, 0}), kWriteFloorMs);
}

void BM_ReadKeyPerformance(benchmark::State& state)
{
    Measure(state, Task(kReadTask), kReadFloorMs);
}

void BM_ReadTableTransferOnly(benchmark::State& state)
{
    // Given the same floor as the full read, so the two results can be compared directly.
    Measure(state, Task(kTransferOnlyTask), kReadFloorMs);
}

// The store's part of a read: every row of the profile written with new values.
void BM_StoreUpdateOfReadRows(benchmark::State& state)
{
    Rig& rig = TheRig();
    std::vector<KeyPerfRecord> rows;
    // Profile 1's rows are listed once. Each round sets every row's actuation to 10 + round % 20
    // (round 1 gives 11, round 20 gives 10), so every update writes values different from the
    // round before.
    rig.db.ListKeyPerf(1, rows);
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (KeyPerfRecord& row : rows)
            row.keyActuation = 10 + round % 20;
        benchmark::DoNotOptimize(rig.db.UpdateKeyPerf(rows));
    }
    state.counters["rows"] = static_cast<double>(rows.size());
}

// Manual time takes each iteration's time from Run's own stamps, which excludes the wait in the
// queue; 30 iterations fixes how many full transfers run.
BENCHMARK(BM_SendKeyPerformance)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ReadKeyPerformance)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ReadTableTransferOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
// Times the whole loop in wall time, and the library chooses how many iterations to run.
BENCHMARK(BM_StoreUpdateOfReadRows)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kx
