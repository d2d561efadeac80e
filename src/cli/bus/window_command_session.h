// The window program's features lent to a command of the command-line tool that reached it over
// the session bus: the same logic the pages use, so the window shows the change at once. The
// command runs on the UI thread; the tasks it queues go to the worker, and the session waits for
// their results with the window painting (user input held back until they are in).
#pragma once

#include "cli/command_session.h"

#include <deque>

namespace kx {

class DeviceState;
class FeatureBundle;
class TaskRouter;

class WindowCommandSession final : public CommandSession
{
public:
    // resultWaitMs: how long the tasks of one command may take before it fails.
    WindowCommandSession(FeatureBundle& bundle, DeviceState& state, TaskRouter& router, int resultWaitMs = 60000);
    ~WindowCommandSession() override;

    // The features' tasks are taken by this session from now until EndCommand, which also lets
    // the pages show the change.
    void BeginCommand();
    void EndCommand();

    bool HasKeyboard() const override;
    const ModelRecord& Model() const override;
    KeyboardDB& Db() override;
    KeyProfileCore& Keys() override;
    PerformanceLogic& Performance() override;
    MacrosLogic& Macros() override;
    bool LoadProfiles() override;
    TaskResult PrepareKeyboard() override;
    TaskResult ReadEverything() override;
    TaskResult RunQueuedTasks() override;
    void QueueTask(Task task) override { m_queued.push_back(std::move(task)); }

private:
    FeatureBundle& m_bundle;
    DeviceState& m_state;
    TaskRouter& m_router;
    int m_resultWaitMs;
    mutable ModelRecord m_model;
    std::deque<Task> m_queued;
};

} // namespace kx
