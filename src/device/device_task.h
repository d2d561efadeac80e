// The tasks of the device worker's queue: the numeric task code that is a task's identity, the
// arguments a task captures when it is queued, and the result it reports back.
#pragma once

#include <QString>
#include <functional>

namespace kx {

// The device layer's own tasks: start-up, a keyboard coming and going, and reading the whole
// keyboard once it is there (what reading means is registered by the features). Every other task
// code belongs to the feature that handles it and is a scoped enum of its own, marked with
// kIsTaskCode; the worker knows those codes only as registered.
enum class DeviceTask : int
{
    Startup = 1,
    KeyboardArrived = 2,
    KeyboardRemoved = 3,
    FullSync = 5,
};

template <class Code> inline constexpr bool kIsTaskCode = false;
template <> inline constexpr bool kIsTaskCode<DeviceTask> = true;

template <class Code>
concept TaskCodeEnum = kIsTaskCode<Code>;

template <TaskCodeEnum Code> constexpr int TaskCode(Code task)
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
    template <TaskCodeEnum Code>
    Task(Code task, TaskArgs taskArgs = {}, TaskReply onResult = {})
        : Task(TaskCode(task), taskArgs, std::move(onResult))
    {
    }
};

} // namespace kx
