// What the window needs from the device worker: a queue for task codes, and start and stop.
#pragma once

namespace kx {

// Device task codes the shell queues itself.
namespace shell_task {
inline constexpr int kFirstScan = 1;
inline constexpr int kDeviceOptions = 14;
inline constexpr int kCalibrationMode = 15;
inline constexpr int kCheckSoftwareUpdate = 16;
inline constexpr int kCheckFirmwareUpdate = 17;
inline constexpr int kCalibrationEnd = 22;
} // namespace shell_task

// The worker's task queue, as the pages see it: they add a code and never wait.
class TaskSink
{
public:
    virtual ~TaskSink() = default;
    virtual void AddTask(int code) = 0;
};

// A queue that drops every task, for a window that runs without a worker.
class NullTaskSink : public TaskSink
{
public:
    void AddTask(int) override {}
};

// Start and stop of the worker thread, owned by whoever wires the worker in.
class WorkerControl
{
public:
    virtual ~WorkerControl() = default;
    // Starts ticking every periodMs with the first task queued.
    virtual void StartWorker(int periodMs, int firstTask) = 0;
    // Asks the worker to end and waits at most waitMs; false when it did not end in time.
    virtual bool StopWorker(int waitMs) = 0;
};

} // namespace kx
