// The worker's tick: task dispatch, the built-in discovery and synchronisation tasks, the wait
// dialog close-down and the idle work.
#include "device/device_worker.h"

#include "device/clock.h"
#include "device/device_discovery.h"
#include "device/device_link.h"
#include "device/device_state.h"
#include "device/device_views.h"
#include "device/hid_transport.h"
#include "device/task_queue.h"

#include <algorithm>

namespace kx {

namespace {

// Keyboard arrival and removal (tasks 2, 3) wait this long so the system is done with the device.
constexpr int kPlugSettleMs = 1000;
constexpr int kDialogCloseWaitMs = 100;
constexpr int kCoverWidthLimit = 1000;
constexpr int kCoverHeightLimit = 8000;

} // namespace

bool LiveColourReadAllowed(bool inFront, int coverWidth, int coverHeight)
{
    return inFront || (coverWidth <= kCoverWidthLimit && coverHeight <= kCoverHeightLimit);
}

DeviceWorker::DeviceWorker(TaskQueue& tasks, DeviceState& state, DeviceLink& link, DeviceDiscovery& discovery,
                           DeviceViews& views, UiDispatcher& dispatcher, Clock& clock)
    : m_tasks(tasks), m_state(state), m_link(link), m_discovery(discovery), m_views(views),
      m_dispatcher(dispatcher), m_clock(clock)
{
    m_firstLevel[TaskCode(DeviceTask::Startup)] = Always([this] {
        if (m_startupDone)
            return;
        m_startupDone = true;
        m_discovery.RefreshDevices();
        m_discovery.UpdateDeviceViews();
        if (m_startupExtra)
            m_startupExtra();
    });
    m_firstLevel[TaskCode(DeviceTask::KeyboardArrived)] = Always([this] { RefreshAndUpdate(); });
    m_firstLevel[TaskCode(DeviceTask::KeyboardRemoved)] = Always([this] { RefreshAndUpdate(); });
    m_tasks.SetWakeTarget(this);
    m_state.wake.SetTarget(this);
}

DeviceWorker::~DeviceWorker()
{
    m_tasks.SetWakeTarget(nullptr);
    m_state.wake.SetTarget(nullptr);
    Stop();
    Join();
}

void DeviceWorker::QueueTask(Task task)
{
    m_tasks.QueueTask(std::move(task));
}

void DeviceWorker::RegisterFirstLevel(int code, TaskOperation operation)
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    m_firstLevel[code] = std::move(operation);
}

void DeviceWorker::RegisterSecondLevel(int code, TaskOperation operation)
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    m_secondLevel[code] = std::move(operation);
}

void DeviceWorker::SetClosesWaitDialog(int code)
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    m_closesWaitDialog.insert(code);
}

bool DeviceWorker::ClosesWaitDialog(int code) const
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    return m_closesWaitDialog.count(code) != 0;
}

DeviceWorker::TaskOperation DeviceWorker::Lookup(const std::map<int, TaskOperation>& table, int code) const
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    const auto found = table.find(code);
    return found != table.end() ? found->second : TaskOperation();
}

void DeviceWorker::SetStartupExtra(Operation prepareAudioCapture)
{
    m_startupExtra = std::move(prepareAudioCapture);
}

void DeviceWorker::SetIdleAlways(Operation work)
{
    m_idleAlways = std::move(work);
}

void DeviceWorker::SetIdleLiveColours(Operation readLiveColours)
{
    m_idleLiveColours = std::move(readLiveColours);
}

void DeviceWorker::SetIdleLiveReportTick(Operation liveReportTick, std::function<bool()> reportsQuiet)
{
    m_reportsQuiet = std::move(reportsQuiet);
    m_idleLiveReportTick = std::move(liveReportTick);
}

void DeviceWorker::AddIdleWhile(Operation work, std::function<bool()> wanted)
{
    m_idleWhile.push_back({std::move(work), std::move(wanted)});
}

bool DeviceWorker::IdleWanted() const
{
    return std::any_of(m_idleWhile.begin(), m_idleWhile.end(), [](const IdleWhileEntry& idle) { return idle.wanted(); });
}

void DeviceWorker::PostToViews(std::function<void(DeviceViews&)> call)
{
    DeviceViews* views = &m_views;
    m_dispatcher.Post([views, call = std::move(call)] { call(*views); });
}

void DeviceWorker::Tick()
{
    Task task;
    if (m_tasks.TakeFront(task)) {
        RunTask(task);
        return;
    }
    if (m_state.devicePresent)
        IdleWork();
}

bool DeviceWorker::NothingToDo()
{
    if (!m_tasks.IsEmpty())
        return false;
    // A queued task and every change of the state (a keyboard found, the window shown again,
    // another page) wake the worker, so this is asked again then.
    return !m_state.devicePresent || (!m_idleAlways && !IdleWanted() && PageIdleWorkNow() == nullptr);
}

int DeviceWorker::IdleInputFd()
{
    // Only when the live-report poll is all the idle work there is, and it waits for the keyboard.
    if (!m_tasks.IsEmpty() || m_idleAlways || IdleWanted())
        return -1;
    if (PageIdleWorkNow() != &m_idleLiveReportTick || !m_reportsQuiet || !m_reportsQuiet())
        return -1;
    HidHandle* handle = m_link.IsOpen() ? m_link.CurrentHandle() : nullptr;
    return handle != nullptr ? handle->InputSignalFd() : -1;
}

void DeviceWorker::InputArrived()
{
    // Quiet again before the next tick reads the report, so one that comes after wakes it anew.
    if (HidHandle* handle = m_link.IsOpen() ? m_link.CurrentHandle() : nullptr)
        handle->DrainInputSignal();
}

void DeviceWorker::RunTask(Task& task)
{
    // A task's result is the worse of its two levels: a second-level task that finds no
    // keyboard is dropped even when a first-level action ran.
    TaskResult result = TaskResult::Dropped();
    if (const TaskOperation first = Lookup(m_firstLevel, task.code))
        result = first(task.args);
    if (const TaskOperation second = Lookup(m_secondLevel, task.code)) {
        if (m_state.devicePresent && m_state.keyboardConnected)
            result = second(task.args);
        else
            result = TaskResult::Dropped();
    }
    // The handler that queued one of these showed the wait dialog; it is closed even when the
    // keyboard went away and the task was dropped, so the user is never left waiting on it.
    if (ClosesWaitDialog(task.code)) {
        PostToViews([](DeviceViews& v) { v.CloseWaitDialog(); });
        m_clock.SleepMs(kDialogCloseWaitMs);
    }
    if (task.reply)
        m_dispatcher.Post([reply = std::move(task.reply), result = std::move(result)] { reply(result); });
}

void DeviceWorker::RefreshAndUpdate()
{
    m_clock.SleepMs(kPlugSettleMs);
    m_discovery.RefreshDevices();
    m_discovery.UpdateDeviceViews();
}

DeviceWorker::Operation DeviceWorker::ProgressTask(ProgressSteps steps, Operation operation)
{
    return [this, steps, operation = std::move(operation)] {
        PostToViews([steps](DeviceViews& v) {
            v.StartProgressTimer(steps.timerMs);
            if (steps.disableWindow) {
                v.EnableMainWindow(false);
            }
        });
        if (operation) {
            operation();
        }
        PostToViews([](DeviceViews& v) { v.StopProgressTimer(); });
        m_clock.SleepMs(steps.pauseMs);
        PostToViews([](DeviceViews& v) { v.CloseProgressDialog(); });
        m_clock.SleepMs(kDialogCloseWaitMs);
        if (steps.disableWindow) {
            PostToViews([](DeviceViews& v) { v.EnableMainWindow(true); });
        }
    };
}

void DeviceWorker::IdleWork()
{
    if (m_idleAlways)
        m_idleAlways();
    for (const IdleWhileEntry& idle : m_idleWhile) {
        if (idle.wanted())
            idle.work();
    }
    if (const Operation* work = PageIdleWorkNow())
        (*work)();
}

const DeviceWorker::Operation* DeviceWorker::PageIdleWorkNow() const
{
    if (!m_state.windowVisible)
        return nullptr;
    if (m_state.pageIdleWork == PageIdleWork::LiveColours) {
        // The 1 ms timer resolution the live mirror asks for has no meaning here; whether the
        // light mode wants the mirror at all is the lighting feature's own test.
        if (!LiveColourReadAllowed(m_state.windowInFront, m_state.coverWidth, m_state.coverHeight))
            return nullptr;
        if (m_state.windowMinimised || !m_idleLiveColours)
            return nullptr;
        return &m_idleLiveColours;
    }
    return m_idleLiveReportTick ? &m_idleLiveReportTick : nullptr;
}

} // namespace kx
