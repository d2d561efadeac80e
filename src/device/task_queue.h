// The device worker's FIFO of task codes: any thread appends, the worker takes from the front.
#pragma once

#include "device/device_task.h"

#include <deque>
#include <mutex>

namespace kx {

class TaskQueue
{
public:
    // The lock is held only for the append or the removal, never while a task runs.
    void QueueTask(int code)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_codes.push_back(code);
    }
    void QueueTask(DeviceTask task) { QueueTask(TaskCode(task)); }

    // Takes the front code; false when the queue is empty.
    bool TakeFront(int& code)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_codes.empty()) {
            return false;
        }
        code = m_codes.front();
        m_codes.pop_front();
        return true;
    }

    bool IsEmpty() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_codes.empty();
    }

    std::deque<int> Snapshot() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_codes;
    }

private:
    mutable std::mutex m_mutex;
    std::deque<int> m_codes;
};

} // namespace kx
