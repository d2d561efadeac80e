// The worker's tick: task dispatch, the built-in discovery and synchronisation tasks, the wait
// dialog close-down and the idle work.
#include "device/device_worker.h"

#include "device/clock.h"
#include "device/device_discovery.h"
#include "device/device_link.h"
#include "device/device_state.h"
#include "device/device_views.h"
#include "device/frame.h"
#include "device/task_queue.h"

namespace kx {

namespace {

constexpr int kPlugSettleMs = 1000; // tasks 2 and 3 let the system finish with the device
constexpr int kFactoryResetFirstWaitMs = 1000;
constexpr int kFactoryResetSecondWaitMs = 5000;
constexpr int kDialogCloseWaitMs = 100;
constexpr int kCoverWidthLimit = 1000;
constexpr int kCoverHeightLimit = 8000;

// Tasks whose handler showed the wait dialog.
bool ClosesWaitDialog(int code)
{
    switch (static_cast<DeviceTask>(code)) {
    case DeviceTask::ApplyProfile:
    case DeviceTask::SendKeyAssignments:
    case DeviceTask::SendMacroTable:
    case DeviceTask::FactoryReset:
    case DeviceTask::SendLayerKeyAssignments:
        return true;
    default:
        return false;
    }
}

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
    m_firstLevel[TaskCode(DeviceTask::Startup)] = [this] {
        if (m_startupDone) {
            return;
        }
        m_startupDone = true;
        m_discovery.RefreshDevices();
        m_discovery.UpdateDeviceViews();
        if (m_startupExtra) {
            m_startupExtra();
        }
    };
    m_firstLevel[TaskCode(DeviceTask::KeyboardArrived)] = [this] { RefreshAndUpdate(); };
    m_firstLevel[TaskCode(DeviceTask::KeyboardRemoved)] = [this] { RefreshAndUpdate(); };
    m_secondLevel[TaskCode(DeviceTask::FullSync)] = [this] { FullSync(); };
    m_secondLevel[TaskCode(DeviceTask::FactoryReset)] = [this] { FactoryReset(); };
}

DeviceWorker::~DeviceWorker()
{
    Stop();
    Join();
}

void DeviceWorker::QueueTask(int code)
{
    m_tasks.QueueTask(code);
}

void DeviceWorker::RegisterFirstLevel(int code, Operation operation)
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    m_firstLevel[code] = std::move(operation);
}

void DeviceWorker::RegisterSecondLevel(int code, Operation operation)
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    m_secondLevel[code] = std::move(operation);
}

DeviceWorker::Operation DeviceWorker::Lookup(const std::map<int, Operation>& table, int code) const
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    const auto found = table.find(code);
    return found != table.end() ? found->second : Operation();
}

void DeviceWorker::SetReadEverything(std::function<void(ReadEverythingScope)> readEverything)
{
    m_readEverything = std::move(readEverything);
}

void DeviceWorker::SetStartupExtra(Operation prepareAudioCapture)
{
    m_startupExtra = std::move(prepareAudioCapture);
}

void DeviceWorker::SetIdleMusic(Operation paintMusicKeys)
{
    m_idleMusic = std::move(paintMusicKeys);
}

void DeviceWorker::SetIdleLiveColours(Operation readLiveColours)
{
    m_idleLiveColours = std::move(readLiveColours);
}

void DeviceWorker::SetIdleLiveReportTick(Operation liveReportTick)
{
    m_idleLiveReportTick = std::move(liveReportTick);
}

void DeviceWorker::PostToViews(std::function<void(DeviceViews&)> call)
{
    DeviceViews* views = &m_views;
    m_dispatcher.Post([views, call = std::move(call)] { call(*views); });
}

void DeviceWorker::Tick()
{
    int code = 0;
    if (m_tasks.TakeFront(code)) {
        RunTask(code);
        return;
    }
    if (m_state.devicePresent) {
        IdleWork();
    }
}

void DeviceWorker::RunTask(int code)
{
    if (const Operation first = Lookup(m_firstLevel, code)) {
        first();
    }
    if (m_state.devicePresent && m_state.keyboardConnected) {
        if (const Operation second = Lookup(m_secondLevel, code)) {
            second();
        }
    }
    // The handler that queued one of these showed the wait dialog; it is closed even when the
    // keyboard went away and the task was dropped, so the user is never left waiting on it.
    if (ClosesWaitDialog(code)) {
        PostToViews([](DeviceViews& v) { v.CloseWaitDialog(); });
        m_clock.SleepMs(kDialogCloseWaitMs);
    }
}

void DeviceWorker::RefreshAndUpdate()
{
    m_clock.SleepMs(kPlugSettleMs);
    m_discovery.RefreshDevices();
    m_discovery.UpdateDeviceViews();
}

void DeviceWorker::FullSync()
{
    if (m_readEverything) {
        m_readEverything(ReadEverythingScope::Full);
    }
    // Device options are written back after reading, as task 14 does.
    if (const Operation sendOptions = Lookup(m_secondLevel, TaskCode(DeviceTask::SendDeviceOptions))) {
        sendOptions();
    }
    const int page = m_state.rememberedPage;
    PostToViews([page](DeviceViews& v) {
        v.ShowPages(page);
        v.SetStatusText(kStatusTextNoKeyboard);
    });
}

void DeviceWorker::FactoryReset()
{
    Frame frame = MakeFrame(command::kFactoryReset);
    m_link.ExchangeFrame(frame);
    m_clock.SleepMs(kFactoryResetFirstWaitMs);
    m_clock.SleepMs(kFactoryResetSecondWaitMs);
    if (m_readEverything) {
        m_readEverything(ReadEverythingScope::AfterFactoryReset);
    }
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
    const std::uint32_t lightConfig = m_state.lightModeConfig;
    if ((lightConfig & kLightConfigMusic) != 0 && m_idleMusic) {
        m_idleMusic();
    }
    if (!m_state.windowVisible) {
        return;
    }
    if (m_state.currentPage == kLightingPageIndex) {
        // The 1 ms timer resolution the live mirror asks for has no meaning here.
        if ((lightConfig & kLightConfigNoLiveMirror) != 0) {
            return;
        }
        if (!LiveColourReadAllowed(m_state.windowInFront, m_state.coverWidth, m_state.coverHeight)) {
            return;
        }
        if (!m_state.windowMinimised && m_idleLiveColours) {
            m_idleLiveColours();
        }
        return;
    }
    if (m_idleLiveReportTick) {
        m_idleLiveReportTick();
    }
}

} // namespace kx
