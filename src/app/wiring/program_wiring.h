// The program's device side wired to the main window: the transport (hidapi, or simulated
// keyboards), the device runtime with its worker, the settings database, the layout loader and
// the key-assignment and profile logic. The window sees it as its task queue and worker control.
#pragma once

#include "app/task_sink.h"
#include "device/tracing_transport.h"
#include "features/core/feature_set.h"

#include <QDBusConnection>

#include <memory>
#include <optional>
#include <vector>

namespace kx {

class KeyboardDB;
class KeyboardDlg;
class Simulator;
struct StoreFailure;
class SimulatorMenu;

class ProgramWiring final : public TaskSink, public WorkerControl
{
public:
    // simulatedModels: run against simulated keyboards of these model ids instead of hidapi.
    explicit ProgramWiring(std::optional<std::vector<int>> simulatedModels);
    ~ProgramWiring() override;
    ProgramWiring(const ProgramWiring&) = delete;
    ProgramWiring& operator=(const ProgramWiring&) = delete;

    // Every report sent to and read from a keyboard goes to the sink as one line (--trace). Called
    // before AttachWindow; the sink is called on the device worker.
    void TraceReports(TraceSink sink) { m_trace = std::move(sink); }

    // Connects everything to the main window once it exists, before its run. Tasks queued and
    // a worker start asked for before this are kept and carried out here.
    void AttachWindow(KeyboardDlg& window);

    void AddTask(Task task) override;
    void StartWorker(int periodMs, int firstTask) override;
    bool StopWorker(int waitMs) override;
    void EndDeviceSide() override;

    // The simulated keyboards; null when real keyboards are used.
    Simulator* Simulation();

    // Offers the program on a bus (after AttachWindow; AttachWindow offers it on the session bus):
    // false with why when the bus is not there or the name is taken.
    bool ServeOnBus(QDBusConnection bus, QString* why = nullptr);

    // What each feature registered with the worker (empty before AttachWindow).
    FeatureSet::Registrations Registered() const;
    // The settings database of the window program (after AttachWindow), for tests and benchmarks
    // that look at what it holds.
    KeyboardDB& Store();

    // Puts a model's layout into the keyboard pictures now, as plugging in that model does
    // (UI thread; used for pictures of every model).
    void ShowModelLayout(int modelId);

private:
    struct Parts;
    static void OfferFreshSettings(Parts& parts, const StoreFailure& failure);
    static void ProbeBootloaders(Parts& parts);
    // Runs the lighting SDK server as the user's settings say now; why it cannot listen, or empty.
    static QString ApplyLightingSdkSettings(Parts& parts);
    static void StartFollowingApplications(Parts& parts);
    // Declared first so the simulated keyboards outlive everything that talks to them.
    std::unique_ptr<Simulator> m_simulator;
    std::unique_ptr<Parts> m_parts;
    std::vector<Task> m_earlyTasks;
    TraceSink m_trace;
    bool m_startRequested = false;
};

} // namespace kx
