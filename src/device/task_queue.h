// The device worker's FIFO of tasks: any thread appends, the worker takes from the front.
#pragma once

#include "device/device_task.h"
#include "device/wake_link.h"

#include <deque>
#include <mutex>

namespace kx {

class TaskQueue
{
public:
    // The lock is held only for the append or the removal, never while a task runs. An append
    // wakes the worker when it sleeps for want of work.
    void QueueTask(Task task)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_wake.Wake();
    }
    void QueueTask(int code) { QueueTask(Task(code)); }
    template <TaskCodeEnum Code> void QueueTask(Code task) { QueueTask(Task(task)); }

    // Takes the front task; false when the queue is empty.
    bool TakeFront(Task& task)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_tasks.empty())
            return false;
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
        return true;
    }

    // Takes the front task and gives only its code (tests that look at codes).
    bool TakeFront(int& code)
    {
        Task task;
        if (!TakeFront(task))
            return false;
        code = task.code;
        return true;
    }

    bool IsEmpty() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_tasks.empty();
    }

    // The codes waiting, front first.
    std::deque<int> Snapshot() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::deque<int> codes;
        for (const Task& task : m_tasks)
            codes.push_back(task.code);
        return codes;
    }

    // Who an append wakes (the worker sets itself; null: nobody).
    void SetWakeTarget(WakeTarget* target) { m_wake.SetTarget(target); }

private:
    WakeLink m_wake;
    mutable std::mutex m_mutex;
    std::deque<Task> m_tasks;
};

} // namespace kx
