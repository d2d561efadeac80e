// The device worker: one task from the queue per tick, run through two dispatch tables, and the
// idle work of the visible page when the queue is empty.
#pragma once

#include "device/device_task.h"
#include "device/thread_basic.h"

#include <functional>
#include <map>
#include <mutex>

namespace kx {

class Clock;
class DeviceDiscovery;
class DeviceLink;
class DeviceViews;
class TaskQueue;
class UiDispatcher;
struct DeviceState;

// How much of the read-everything sequence runs: all of it after plugging in, or without the
// indicator pictures and the key preset after a factory reset.
enum class ReadEverythingScope
{
    Full,
    AfterFactoryReset,
};

class DeviceWorker final : public CThreadBasic
{
public:
    using Operation = std::function<void()>;

    DeviceWorker(TaskQueue& tasks, DeviceState& state, DeviceLink& link, DeviceDiscovery& discovery,
                 DeviceViews& views, UiDispatcher& dispatcher, Clock& clock);
    ~DeviceWorker() override;

    void QueueTask(int code);
    void QueueTask(DeviceTask task) { QueueTask(TaskCode(task)); }

    // Table 1 runs whatever the device state; table 2 only with a keyboard present and
    // connected. Each feature registers its operation when it lands; a later registration
    // replaces an earlier one. Registration is safe while the worker runs.
    void RegisterFirstLevel(int code, Operation operation);
    void RegisterSecondLevel(int code, Operation operation);
    void RegisterFirstLevel(DeviceTask task, Operation operation)
    {
        RegisterFirstLevel(TaskCode(task), operation);
    }
    void RegisterSecondLevel(DeviceTask task, Operation operation)
    {
        RegisterSecondLevel(TaskCode(task), operation);
    }

    // Work of later features.
    void SetReadEverything(std::function<void(ReadEverythingScope)> readEverything);
    void SetStartupExtra(Operation prepareAudioCapture);
    void SetIdleMusic(Operation paintMusicKeys);
    void SetIdleLiveColours(Operation readLiveColours);
    void SetIdleLiveReportTick(Operation liveReportTick);

    // The firmware tasks' frame: start timer 300 with timerMs, (disable the main window,) run
    // the operation, stop the timer, wait pauseMs, close the progress dialog, wait 100 ms,
    // (enable the main window). Register the result as a first-level operation.
    struct ProgressSteps
    {
        int timerMs = 200;
        int pauseMs = 100;
        bool disableWindow = false;
    };
    Operation ProgressTask(ProgressSteps steps, Operation operation);

    // One tick, as the thread runs it (tests call it directly).
    void RunTick() { Tick(); }

protected:
    void Tick() override;

private:
    void RunTask(int code);
    void IdleWork();
    void RefreshAndUpdate();
    void FullSync();
    void FactoryReset();
    void PostToViews(std::function<void(DeviceViews&)> call);

    TaskQueue& m_tasks;
    DeviceState& m_state;
    DeviceLink& m_link;
    DeviceDiscovery& m_discovery;
    DeviceViews& m_views;
    UiDispatcher& m_dispatcher;
    Clock& m_clock;

    Operation Lookup(const std::map<int, Operation>& table, int code) const;

    mutable std::mutex m_tableMutex; // held only to look up or register, never while running
    std::map<int, Operation> m_firstLevel;
    std::map<int, Operation> m_secondLevel;
    std::function<void(ReadEverythingScope)> m_readEverything;
    Operation m_startupExtra;
    Operation m_idleMusic;
    Operation m_idleLiveColours;
    Operation m_idleLiveReportTick;
    bool m_startupDone = false;
};

// Whether the idle live-colour read may run while another window is in front: not when that
// window covers more than 1000 pixels of the main window's width or more than 8000 of its
// height.
bool LiveColourReadAllowed(bool inFront, int coverWidth, int coverHeight);

} // namespace kx
