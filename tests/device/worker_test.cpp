// The device worker: dispatch through the two tables, the built-in discovery and
// synchronisation tasks, the wait dialog, idle work, and the thread's start and stop.
#include "device/device_discovery.h"
#include "device/device_state.h"
#include "device/device_worker.h"
#include "device/task_queue.h"
#include "device_fakes.h"
#include "test_tasks.h"
#include "frame_fixture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kx::test {
namespace {

using Lines = std::vector<std::string>;

class WorkerTest : public FrameFixture
{
protected:
    // The views recorded while the model table is built are flushed and thrown away, so each test
    // starts from an empty record. Full synchronisation is recorded as "read everything" instead
    // of being run.
    WorkerTest()
        : discovery(link, deviceType, views, dispatcher, tasks, state),
          worker(tasks, state, link, discovery, views, dispatcher, clock)
    {
        discovery.BuildModelTable();
        dispatcher.Flush();
        views.Take();
        worker.RegisterSecondLevel(DeviceTask::FullSync, [this] { ran.push_back("read everything"); });
    }

    // Only adds the interface to the fake transport and announces nothing; tests call
    // OnDeviceChange themselves.
    void PlugKeyboard() { transport.AddInterface(KeyboardInterface(kVendorPath)); }
    // Runs ticks until the queue is empty, then lets the UI thread catch up.
    void Drain()
    {
        while (!tasks.IsEmpty()) {
            worker.RunTick();
        }
        dispatcher.Flush();
    }
    void ConnectThroughStartup()
    {
        PlugKeyboard();
        ExpectVersionQuery(kVendorPath, "K,Jan  1 2025,r");
        worker.QueueTask(DeviceTask::Startup);
        Drain();
        views.Take();
        ran.clear();
        clock.ClearSleeps();
    }

    RecordingViews views;
    QueuedDispatcher dispatcher;
    FakeDeviceTypeStore deviceType;
    TaskQueue tasks;
    DeviceState state;
    DeviceDiscovery discovery;
    DeviceWorker worker;
    Lines ran;
};

// Start-up with no keyboard shows the home view with status 820. An arrival then queues task 2,
// which waits 1000 ms on the manual clock, refreshes and queues task 5, the full sync. A removal
// queues task 3, which also waits 1000 ms before showing the home view again and leaves no handle
// open.
TEST_F(WorkerTest, ArrivalRefreshesAndShowsThePagesThenRemovalShowsTheHomeView)
{
    worker.QueueTask(DeviceTask::Startup);
    Drain();
    EXPECT_EQ(views.Take(), (Lines{"close tools", "home", "status 820"}));

    PlugKeyboard();
    // The interface name carries the VID, PID and MI that discovery matches, and the path names
    // the interface to open.
    discovery.OnDeviceChange({DeviceChange::Arrival, "\\\\?\\HID#VID_3F4C&PID_6E70&MI_01#1", kVendorPath});
    ASSERT_EQ(tasks.Snapshot(), std::deque<int>{2});
    // The reply to the refresh's version query must be scripted before the tick that sends it.
    ExpectVersionQuery(kVendorPath, "K,Jan  1 2025,r");
    const std::int64_t before = clock.NowMs();
    worker.RunTick(); // task 2: settle, refresh, update views
    EXPECT_EQ(clock.Sleeps().front(), 1000);
    // EXPECT_GE because the refresh may move the clock on past the settle wait.
    EXPECT_GE(clock.NowMs() - before, 1000);
    EXPECT_EQ(tasks.Snapshot(), std::deque<int>{5});
    worker.RunTick(); // task 5: full synchronisation
    dispatcher.Flush();
    EXPECT_EQ(views.Take(), (Lines{"name KELVARONIX-VX20-ULTRA", "close tools", "model KELVARONIX-VX20-ULTRA",
                                   "status 821"}));
    EXPECT_EQ(ran, (Lines{"read everything"}));
    EXPECT_EQ(link.CurrentModel(), 101);

    transport.RemoveInterface(kVendorPath);
    // The removal event comes with an empty path; the interface name alone identifies the
    // interface.
    discovery.OnDeviceChange({DeviceChange::RemovalComplete, "\\\\?\\HID#VID_3F4C&PID_6E70&MI_01#1", ""});
    ASSERT_EQ(tasks.Snapshot(), std::deque<int>{3});
    clock.ClearSleeps();
    Drain();
    EXPECT_EQ(clock.Sleeps().front(), 1000);
    EXPECT_EQ(views.Take(), (Lines{"close tools", "home", "status 820"}));
    EXPECT_FALSE(state.devicePresent);
    // The removal closed the handle the arrival opened.
    EXPECT_EQ(transport.OpenHandles(), 0);
}

// A second Startup in the same process does nothing. The extra step runs once even though it is
// set after queueing, because it is looked up when the task runs. Start-up has no 1000 ms settle
// wait.
TEST_F(WorkerTest, StartupRunsOncePerProcess)
{
    worker.QueueTask(DeviceTask::Startup);
    worker.QueueTask(DeviceTask::Startup);
    int extra = 0;
    worker.SetStartupExtra([&] { ++extra; });
    Drain();
    EXPECT_EQ(extra, 1);
    EXPECT_EQ(views.Take(), (Lines{"close tools", "home", "status 820"}));
    EXPECT_TRUE(clock.Sleeps().empty()); // no settle wait at start-up
}

// Second-level tasks run only when the keyboard is marked connected; first-level ones run
// regardless. Codes marked as closing the wait dialog close it and wait 100 ms whether they ran or
// were dropped, including MacroTable, which has no action. A code with no action is dropped, and
// every task reports its outcome once.
TEST_F(WorkerTest, FeatureTasksRunOnlyWithAConnectedKeyboardAndUnknownCodesAreDropped)
{
    worker.RegisterSecondLevel(TestTask::KeyTable, [this] { ran.push_back("keys"); });
    worker.RegisterSecondLevel(TestTask::LightMode, [this] { ran.push_back("light"); });
    worker.RegisterFirstLevel(TestTask::CheckSoftware, [this] { ran.push_back("check"); });
    // As the key and macro features register them: their producers showed the wait dialog.
    worker.SetClosesWaitDialog(TaskCode(TestTask::KeyTable));
    worker.SetClosesWaitDialog(TaskCode(TestTask::MacroTable));
    constexpr TaskOutcome kDone = TaskOutcome::Done;
    constexpr TaskOutcome kDropped = TaskOutcome::Dropped;

    struct Case
    {
        const char* name;
        bool connected;
        int task;
        Lines ran;
        Lines views;
        std::vector<int> sleeps;
        TaskOutcome outcome;
    };
    const Case cases[] = {
        {"key table without a keyboard: dropped, wait dialog still closed",
         false,
         TaskCode(TestTask::KeyTable),
         {},
         {"close wait"},
         {100},
         kDropped},
        {"key table while the keyboard is not marked connected",
         false,
         TaskCode(TestTask::KeyTable),
         {},
         {"close wait"},
         {100},
         kDropped},
        {"key table with a keyboard",
         true,
         TaskCode(TestTask::KeyTable),
         {"keys"},
         {"close wait"},
         {100},
         kDone},
        {"light mode: no wait dialog", true, TaskCode(TestTask::LightMode), {"light"}, {}, {}, kDone},
        {"first level runs without a keyboard",
         false,
         TaskCode(TestTask::CheckSoftware),
         {"check"},
         {},
         {},
         kDone},
        {"code without an action", true, TaskCode(TestTask::Unhandled), {}, {}, {}, kDropped},
        {"code without a registered operation yet",
         true,
         TaskCode(TestTask::MacroTable),
         {},
         {"close wait"},
         {100},
         kDropped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The keyboard stays present in every case, so the outcome depends only on the connected
        // flag.
        state.devicePresent = true; // present, but only connected keyboards get feature tasks
        state.keyboardConnected = c.connected;
        ran.clear();
        clock.ClearSleeps();
        std::vector<TaskOutcome> reported;
        // The callback receives the TaskResult. It is posted to the UI side, and Drain's Flush is
        // what makes it run.
        worker.QueueTask(
            Task(c.task, {}, [&](const TaskResult& result) { reported.push_back(result.outcome); }));
        Drain();
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(views.Take(), c.views);
        EXPECT_EQ(clock.Sleeps(), c.sleeps);
        EXPECT_EQ(reported, std::vector<TaskOutcome>{c.outcome}) << "reported once, on the UI thread";
    }
}

// A tick runs one task, so two queued tasks need two ticks.
TEST_F(WorkerTest, TwoTasksRunInTwoTicks)
{
    state.devicePresent = true;
    state.keyboardConnected = true;
    worker.RegisterSecondLevel(TestTask::LightMode, [this] { ran.push_back("light"); });
    worker.QueueTask(TestTask::LightMode);
    worker.QueueTask(TestTask::LightMode);
    worker.RunTick();
    EXPECT_EQ(ran.size(), 1u);
    worker.RunTick();
    EXPECT_EQ(ran.size(), 2u);
}

// The registered action receives the TaskArgs its task was queued with. The TaskResult it returns
// reaches that task's callback: a failure's why text arrives unchanged. The first task has no
// callback and its Done goes nowhere.
TEST_F(WorkerTest, ATaskRunsWithTheArgumentsItWasQueuedWith)
{
    state.devicePresent = true;
    state.keyboardConnected = true;
    std::vector<TaskArgs> seen;
    // This form takes the arguments and returns a TaskResult, unlike the void actions registered
    // elsewhere.
    worker.RegisterSecondLevel(TaskCode(TestTask::KeyTable), [&](const TaskArgs& args) {
        seen.push_back(args);
        return args.layer == 2 ? TaskResult::Failed(QStringLiteral("layer 2")) : TaskResult::Done();
    });
    QString why;
    worker.QueueTask(Task(TestTask::KeyTable, {.profile = 3, .layer = 1}));
    worker.QueueTask(Task(TestTask::KeyTable, {.profile = 3, .layer = 2},
                          [&](const TaskResult& result) { why = result.why; }));
    Drain();
    EXPECT_EQ(seen, (std::vector<TaskArgs>{{.profile = 3, .layer = 1}, {.profile = 3, .layer = 2}}));
    EXPECT_EQ(why, QStringLiteral("layer 2"));
}

// One tick with an empty queue per case. Music runs whenever a keyboard is present. Live reports
// need a visible window. Live colours need a visible window that is not minimised. When the window
// is not in front, the covering area must also be at most 1000 wide and 8000 high. In front, the
// cover size is ignored, as 5000 by 9000 shows.
TEST_F(WorkerTest, IdleWorkFollowsThePageAndTheWindow)
{
    Lines idle;
    worker.SetIdleAlways([&] { idle.push_back("music"); });
    worker.SetIdleLiveColours([&] { idle.push_back("colours"); });
    worker.SetIdleLiveReportTick([&] { idle.push_back("reports"); });

    constexpr PageIdleWork kReports = PageIdleWork::LiveReports;
    constexpr PageIdleWork kColours = PageIdleWork::LiveColours;
    struct Case
    {
        const char* name;
        bool present;
        PageIdleWork page;
        bool visible, minimised, inFront;
        int coverWidth, coverHeight;
        Lines expected;
    };
    // The "always" idle work (music lighting) runs whenever a keyboard is there.
    const Case cases[] = {
        {"no keyboard: nothing", false, kReports, true, false, true, 0, 0, {}},
        {"other page: live reports", true, kReports, true, false, true, 0, 0, {"music", "reports"}},
        {"hidden in the tray: no live reads", true, kReports, false, false, true, 0, 0, {"music"}},
        {"hidden on the lighting page", true, kColours, false, false, true, 0, 0, {"music"}},
        {"lighting page in front", true, kColours, true, false, true, 5000, 9000, {"music", "colours"}},
        {"lighting page minimised", true, kColours, true, true, true, 0, 0, {"music"}},
        {"covered 1000 wide: still read",
         true,
         kColours,
         true,
         false,
         false,
         1000,
         8000,
         {"music", "colours"}},
        {"covered 1001 wide: skipped", true, kColours, true, false, false, 1001, 10, {"music"}},
        {"covered 8001 high: skipped", true, kColours, true, false, false, 10, 8001, {"music"}},
        {"covered 900 high: read", true, kColours, true, false, false, 10, 900, {"music", "colours"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        idle.clear();
        state.devicePresent = c.present;
        state.pageIdleWork = c.page;
        state.windowVisible = c.visible;
        state.windowMinimised = c.minimised;
        state.windowInFront = c.inFront;
        state.coverWidth = c.coverWidth;
        state.coverHeight = c.coverHeight;
        // The queue is empty, so this tick only picks the idle work.
        worker.RunTick();
        EXPECT_EQ(idle, c.expected);
    }
}

// NothingToDo is true when no task is queued and no registered idle work applies to the current
// page and window. A queued task makes it false until it has run. Live colours and live reports
// follow the same visibility rules as the idle work itself. Always-on idle work keeps it false
// whenever a keyboard is present, even with the window hidden.
TEST_F(WorkerTest, SleepsOnlyWithoutATaskAndWithoutIdleWorkThatApplies)
{
    // Nothing registered: only a task gives the worker something to do.
    state.devicePresent = true;
    EXPECT_TRUE(worker.NothingToDo());
    worker.QueueTask(TestTask::DeviceOptions);
    EXPECT_FALSE(worker.NothingToDo());
    Drain();
    EXPECT_TRUE(worker.NothingToDo());

    worker.SetIdleLiveColours([] {});
    worker.SetIdleLiveReportTick([] {});
    constexpr PageIdleWork kReports = PageIdleWork::LiveReports;
    constexpr PageIdleWork kColours = PageIdleWork::LiveColours;
    struct Case
    {
        const char* name;
        bool present;
        PageIdleWork page;
        bool visible, minimised;
        bool nothingToDo;
    };
    const Case cases[] = {
        {"no keyboard", false, kReports, true, false, true},
        {"live reports on show", true, kReports, true, false, false},
        {"hidden in the tray", true, kReports, false, false, true},
        {"lighting page on show", true, kColours, true, false, false},
        {"lighting page minimised", true, kColours, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.devicePresent = c.present;
        state.pageIdleWork = c.page;
        state.windowVisible = c.visible;
        state.windowMinimised = c.minimised;
        EXPECT_EQ(worker.NothingToDo(), c.nothingToDo);
    }

    // Work that runs whenever a keyboard is there keeps it ticking even hidden.
    worker.SetIdleAlways([] {});
    state.devicePresent = true;
    EXPECT_FALSE(worker.NothingToDo());
}

// Counts the wakes a change sends.
struct WakeCounter final : WakeTarget
{
    // Each call counts one wake, so the test can see how many wakes each change sent.
    void Wake() override { ++wakes; }
    int wakes = 0;
};

// Queueing a task sends one wake. A DeviceState field sends a wake only when an assignment changes
// its value, once per changed field, and its value reads back as set. A null target stops the
// wakes.
TEST(WorkerWake, AQueuedTaskAndAChangedStateWakeTheWorker)
{
    WakeCounter counter;
    TaskQueue queue;
    queue.SetWakeTarget(&counter);
    queue.QueueTask(DeviceTask::Startup);
    EXPECT_EQ(counter.wakes, 1);

    DeviceState state;
    state.wake.SetTarget(&counter);
    state.windowVisible = false;
    EXPECT_EQ(counter.wakes, 2);
    state.windowVisible = false; // no change, no wake
    EXPECT_EQ(counter.wakes, 2);
    state.pageIdleWork = PageIdleWork::LiveColours;
    state.devicePresent = true;
    EXPECT_EQ(counter.wakes, 4);
    EXPECT_EQ(state.pageIdleWork, PageIdleWork::LiveColours);
    EXPECT_TRUE(state.devicePresent);

    state.wake.SetTarget(nullptr);
    state.windowVisible = true;
    EXPECT_EQ(counter.wakes, 4);
}

// ProgressTask wraps the action in the progress frame. The first step value is the timer period
// shown. The second is the first wait, and the third decides whether the window is disabled around
// the task and enabled again after. The final wait of 100 ms comes in both cases. Registering the
// same code again replaces the earlier wrapper, which the second case's views bear out.
TEST_F(WorkerTest, FirmwareTasksRunInsideTheProgressFrame)
{
    struct Case
    {
        const char* name;
        DeviceWorker::ProgressSteps steps;
        Lines views;
        std::vector<int> sleeps;
    };
    const Case cases[] = {
        {"update (task 19)",
         {200, 100, false},
         {"start timer 200", "stop timer", "close progress"},
         {100, 100}},
        {"recovery over HID (task 24)",
         {100, 1000, true},
         {"start timer 100", "disable window", "stop timer", "close progress", "enable window"},
         {1000, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.ClearSleeps();
        ran.clear();
        worker.RegisterFirstLevel(TestTask::UpdateFirmware,
                                  worker.ProgressTask(c.steps, [this] { ran.push_back("flash"); }));
        worker.QueueTask(TestTask::UpdateFirmware); // runs without a keyboard
        Drain();
        EXPECT_EQ(ran, Lines{"flash"});
        EXPECT_EQ(views.Take(), c.views);
        EXPECT_EQ(clock.Sleeps(), c.sleeps);
    }
}

// A thread whose tick can be held, to see the stop wait end on time.
class HeldThread final : public CThreadBasic
{
public:
    // Releases first so that a held tick can return. Otherwise Join would wait forever for a
    // thread stuck in Tick.
    ~HeldThread() override
    {
        Release();
        Stop();
        Join();
    }
    void Hold()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = true;
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = false;
        m_changed.notify_all();
    }
    // Blocks until the thread has ticked count times; the counter is read under the same mutex
    // that Tick updates it with.
    void WaitForTicks(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_ticks >= count; });
    }

protected:
    // Counts the tick and wakes any waiter before blocking on the hold. The condition variable's
    // wait lets go of the mutex, so Release and WaitForTicks can still take it.
    void Tick() override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_ticks;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_hold; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_hold = false;
    int m_ticks = 0;
};

// Start returns 1 when it launches the thread and 0 when the thread is already running. Stop
// returns true when the thread ended within its wait, and a stopped thread can be started again.
// The period is 10.
TEST(ThreadBasic, StartsOnceTicksAndStops)
{
    HeldThread thread;
    EXPECT_EQ(thread.Start(), 1);
    EXPECT_EQ(thread.Start(), 0);
    EXPECT_EQ(thread.Period(), 10);
    thread.WaitForTicks(3);
    EXPECT_TRUE(thread.Stop());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.Start(), 1); // may be started again
    EXPECT_TRUE(thread.Stop());
}

// A thread that says whether it has something to do, counting its ticks.
class IdleThread final : public CThreadBasic
{
public:
    // Stops first so the thread leaves its loop, including any sleep, before Join waits for it.
    ~IdleThread() override
    {
        Stop();
        Join();
    }
    // Atomic because the thread reads it while the test sets it.
    void SetNothingToDo(bool nothing) { m_nothingToDo = nothing; }
    int Ticks()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ticks;
    }
    void WaitForTicks(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_ticks >= count; });
    }

protected:
    void Tick() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_ticks;
        m_changed.notify_all();
    }
    // The base thread asks this before ticking; true makes it sleep until Wake or Stop.
    bool NothingToDo() override { return m_nothingToDo; }

private:
    std::atomic<bool> m_nothingToDo{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_ticks = 0;
};

// After one tick with nothing to do, 150 ms, fifteen periods of 10, pass with no further tick. A
// Wake gives exactly one more tick. Once there is work again, ticks come every period, and Stop
// ends a sleep at once.
TEST(ThreadBasic, WithNothingToDoItSleepsUntilWokenOrStopped)
{
    IdleThread thread;
    thread.SetNothingToDo(true);
    thread.Start();
    thread.WaitForTicks(1);
    // Ten periods and more without a tick.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(thread.Ticks(), 1);

    thread.Wake();
    thread.WaitForTicks(2);
    thread.SetNothingToDo(false);
    thread.Wake();
    thread.WaitForTicks(5); // ticking again every period

    thread.SetNothingToDo(true);
    EXPECT_TRUE(thread.Stop()); // a sleep ends at once
}

// Stop returns false when a held tick outlasts its wait. The thread keeps running until Release
// lets the tick return, and Join then waits for it to end.
TEST(ThreadBasic, StopGivesUpAfterItsWaitWhileATickIsBusy)
{
    HeldThread thread;
    thread.Hold();
    thread.Start();
    thread.WaitForTicks(1);
    EXPECT_FALSE(thread.Stop()); // the tick is still held after 1000 ms
    thread.Release();
    thread.Join();
    EXPECT_FALSE(thread.IsRunning());
}

} // namespace
} // namespace kx::test
