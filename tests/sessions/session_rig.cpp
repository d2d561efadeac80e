// The whole-session test's program and its reference.
#include "sessions/session_rig.h"

#include "device/model_table.h"
#include "features/core/whole_keyboard_tasks.h"
#include "features/performance/performance_tasks.h"
#include "sim/sim_layout_file.h"

#include <QDir>
#include <QTextStream>

namespace kx {

namespace {

// Layouts are read from the shipped files once per model for the whole run.
const SimKeyLayout& KeyboardLayout(int modelId)
{
    // The cache lasts for the process. A std::map keeps references to its entries valid when later
    // models are emplaced, so returned layouts stay usable.
    static std::map<int, SimKeyLayout> layouts;
    auto it = layouts.find(modelId);
    if (it == layouts.end())
        it = layouts.emplace(modelId, LoadSimKeyLayout(QStringLiteral(KX_SOURCE_DATA_DIR), modelId)).first;
    return it->second;
}

} // namespace

// The bundle and the assigner queue their tasks into m_tasks, which Drain runs. The assigner's
// pair-key callbacks forward to bundle.
SessionRig::SessionRig(const QString& dataFolder, int modelId)
    : m_dataFolder(dataFolder), m_modelId(modelId),
      bundle(FeatureBundleContext{db, m_link, clock, dispatcher,
                                  BundleViews{m_views, m_views, m_views, m_views, m_views, m_views}, m_pictures,
                                  [this](Task task) { m_tasks.QueueTask(std::move(task)); }, &CliText,
                                  QStringLiteral(KX_SOURCE_DATA_DIR), dataFolder, {}}),
      assigner(AdvancedKeyAssignerContext{
          db, bundle.advancedKeys.Flags(), [this](Task task) { m_tasks.QueueTask(std::move(task)); },
          [this](const PairKeyPerformance& values) { bundle.SetPairKeyPerformance(values); },
          [this] { bundle.SyncPairKeyPerformance(bundle.PageProfile()); }, [] {}})
{
    DiscoveryHooks discoveryHooks;
    // When discovery settles on a model, that model's layout is loaded into the bundle.
    discoveryHooks.loadLayout = [this](const ModelRecord& model) { bundle.layouts.LoadLayout(model.modelId); };
    m_discovery.SetHooks(std::move(discoveryHooks));
    bundle.features.Install(m_worker);

    // Hot-plug news reaches discovery through the UI thread, as the udev monitor's does.
    m_transport.SetHotplugCallback([this](SimHotplugEvent event, const std::string& name) {
        const DeviceChange change =
            event == SimHotplugEvent::Arrival ? DeviceChange::Arrival : DeviceChange::RemovalComplete;
        // Discovery is posted to the dispatcher instead of being called directly, so it runs on
        // the next Flush, which happens inside Drain.
        dispatcher.Post([this, change, name] {
            m_discovery.OnDeviceChange({change, QString::fromStdString(name), name});
        });
    });
    m_discovery.BuildModelTable();
    m_keyboard = m_transport.AddKeyboard(modelId, KeyboardLayout(modelId));
    // Keyboards are kept per model, so that switching back to a model returns the same simulated
    // keyboard with whatever it holds.
    m_keyboards[modelId] = m_keyboard;
    m_tasks.QueueTask(DeviceTask::Startup);
    // Startup runs to rest before the keyboard is plugged, so the arrival reaches a program that
    // has already started.
    Drain();
    Plug();
}

SessionRig::~SessionRig()
{
    // Pending posted calls run first, while the database is still open.
    dispatcher.Flush();
    db.CloseDatabase();
}

void SessionRig::Drain(int idleTicks)
{
    // A session that never rests is a fault of its own; the bound keeps the test from hanging.
    for (int round = 0; round < 10000; ++round) {
        while (!m_tasks.IsEmpty())
            m_worker.RunTick();
        dispatcher.Flush();
        if (m_tasks.IsEmpty())
            break;
    }
    // Each extra idle tick runs even with an empty queue, and is followed by draining anything it
    // or its posted calls queued.
    for (int i = 0; i < idleTicks; ++i) {
        m_worker.RunTick();
        dispatcher.Flush();
        while (!m_tasks.IsEmpty()) {
            m_worker.RunTick();
            dispatcher.Flush();
        }
    }
}

void SessionRig::Unplug()
{
    m_transport.Unplug(m_keyboard);
    Drain();
}

void SessionRig::Plug()
{
    m_keyboard->UnplugAfterFrames(-1);
    m_transport.Plug(m_keyboard);
    Drain();
}

void SessionRig::UnplugAfterFrames(int frames)
{
    // This only arms the keyboard and runs nothing, so the count plays out during whatever traffic
    // comes next.
    m_keyboard->UnplugAfterFrames(frames);
}

bool SessionRig::Plugged() const
{
    return m_transport.IsPlugged(m_keyboard);
}

void SessionRig::SwitchOnKeyboard(int layer, int bank)
{
    // Draining lets the program's reaction to the change on the keyboard settle before the next
    // check.
    m_keyboard->SwitchLayer(layer, bank);
    Drain();
}

bool SessionRig::ShouldHold(KeyboardState& state, std::string& why)
{
    // The reference is built on first use and reused afterwards. SwitchModel and FactoryReset drop
    // it, so that the next check builds one for the current model and settings.
    if (!m_reference)
        m_reference = std::make_unique<ReferenceProgram>(*this);
    return m_reference->State(state, why);
}

int SessionRig::KeyboardBank() const
{
    // The bank is read from the firmware, not the program, so that the rig's keyboard is read at
    // the bank it is really on.
    return m_keyboard->Inspect([](const SimFirmware& firmware) { return firmware.Bank(); });
}

QString SessionRig::ModelKey() const
{
    const ModelRecord* model = FindModel(m_modelId);
    return model != nullptr ? model->modelKey : QString();
}

void SessionRig::SwitchModel(int modelId)
{
    if (modelId == m_modelId || FindModel(modelId) == nullptr)
        return;
    // The old keyboard leaves before the new one arrives, so the program sees a removal and then
    // an arrival.
    if (Plugged())
        Unplug();
    std::shared_ptr<SimKeyboard>& keyboard = m_keyboards[modelId];
    if (!keyboard)
        keyboard = m_transport.AddKeyboard(modelId, KeyboardLayout(modelId));
    m_keyboard = keyboard;
    m_modelId = modelId;
    // The reference speaks for one model's settings.
    m_reference.reset();
    Plug();
}

void SessionRig::FactoryReset()
{
    // When the store cannot be reset, nothing else happens: the reference stays and no task is
    // queued.
    if (!bundle.ResetStore())
        return;
    // The reference's settings file was made anew under it.
    m_reference.reset();
    m_tasks.QueueTask(Task(WholeKeyboardTask::FactoryReset));
    Drain();
}

ReferenceProgram::ReferenceProgram(SessionRig& rig) : m_rig(rig)
{
}

ReferenceProgram::~ReferenceProgram() = default;

bool ReferenceProgram::State(KeyboardState& state, std::string& why)
{
    // The reference keyboard, fresh from the factory for every check.
    if (!m_keyboard) {
        // On the first call this creates a keyboard of the same model and layout on the
        // reference's own transport. Later calls reset it instead, so every check applies to a
        // factory state rather than to the last apply.
        m_keyboard = m_transport.AddKeyboard(m_rig.ModelId(), KeyboardLayout(m_rig.ModelId()));
        m_transport.Plug(m_keyboard);
    } else {
        m_keyboard->ResetToFactory();
    }
    QString errors;
    QTextStream err(&errors);
    if (!m_session) {
        m_session = std::make_unique<CliSession>(m_clock, &m_transport, QStringLiteral(KX_SOURCE_DATA_DIR),
                                                 m_rig.DataFolder());
        // The session opens once, over the rig's data folder. If opening fails, the session is
        // dropped so that the next call tries again.
        if (!m_session->Open(m_rig.ModelKey(), err)) {
            err.flush();
            why = "the reference could not open the settings: " + errors.toStdString();
            m_session.reset();
            return false;
        }
    }
    // Profiles are reloaded on every call, so settings written since the last check are seen.
    if (!m_session->LoadProfiles()) {
        why = "the reference found no profiles";
        return false;
    }
    m_session->PrepareKeyboard();
    m_session->QueueTask(Task(WholeKeyboardTask::ApplyProfile, TaskArgs{.profile = m_session->Db().GetActiveProfile()}));
    m_session->QueueTask(Task(PerformanceTask::SendDeviceOptions));
    // Both tasks run in one go, and the state is read only when the run as a whole is done.
    const TaskResult applied = m_session->RunQueuedTasks();
    if (!applied.IsDone()) {
        why = "the reference keyboard did not take the profile: " + applied.why.toStdString();
        return false;
    }
    // The reference's performance comes from bank 0, while CheckInvariant reads the rig's keyboard
    // at its current bank.
    state = ReadKeyboardState(*m_keyboard, 0);
    return true;
}

bool ReferenceState(SessionRig& rig, KeyboardState& state, std::string& why)
{
    // This builds a throwaway reference, with a new keyboard and session for one read, unlike the
    // one ShouldHold keeps.
    return ReferenceProgram(rig).State(state, why);
}

} // namespace kx
