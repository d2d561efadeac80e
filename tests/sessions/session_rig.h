// The whole program below its widgets against one simulated keyboard, on a manual clock: the real
// worker (ticked here), discovery and hot-plug, the settings database, and every feature's logic
// wired as the window wires it. Operations go through the same entry points the pages use.
#pragma once

#include "cli/cli_session.h"
#include "device/device_discovery.h"
#include "device/device_link.h"
#include "device/device_state.h"
#include "device/device_worker.h"
#include "device/manual_clock.h"
#include "device/task_queue.h"
#include "device/testing/silent_device_views.h"
#include "device/device_fakes.h"
#include "features/advanced/advanced_key_assigner.h"
#include "features/bundle/feature_bundle.h"
#include "keyboard/keyboard_pictures.h"
#include "sessions/keyboard_state.h"
#include "sim/sim_transport.h"
#include "store/keyboard_db.h"

#include <QString>
#include <map>
#include <memory>
#include <string>

namespace kx {

class ReferenceProgram;

class SessionRig
{
public:
    // A fresh data folder and a keyboard of the model, plugged in and read.
    SessionRig(const QString& dataFolder, int modelId);
    ~SessionRig();
    SessionRig(const SessionRig&) = delete;
    SessionRig& operator=(const SessionRig&) = delete;

    // The worker runs its queue dry, the UI thread takes what it was handed, until both rest;
    // then the worker does `idleTicks` ticks of idle work (the live-report poll).
    void Drain(int idleTicks = 2);

    // The keyboard side.
    void Unplug();
    void Plug();
    // The keyboard leaves after taking `frames` more frames of whatever runs next.
    void UnplugAfterFrames(int frames);
    bool Plugged() const;
    SimKeyboard& Keyboard() { return *m_keyboard; }
    // The keyboard's own Fn switch: its layer and performance bank.
    void SwitchOnKeyboard(int layer, int bank);
    // The bank the keyboard has active.
    int KeyboardBank() const;
    // The keyboard of another model takes this one's place: this one is unplugged, that one (fresh
    // from the factory the first time) plugged in.
    void SwitchModel(int modelId);
    // The settings page's factory reset: the model's settings made anew, the layout loaded again,
    // the keyboard told to reset and read back.
    void FactoryReset();

    int ModelId() const { return m_modelId; }
    QString ModelKey() const;
    const QString& DataFolder() const { return m_dataFolder; }
    int ActiveProfile() { return db.GetActiveProfile(); }
    int PageProfile() const { return keyProfiles.state.pageProfile.load(); }

    ManualClock clock;
    test::QueuedDispatcher dispatcher;
    KeyboardDB db;

private:
    QString m_dataFolder;
    int m_modelId;
    SimTransport m_transport{clock, SimTiming{.reportIntervalMs = 0}};
    std::shared_ptr<SimKeyboard> m_keyboard;
    std::map<int, std::shared_ptr<SimKeyboard>> m_keyboards; // by model, once plugged
    SilentDeviceViews m_deviceViews;
    test::FakeDeviceTypeStore m_deviceType;
    DeviceState m_state;
    TaskQueue m_tasks;
    DeviceLink m_link{m_transport, clock};
    DeviceDiscovery m_discovery{m_link, m_deviceType, m_deviceViews, dispatcher, m_tasks, m_state};
    DeviceWorker m_worker{m_tasks, m_state, m_link, m_discovery, m_deviceViews, dispatcher, clock};
    NoViews m_views;
    KeyboardPictures m_pictures;

public:
    // The program's features, put together as the window and the tool put them.
    FeatureBundle bundle;
    KeyboardModel& keyPicture = m_pictures.keys;
    KeyboardModel& performancePicture = m_pictures.performance;
    KeyProfileCore& keyProfiles = bundle.keyProfiles;
    PerformanceLogic& performance = bundle.performance;
    MacrosLogic& macros = bundle.macros;
    // As the advanced-key page's.
    AdvancedKeyAssigner assigner;

    void QueueTask(Task task) { m_tasks.QueueTask(std::move(task)); }
    // What the keyboard must hold now (see ReferenceProgram).
    bool ShouldHold(KeyboardState& state, std::string& why);
    DeviceState& State() { return m_state; }

private:
    std::unique_ptr<ReferenceProgram> m_reference;
};

// What the reference program (the command-line tool's session: a composition of its own) puts on
// a keyboard fresh from the factory by applying the rig's active profile and its device options:
// the state the rig's keyboard must hold, its performance entries those of bank 0. False with why
// when it could not be made.
bool ReferenceState(SessionRig& rig, KeyboardState& state, std::string& why);

// The reference program kept between checks: one command-line session over the rig's settings
// file, given a keyboard fresh from the factory for every check.
class ReferenceProgram
{
public:
    explicit ReferenceProgram(SessionRig& rig);
    ~ReferenceProgram();
    bool State(KeyboardState& state, std::string& why);

private:
    SessionRig& m_rig;
    ManualClock m_clock;
    SimTransport m_transport{m_clock, SimTiming{.reportIntervalMs = 0}};
    std::shared_ptr<SimKeyboard> m_keyboard;
    std::unique_ptr<CliSession> m_session;
};

} // namespace kx
