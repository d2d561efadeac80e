// The program's device side, wired together: transport (real or simulated), device link,
// settings database, discovery with hot-plug, and the device worker with every task that has
// an operation. The main window sees it as its task queue and worker control.
#pragma once

#include "app/task_sink.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace kx {

class KeyboardDlg;
class Simulator;

class DeviceRuntime final : public TaskSink, public WorkerControl
{
public:
    // simulatedModels: run against simulated keyboards of these model ids instead of hidapi.
    explicit DeviceRuntime(std::optional<std::vector<int>> simulatedModels);
    ~DeviceRuntime() override;
    DeviceRuntime(const DeviceRuntime&) = delete;
    DeviceRuntime& operator=(const DeviceRuntime&) = delete;

    // Connects the device side to the main window once it exists (before its run starts).
    void AttachWindow(KeyboardDlg& window);

    void AddTask(int code) override;
    void StartWorker(int periodMs, int firstTask) override;
    bool StopWorker(int waitMs) override;

    // The simulated keyboards, or null when real ones are used.
    Simulator* Simulation();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace kx
