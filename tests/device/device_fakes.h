// Recording fakes of the window side: views, a queued UI dispatcher and the "DeviceType" store.
#pragma once

#include "device/device_type_store.h"
#include "device/device_views.h"

#include <QString>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kx::test {

// Keeps posted calls until Flush, like a UI thread that has not run yet.
class QueuedDispatcher final : public UiDispatcher
{
public:
    // Nothing runs until Flush, so a test can check the views before and after the UI work.
    void Post(std::function<void()> call) override { m_calls.push_back(std::move(call)); }
    void Flush()
    {
        // Emptiness is checked again after each call, so calls that a running call posts also run
        // in the same Flush.
        while (!m_calls.empty()) {
            // The call is popped before it runs, so a nested Post queues behind it instead of
            // disturbing it.
            auto call = std::move(m_calls.front());
            m_calls.pop_front();
            call();
        }
    }
    std::size_t Pending() const { return m_calls.size(); }

private:
    std::deque<std::function<void()>> m_calls;
};

// The same for a worker that runs on its own thread: posts come from there, Flush runs on the
// test's thread.
class ThreadSafeDispatcher final : public UiDispatcher
{
public:
    void Post(std::function<void()> call) override
    {
        // The lock is needed because the worker thread posts while the test thread may be
        // flushing.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    void Flush()
    {
        for (;;) {
            std::function<void()> call;
            {
                // The lock is held only while taking a call and released before running it, so a
                // call can Post again without deadlocking the non-recursive mutex.
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_calls.empty()) {
                    return;
                }
                call = std::move(m_calls.front());
                m_calls.pop_front();
            }
            call();
        }
    }

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_calls;
};

// Records every view change as one line of text.
class RecordingViews final : public DeviceViews
{
public:
    // The ids are ignored; only the count and the selection are recorded, e.g. "selector 3 1".
    void FillModelSelector(const std::vector<QString>& names, const std::vector<int>&,
                           int selectedIndex) override
    {
        Add("selector " + std::to_string(names.size()) + " " + std::to_string(selectedIndex));
    }
    void SelectModel(int modelId) override { Add("select " + std::to_string(modelId)); }
    void SetKeyboardName(const QString& name) override { Add("name " + name.toStdString()); }
    void SetModelName(const QString& name) override { Add("model " + name.toStdString()); }
    void SetStatusText(int textId) override { Add("status " + std::to_string(textId)); }
    void ShowHomeView() override { Add("home"); }
    void CloseToolWindows() override { Add("close tools"); }
    void CloseWaitDialog() override { Add("close wait"); }
    void CloseProgressDialog() override { Add("close progress"); }
    void StartProgressTimer(int intervalMs) override { Add("start timer " + std::to_string(intervalMs)); }
    void StopProgressTimer() override { Add("stop timer"); }
    void EnableMainWindow(bool enabled) override { Add(enabled ? "enable window" : "disable window"); }
    void ShowAccessDenied() override { Add("access denied"); }
    void OnBootloaderFound(int kind, int which) override
    {
        Add("bootloader " + std::to_string(kind) + " " + std::to_string(which));
    }

    // Swapping clears the record, so the next check sees only calls made after this one.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
    std::vector<std::string> calls;

private:
    void Add(std::string call) { calls.push_back(std::move(call)); }
};

class FakeDeviceTypeStore final : public DeviceTypeStore
{
public:
    // Returns whatever the test set or the last write stored; it starts at 0.
    int ReadDeviceType() override { return value; }
    void WriteDeviceType(int modelId) override
    {
        value = modelId;
        // Every write is appended in order, repeats included, so a test can count them.
        writes.push_back(modelId);
    }
    int value = 0;
    std::vector<int> writes;
};

} // namespace kx::test
