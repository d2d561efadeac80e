// The device worker: one task from the queue per tick, run through two dispatch tables, and the
// idle work of the visible page when the queue is empty. With neither it sleeps until a task
// is queued or the device state changes.
#pragma once

#include "device/device_task.h"
#include "device/thread_basic.h"

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <type_traits>
#include <vector>

namespace kx {

class Clock;
class DeviceDiscovery;
class DeviceLink;
class DeviceViews;
class TaskQueue;
class UiDispatcher;
struct DeviceState;

class DeviceWorker final : public CThreadBasic
{
public:
    using Operation = std::function<void()>;
    // A feature's operation: what it acts on comes with the task; it says how it went.
    using TaskOperation = std::function<TaskResult(const TaskArgs& args)>;

    DeviceWorker(TaskQueue& tasks, DeviceState& state, DeviceLink& link, DeviceDiscovery& discovery,
                 DeviceViews& views, UiDispatcher& dispatcher, Clock& clock);
    ~DeviceWorker() override;

    void QueueTask(Task task);
    void QueueTask(int code) { QueueTask(Task(code)); }
    template <TaskCodeEnum Code> void QueueTask(Code task) { QueueTask(Task(task)); }

    // Table 1 runs whatever the device state; table 2 only with a keyboard present and
    // connected. Features register their operations; a later registration replaces an earlier
    // one. Registration is safe while the worker runs.
    void RegisterFirstLevel(int code, TaskOperation operation);
    void RegisterSecondLevel(int code, TaskOperation operation);
    void RegisterFirstLevel(int code, Operation operation) { RegisterFirstLevel(code, Always(operation)); }
    void RegisterSecondLevel(int code, Operation operation) { RegisterSecondLevel(code, Always(operation)); }
    template <TaskCodeEnum Code, typename Fn> void RegisterFirstLevel(Code task, Fn&& operation)
    {
        RegisterFirstLevel(TaskCode(task), ToOperation(std::forward<Fn>(operation)));
    }
    template <TaskCodeEnum Code, typename Fn> void RegisterSecondLevel(Code task, Fn&& operation)
    {
        RegisterSecondLevel(TaskCode(task), ToOperation(std::forward<Fn>(operation)));
    }
    // After this task the wait dialog its producer showed is closed, whatever became of it.
    void SetClosesWaitDialog(int code);

    // Work of later features.
    void SetStartupExtra(Operation prepareAudioCapture);
    // Idle work that runs whenever a keyboard is there, even hidden in the tray.
    void SetIdleAlways(Operation work);
    void SetIdleLiveColours(Operation readLiveColours);
    // reportsQuiet: true while the tick has nothing to do until the keyboard sends a report; the
    // worker then sleeps on the keyboard's input instead of ticking (none: it always ticks).
    void SetIdleLiveReportTick(Operation liveReportTick, std::function<bool()> reportsQuiet = {});
    // Idle work that runs while a keyboard is there and wanted() says so (asked on the worker),
    // on any page and even hidden in the tray. Whoever makes wanted() true calls
    // DeviceState::WakeWorker; while nothing wants it the worker rests.
    void AddIdleWhile(Operation work, std::function<bool()> wanted);

    // The firmware tasks' frame: start the progress timer (300) with timerMs, (disable the main
    // window,) run the operation, stop the timer, wait pauseMs, close the progress dialog, wait 100
    // ms, (enable the main window). Register the result as a first-level operation.
    struct ProgressSteps
    {
        int timerMs = 200;
        int pauseMs = 100;
        bool disableWindow = false;
    };
    Operation ProgressTask(ProgressSteps steps, Operation operation);

    // One tick, as the thread runs it (tests call it directly).
    void RunTick() { Tick(); }
    // No task waits and no idle work applies: the thread sleeps until a task is queued or the
    // device state changes (tests ask it directly).
    bool NothingToDo() override;
    int IdleInputFd() override;
    void InputArrived() override;

protected:
    void Tick() override;

private:
    static TaskOperation Always(Operation operation)
    {
        return [operation = std::move(operation)](const TaskArgs&) {
            if (operation)
                operation();
            return TaskResult::Done();
        };
    }
    template <typename Fn> static TaskOperation ToOperation(Fn&& operation)
    {
        if constexpr (std::is_invocable_r_v<TaskResult, Fn, const TaskArgs&>)
            return TaskOperation(std::forward<Fn>(operation));
        else
            return Always(Operation(std::forward<Fn>(operation)));
    }

    void RunTask(Task& task);
    void IdleWork();
    // The idle work of the page on show as the state asks for it now (besides the work that
    // always runs); null when none.
    // Some idle work added with AddIdleWhile is wanted now.
    bool IdleWanted() const;
    const Operation* PageIdleWorkNow() const;
    void RefreshAndUpdate();
    void PostToViews(std::function<void(DeviceViews&)> call);

    TaskQueue& m_tasks;
    DeviceState& m_state;
    DeviceLink& m_link;
    DeviceDiscovery& m_discovery;
    DeviceViews& m_views;
    UiDispatcher& m_dispatcher;
    Clock& m_clock;

    TaskOperation Lookup(const std::map<int, TaskOperation>& table, int code) const;
    bool ClosesWaitDialog(int code) const;

    mutable std::mutex m_tableMutex; // held only to look up or register, never while running
    std::map<int, TaskOperation> m_firstLevel;
    std::map<int, TaskOperation> m_secondLevel;
    std::set<int> m_closesWaitDialog;
    Operation m_startupExtra;
    Operation m_idleAlways;
    Operation m_idleLiveColours;
    Operation m_idleLiveReportTick;
    std::function<bool()> m_reportsQuiet;
    struct IdleWhileEntry
    {
        Operation work;
        std::function<bool()> wanted;
    };
    std::vector<IdleWhileEntry> m_idleWhile;
    bool m_startupDone = false;
};

// Whether the idle live-colour read may run while another window is in front: not when that
// window covers more than 1000 pixels of the main window's width or more than 8000 of its
// height.
bool LiveColourReadAllowed(bool inFront, int coverWidth, int coverHeight);

} // namespace kx
