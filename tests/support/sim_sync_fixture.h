// The real device worker over a simulated keyboard, with a model database in a temporary folder:
// the set-up of the tests that take a feature's tables to the keyboard and back. The keyboard's
// arrivals and removals reach discovery as the system's notices would. A test adds its features
// to its own FeatureSet and installs it on m_worker. Header only; the test links kx_sim and
// kx_store and kx_feature_core.
#pragma once

#include "device/device_discovery.h"
#include "device/device_fakes.h"
#include "device/device_link.h"
#include "device/device_state.h"
#include "device/device_worker.h"
#include "device/manual_clock.h"
#include "device/task_queue.h"
#include "features/core/feature_set.h"
#include "features/core/sync_views.h"
#include "protocol/key_position_map.h"
#include "sim/sim_transport.h"
#include "store/keyboard_db.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kx::test {

// For tests that do not look at the connection pictures.
class NoSyncViews final : public SyncViews
{
public:
    void ShowReadProgress(ReadProgress) override {}
    void ShowPagesAfterSync() override {}
};

class SimSyncFixture : public ::testing::Test
{
protected:
    SimSyncFixture()
    {
        m_sim.SetHotplugCallback([this](SimHotplugEvent event, const std::string& name) {
            const DeviceChange change =
                event == SimHotplugEvent::Arrival ? DeviceChange::Arrival : DeviceChange::RemovalComplete;
            m_discovery.OnDeviceChange({change, QString::fromStdString(name), name});
        });
        m_discovery.BuildModelTable();
    }

    // The worker runs every queued task, then the UI thread catches up.
    void Drain()
    {
        while (!m_tasks.IsEmpty())
            m_worker.RunTick();
        m_dispatcher.Flush();
    }
    // The store with the default rows of the global profile and of profile, and a keyboard of
    // model added, not yet plugged in. Call it with ASSERT_NO_FATAL_FAILURE.
    void OpenStoreAndAddKeyboard(int model, int profile)
    {
        ASSERT_TRUE(m_db.OpenModelDatabase(m_folder.Path(), QStringLiteral("VX20 Ultra")));
        m_db.InsertDefaultConfig(0);
        m_db.InsertDefaultConfig(profile);
        m_keyboard = m_sim.AddKeyboard(model);
        ASSERT_TRUE(m_keyboard);
    }
    // Where each key sits, learnt as reading the key tables learns it, but straight from the
    // keyboard's factory key table.
    void LearnPositions(KeyPositionMap& positions) const
    {
        const std::vector<std::uint8_t> factory =
            m_keyboard->Inspect([](const SimFirmware& f) { return f.DefaultKeyTable(); });
        positions.Build(factory.data(), 512);
    }
    // The features on the worker, the code of every task that failed kept in m_failures.
    void InstallFeatures(FeatureSet& features)
    {
        features.SetFailureHandler([this](int code, const TaskResult&) { m_failures.push_back(code); });
        features.Install(m_worker);
    }
    // The worker's start-up task, with no keyboard plugged in yet.
    void StartWorker()
    {
        m_worker.QueueTask(DeviceTask::Startup);
        Drain();
    }
    void PlugIn()
    {
        m_sim.Plug(m_keyboard);
        Drain();
    }

    test::TempFolder m_folder;
    ManualClock m_clock;
    SimTransport m_sim{m_clock};
    std::shared_ptr<SimKeyboard> m_keyboard;
    DeviceLink m_link{m_sim, m_clock};
    test::RecordingViews m_deviceViews;
    test::QueuedDispatcher m_dispatcher;
    test::FakeDeviceTypeStore m_deviceType;
    TaskQueue m_tasks;
    DeviceState m_deviceState;
    DeviceDiscovery m_discovery{m_link, m_deviceType, m_deviceViews, m_dispatcher, m_tasks, m_deviceState};
    DeviceWorker m_worker{m_tasks, m_deviceState, m_link, m_discovery, m_deviceViews, m_dispatcher, m_clock};
    KeyboardDB m_db;
    std::vector<int> m_failures;
};

} // namespace kx::test
