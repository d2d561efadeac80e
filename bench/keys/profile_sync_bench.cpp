// Wall time, through the running device worker on a simulated keyboard that moves one report per
// millisecond each way, of: a keyboard's arrival up to the end of the full synchronisation; the
// full synchronisation (task 5) alone; and applying a profile (task 6). Each beside the floor
// that the protocol's own waits set.
#include "device/clock.h"
#include "device/device_discovery.h"
#include "device/device_fakes.h"
#include "device/device_link.h"
#include "device/device_state.h"
#include "device/device_worker.h"
#include "device/task_queue.h"
#include "features/core/feature_set.h"
#include "features/core/sync_views.h"
#include "features/core/whole_keyboard_tasks.h"
#include "features/keys/custom_key_editor.h"
#include "features/keys/key_page_state.h"
#include "features/keys/key_page_views.h"
#include "features/keys/key_table_device.h"
#include "features/keys/keys_feature.h"
#include "features/profiles/profile_list.h"
#include "features/profiles/profile_loader.h"
#include "features/profiles/profile_views.h"
#include "features/profiles/profiles_feature.h"
#include "keyboard/layout_file.h"
#include "keyboard/layout_loader.h"
#include "sim/sim_layout_file.h"
#include "sim/sim_transport.h"
#include "store/keyboard_db.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kx {
namespace {

constexpr int kModel = 101;
constexpr int kReportMs = 1;
constexpr double kArrivalSettleMs = 1000; // task 2 lets the system finish with the device
constexpr double kExchangeFloorMs = 2 + 2 + 2 * kReportMs;
constexpr double kQueryFloorMs = 2 * kReportMs;
constexpr int kChunksPerLayer = 10;
constexpr int kLayers = 8;
// Task 5 on a store that already holds the factory layers: begin and end frames, the standard
// layer's factory table and the eight live tables.
constexpr double kReadEverythingFloorMs =
    2 * kExchangeFloorMs + (1 + kLayers) * kChunksPerLayer * kQueryFloorMs;
// Task 6: one bracket of ten chunks for every layer.
constexpr double kApplyProfileFloorMs = kLayers * (2 + kChunksPerLayer) * kExchangeFloorMs;

class NoKeyPageViews final : public KeyPageViews
{
public:
    void OnKeysRefreshed() override {}
    void OnKeyLabelChanged(int) override {}
    void SelectPreset(int) override {}
    void SelectLayer(int) override {}
};

class NoProfileViews final : public ProfileViews
{
public:
    void ShowProfiles(const std::vector<ProfileItem>&, int) override {}
    void SelectProfile(int) override {}
    void SetProfileText(int, const QString&) override {}
    void ShowWaitDialog() override {}
    void ShowLastProfileRefused() override {}
};

class NoSyncViews final : public SyncViews
{
public:
    void ShowReadProgress(ReadProgress) override {}
    void ShowPagesAfterSync() override {}
};

// The last step of each measured task tells the bench it is done: the device options written
// back at the end of reading the keyboard (task 5), the performance table at the end of applying a
// profile (task 6).
class FinishLine final : public Feature
{
public:
    explicit FinishLine(std::function<void()> finish) : m_finish(std::move(finish)) {}
    const char* Name() const override { return "finish line"; }
    void Register(FeatureRegistrar& registrar) override
    {
        registrar.ReadStep(read_step::kWriteBackDeviceOptions, [this](ReadScope) {
            m_finish();
            return TaskResult::Done();
        });
        registrar.ApplyStep(apply_step::kSendPerformance, [this](int) {
            m_finish();
            return TaskResult::Done();
        });
    }

private:
    std::function<void()> m_finish;
};

class DirectDispatcher final : public UiDispatcher
{
public:
    void Post(std::function<void()> call) override { call(); }
};

std::vector<KeyItem> ShippedKeyItems()
{
    std::vector<KeyItem> items;
    for (const LayoutKey& key :
         ReadLayoutKeys(LayoutFilePath(QStringLiteral(KX_SOURCE_DATA_DIR), QStringLiteral("vx20_ultra"))))
        items.push_back(MakeKeyItem(key));
    return items;
}

// The program's device, key and profile side on one simulated VX20-ULTRA, worker running.
struct Rig
{
    Rig()
        : sim(SteadyClock::Instance(), SimTiming{kReportMs, SimWaits::Blocking}),
          link(sim, SteadyClock::Instance()),
          discovery(link, deviceType, views, dispatcher, tasks, deviceState),
          worker(tasks, deviceState, link, discovery, views, dispatcher, SteadyClock::Instance()),
          editor(
              db, pageState, [this](Task task) { tasks.QueueTask(std::move(task)); }, dispatcher, keyViews,
              Text),
          keys(link, db, Text), loader(db, list, editor, keys, SteadyClock::Instance(), dispatcher,
                                       profileViews, Text, [this] { return items; }),
          features(link, SteadyClock::Instance(), dispatcher, syncViews)
    {
        items = ShippedKeyItems();
        db.OpenModelDatabase(folder.path(), QStringLiteral("VX20 Ultra"));
        features.Add(std::make_unique<ProfilesFeature>(loader));
        features.Add(std::make_unique<KeysFeature>(editor, keys));
        features.Add(std::make_unique<FinishLine>([this] { Finish(); }));
        features.Install(worker);
        sim.SetHotplugCallback([this](SimHotplugEvent event, const std::string& name) {
            discovery.OnDeviceChange(
                {event == SimHotplugEvent::Arrival ? DeviceChange::Arrival : DeviceChange::RemovalComplete,
                 QString::fromStdString(name), name});
        });
        keyboard = sim.AddKeyboard(kModel, LoadSimKeyLayout(QStringLiteral(KX_SOURCE_DATA_DIR), kModel));
        discovery.BuildModelTable();
        worker.Start();
        worker.QueueTask(DeviceTask::Startup);
        WaitIdle();
        // The first arrival also imports the factory layers; later ones are what is measured.
        Arrive();
        Leave();
    }
    ~Rig() { worker.Stop(); }

    static QString Text(int id) { return id == 101 ? QStringLiteral("Profile") : QString(); }

    void WaitIdle()
    {
        while (!tasks.IsEmpty())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // Plugs the keyboard in and waits for the end of the full synchronisation; seconds.
    double Arrive()
    {
        return Timed([this] { sim.Plug(keyboard); });
    }
    void Leave()
    {
        sim.Unplug(keyboard);
        WaitIdle();
        while (deviceState.devicePresent)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    template <TaskCodeEnum Code> double RunTask(Code task)
    {
        return Timed([this, task] { worker.QueueTask(Task(task, {.profile = pageState.pageProfile})); });
    }
    double Timed(const std::function<void()>& start)
    {
        std::unique_lock<std::mutex> lock(mutex);
        done = false;
        const auto begin = std::chrono::steady_clock::now();
        lock.unlock();
        start();
        lock.lock();
        finished.wait(lock, [this] { return done; });
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    void Finish()
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        finished.notify_all();
    }

    QTemporaryDir folder;
    SimTransport sim;
    std::shared_ptr<SimKeyboard> keyboard;
    DeviceLink link;
    test::RecordingViews views;
    DirectDispatcher dispatcher;
    test::FakeDeviceTypeStore deviceType;
    TaskQueue tasks;
    DeviceState deviceState;
    DeviceDiscovery discovery;
    DeviceWorker worker;
    KeyboardDB db;
    KeyPageState pageState;
    ProfileList list{pageState};
    NoKeyPageViews keyViews;
    NoProfileViews profileViews;
    std::vector<KeyItem> items;
    CustomKeyEditor editor;
    KeyTableDevice keys;
    ProfileLoader loader;
    NoSyncViews syncViews;
    FeatureSet features;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
};

void Report(benchmark::State& state, double totalSeconds, double floorMs)
{
    const double meanMs =
        state.iterations() > 0 ? totalSeconds * 1000.0 / static_cast<double>(state.iterations()) : 0;
    state.counters["mean_ms"] = meanMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = meanMs / floorMs;
}

void BM_ArrivalToFullSyncDone(benchmark::State& state)
{
    Rig rig;
    double total = 0;
    for (auto _ : state) {
        const double seconds = rig.Arrive();
        state.SetIterationTime(seconds);
        total += seconds;
        state.PauseTiming();
        rig.Leave();
        state.ResumeTiming();
    }
    Report(state, total, kArrivalSettleMs + kReadEverythingFloorMs);
}

void BM_FullSyncTask5(benchmark::State& state)
{
    Rig rig;
    rig.Arrive();
    double total = 0;
    for (auto _ : state) {
        const double seconds = rig.RunTask(DeviceTask::FullSync);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    Report(state, total, kReadEverythingFloorMs);
}

void BM_ApplyProfileTask6(benchmark::State& state)
{
    Rig rig;
    rig.Arrive();
    double total = 0;
    for (auto _ : state) {
        const double seconds = rig.RunTask(WholeKeyboardTask::ApplyProfile);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    Report(state, total, kApplyProfileFloorMs);
}

BENCHMARK(BM_ArrivalToFullSyncDone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FullSyncTask5)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ApplyProfileTask6)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace kx

BENCHMARK_MAIN();
