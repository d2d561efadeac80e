// What the window needs from the device worker: a queue for tasks, and start and stop.
#pragma once

#include "device/device_task.h"

namespace kx {

// The worker's task queue, as the window and the pages see it: they add a task and never wait.
class TaskSink
{
public:
    virtual ~TaskSink() = default;
    virtual void AddTask(Task task) = 0;
};

// A queue that drops every task, for a window that runs without a worker.
class NullTaskSink : public TaskSink
{
public:
    void AddTask(Task) override {}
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
    // The window's run has ended: waits for the worker to end, however long its last task
    // takes, then empties the model lists and closes the settings database. Called before
    // anything the worker uses is destroyed.
    virtual void EndDeviceSide() = 0;
};

} // namespace kx
