// Where the features' tasks go in the window program: to the worker's queue, or, while a command
// that came over the session bus runs on the UI thread, to that command, which sends them and
// waits for their results.
#pragma once

#include "device/device_task.h"

#include <functional>
#include <thread>

namespace kx {

class TaskRouter
{
public:
    explicit TaskRouter(std::function<void(Task)> toWorker) : m_toWorker(std::move(toWorker)) {}

    // Any thread. Only tasks queued on the thread that set the capture are captured: the worker's
    // own follow-up tasks always go to the worker.
    void Route(Task task)
    {
        if (m_capture && std::this_thread::get_id() == m_captureThread)
            m_capture(std::move(task));
        else
            m_toWorker(std::move(task));
    }
    void ToWorker(Task task) { m_toWorker(std::move(task)); }

    // UI thread; an empty capture ends it.
    void Capture(std::function<void(Task)> capture)
    {
        m_captureThread = std::this_thread::get_id();
        m_capture = std::move(capture);
    }

private:
    std::function<void(Task)> m_toWorker;
    std::function<void(Task)> m_capture;
    std::thread::id m_captureThread;
};

} // namespace kx
