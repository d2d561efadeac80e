// The tasks of the device worker's queue: the numeric task code that is a task's identity, the
// arguments a task captures when it is queued, and the result it reports back.
#pragma once

#include <QString>
#include <functional>

namespace kx {

enum class DeviceTask : int
{
    Startup = 1,
    KeyboardArrived = 2,
    KeyboardRemoved = 3,
    FullSync = 5,
    ApplyProfile = 6,
    SendKeyAssignments = 7,
    SendMacroTable = 8,
    SendLightMode = 9,
    SendKeyColours = 10,
    FactoryReset = 12,
    SendKeyPerformance = 13,
    SendDeviceOptions = 14,
    CalibrationMode = 15,
    CheckSoftwareVersion = 16,
    CheckFirmwareVersion = 17,
    InstallSoftwareUpdate = 18,
    UpdateFirmware = 19,
    RecoverFirmwareCh375 = 20,
    // Follow-up codes some producers queue after another task; the worker has no action for them
    // and drops them: one after a full synchronisation, one after a calibration ends (queued
    // behind switching the calibration mode off).
    FullSyncFollowUp = 21,
    CalibrationEndFollowUp = 22,
    RecoverFirmwareHid = 24,
    SendLayerKeyAssignments = 25,
};

inline constexpr int TaskCode(DeviceTask task)
{
    return static_cast<int>(task);
}

// What a task acts on, captured when it is queued: a task never reads "the current layer" or
// "the page's profile" when it runs, so a later switch cannot redirect an earlier edit.
struct TaskArgs
{
    int profile = 0;
    int layer = 0;
    int keyCode = 0;
    int bank = 0;
    bool operator==(const TaskArgs&) const = default;
};

enum class TaskOutcome
{
    Done,
    Failed,  // the keyboard did not take all of it; why says what
    Dropped, // no keyboard was connected, or the worker has no action for the code
};

struct TaskResult
{
    TaskOutcome outcome = TaskOutcome::Done;
    QString why;

    static TaskResult Done() { return {}; }
    static TaskResult Failed(QString why) { return {TaskOutcome::Failed, std::move(why)}; }
    static TaskResult Dropped() { return {TaskOutcome::Dropped, {}}; }
    bool IsDone() const { return outcome == TaskOutcome::Done; }
};

// Called on the UI thread with the result of the task it was queued with.
using TaskReply = std::function<void(const TaskResult&)>;

struct Task
{
    int code = 0;
    TaskArgs args;
    TaskReply reply;

    Task() = default;
    Task(int taskCode, TaskArgs taskArgs = {}, TaskReply onResult = {})
        : code(taskCode), args(taskArgs), reply(std::move(onResult))
    {
    }
    Task(DeviceTask task, TaskArgs taskArgs = {}, TaskReply onResult = {})
        : Task(TaskCode(task), taskArgs, std::move(onResult))
    {
    }
};

} // namespace kx
