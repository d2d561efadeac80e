// A keyboard pulled out at every frame of reading it and of applying a profile: for each frame of
// the operation the keyboard leaves just before taking that frame, and the program must not
// crash, must leave a sound settings file, must show the home view, and after the keyboard comes
// back the keyboard and the store must agree again.
#include "device/device_discovery.h"
#include "device/device_fakes.h"
#include "device/device_link.h"
#include "device/device_state.h"
#include "device/device_worker.h"
#include "device/manual_clock.h"
#include "device/task_queue.h"
#include "features/core/feature_set.h"
#include "features/core/sync_views.h"
#include "features/keys/custom_key_editor.h"
#include "features/keys/key_action_codec.h"
#include "features/keys/key_page_state.h"
#include "features/keys/key_presets.h"
#include "features/keys/key_table_device.h"
#include "features/profiles/key_profile_core.h"
#include "keyboard/keyboard_model.h"
#include "keys/key_page_fakes.h"
#include "profile_fakes.h"
#include "sim/sim_layout_file.h"
#include "sim/sim_transport.h"
#include "store/keyboard_db.h"
#include "store/sqlite_db.h"
#include "store/sqlite_statement.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace kx {
namespace {

constexpr int kModel = 101;
constexpr int kKeyE = 0x08, kKeyF = 0x09, kKeyCaps = 0x39, kLeftCtrl = 0xE0;
constexpr int kOtherProfile = 2;
using Entry = std::vector<std::uint8_t>;

class QuietSyncViews final : public SyncViews
{
public:
    void ShowReadProgress(ReadProgress) override {}
    void ShowPagesAfterSync() override {}
};

// One program and one simulated keyboard on a manual clock, wired as the window wires them: the
// real worker, discovery and the key and profile features. Hot-plug news reaches the discovery
// through the UI dispatcher, as it does when the keyboard leaves in the middle of the worker's
// frames, so the worker finishes what it is doing before it hears of the removal.
class Rig
{
public:
    Rig()
    {
        m_sim.SetHotplugCallback([this](SimHotplugEvent event, const std::string& name) {
            const DeviceChange change =
                event == SimHotplugEvent::Arrival ? DeviceChange::Arrival : DeviceChange::RemovalComplete;
            dispatcher.Post([this, change, name] {
                discovery.OnDeviceChange({change, QString::fromStdString(name), name});
            });
        });
        discovery.BuildModelTable();
        for (const KeyItem& item : m_items)
            m_picture.AddKeyItem(item);
        m_core.editor.SetPictures(&m_picture, {});
        for (std::unique_ptr<Feature>& feature : m_core.MakeFeatures())
            m_features.Add(std::move(feature));
        m_features.Install(worker);
    }

    // A store and a keyboard that hold the same remapped profile 1: Colemak with Caps Lock as
    // a Ctrl key, the keyboard read and written once.
    void Start()
    {
        ASSERT_TRUE(db.OpenModelDatabase(m_folder.Path(), QStringLiteral("VX20 Ultra")));
        keyboard = m_sim.AddKeyboard(kModel, LoadSimKeyLayout(QStringLiteral(KX_SOURCE_DATA_DIR), kModel));
        ASSERT_TRUE(keyboard);
        tasks.QueueTask(DeviceTask::Startup);
        Drain();
        PlugIn();
        ASSERT_EQ(state.pageProfile, 1);
        editor.ChoosePreset(key_preset::kColemak);
        ASSERT_TRUE(editor.AssignFromChooser(kKeyCaps, ComposeKeyChoice(kLeftCtrl, 0)));
        Drain();
        ASSERT_EQ(LiveEntry(0, kKeyCaps), (Entry{0x10, 0x01, 0x00}));
    }

    // Until the worker and the UI thread have nothing left to do.
    void Drain()
    {
        do {
            while (!tasks.IsEmpty())
                worker.RunTick();
            dispatcher.Flush();
        } while (!tasks.IsEmpty());
    }
    void PlugIn()
    {
        m_sim.Plug(keyboard);
        Drain();
    }
    bool Plugged() const { return m_sim.IsPlugged(keyboard); }
    void Unplug()
    {
        m_sim.Unplug(keyboard);
        Drain();
    }

    Entry LiveEntry(int layer, int keyCode) const
    {
        const std::vector<std::uint8_t> table = keyboard->AssignmentTable();
        const std::size_t offset = 512 * layer + 3 * keys.Positions().PositionOf(keyCode);
        return {table.begin() + offset, table.begin() + offset + 3};
    }
    int StoredValue(int profile, int layer, int keyCode)
    {
        KeyAssignmentRecord row;
        return db.GetKeyAssignment(profile, layer, keyCode, row) ? row.macroValue : -1;
    }

    // The standard-layer rows of the profile in use that the keyboard does not hold: writing a
    // row onto the keyboard's entry for its key would change that entry.
    std::vector<std::string> StandardLayerDisagreements()
    {
        std::vector<std::string> differing;
        const int profile = state.pageProfile;
        if (profile <= 0 || db.GetActiveProfile() != profile)
            differing.push_back("profile in use " + std::to_string(profile) + ", active in the store " +
                                std::to_string(db.GetActiveProfile()));
        std::vector<KeyAssignmentRecord> rows;
        db.ListKeyAssignments(profile, kStandardLayer, rows);
        if (rows.empty())
            differing.push_back("no rows for profile " + std::to_string(profile));
        const std::vector<std::uint8_t> table = keyboard->AssignmentTable();
        KeyEncodeContext context;
        context.positions = &keys.Positions();
        for (const KeyAssignmentRecord& row : rows) {
            const int position = keys.Positions().PositionOf(row.keyCode);
            if (row.macroType == assignment_kind::kNone || position < 0)
                continue;
            const std::size_t offset = 3 * static_cast<std::size_t>(position);
            const KeyAction live{table[offset], table[offset + 1], table[offset + 2]};
            KeyAction written = live;
            EncodeKeyAction({row.macroType, row.macroValue, row.macroValue2, row.macroValue3}, row.keyCode,
                            context, written);
            if (written != live)
                differing.push_back("key " + std::to_string(row.keyCode) + " stored " +
                                    std::to_string(row.macroType) + "/" + std::to_string(row.macroValue));
        }
        return differing;
    }

    // What another reader of the settings file finds: the library's integrity report, and the
    // Caps Lock row of profile 1 (a write the program still held back would be missing).
    struct FileView
    {
        std::string integrity;
        int capsValue = -1;
    };
    FileView ReadFileAside() const
    {
        FileView view;
        SQLiteDB reader;
        if (!reader.Open(db.Path().toUtf8().constData(), SQLITE_OPEN_READONLY)) {
            view.integrity = "not opened";
            return view;
        }
        SQLiteStatement check;
        reader.Prepare(check, "PRAGMA integrity_check");
        while (check.Step() == kSqliteRow)
            view.integrity += check.ColumnText(0).toStdString();
        SQLiteStatement caps;
        reader.Prepare(caps,
                       "SELECT macro_value FROM t_key_macro_data WHERE profile = 1 AND fn_layer = 0 AND "
                       "key_code = ?");
        caps.BindInt(1, kKeyCaps);
        if (caps.Step() == kSqliteRow)
            view.capsValue = caps.ColumnInt(0);
        return view;
    }

private:
    test::TempFolder m_folder;
    ManualClock m_clock;
    SimTransport m_sim{m_clock, SimTiming{.reportIntervalMs = 0}};

public:
    std::shared_ptr<SimKeyboard> keyboard;
    test::RecordingViews deviceViews;
    test::QueuedDispatcher dispatcher;
    TaskQueue tasks;
    KeyboardDB db;

private:
    DeviceLink m_link{m_sim, m_clock};
    test::FakeDeviceTypeStore m_deviceType;
    DeviceState m_deviceState;

public:
    DeviceDiscovery discovery{m_link, m_deviceType, deviceViews, dispatcher, tasks, m_deviceState};
    DeviceWorker worker{tasks, m_deviceState, m_link, discovery, deviceViews, dispatcher, m_clock};

private:
    test::RecordingKeyPageViews m_keyViews;
    test::RecordingProfileViews m_profileViews;
    std::vector<KeyItem> m_items = test::ShippedLayoutKeyItems("vx20_ultra");
    KeyboardModel m_picture;
    KeyProfileCore m_core{
        {db, m_link, m_clock, dispatcher, m_keyViews, m_profileViews,
         [this](Task task) { tasks.QueueTask(std::move(task)); },
         [](int id) { return id == 101 ? QStringLiteral("Profile") : QStringLiteral("t%1").arg(id); },
         KeyItemsOfPicture(m_picture)}};

public:
    KeyPageState& state = m_core.state;
    CustomKeyEditor& editor = m_core.editor;
    KeyTableDevice& keys = m_core.keys;
    ProfileManager& manager = m_core.manager;

private:
    QuietSyncViews m_syncViews;
    FeatureSet m_features{m_link, m_clock, dispatcher, m_syncViews};
};

struct SweptOperation
{
    const char* name;
    DeviceTask task;
    // Queues the operation the way the program does.
    std::function<void(Rig&)> start;
};

const SweptOperation kOperations[] = {
    {"FullSync", DeviceTask::FullSync, [](Rig& rig) { rig.tasks.QueueTask(DeviceTask::FullSync); }},
    {"ApplyProfile", DeviceTask::ApplyProfile,
     [](Rig& rig) { ASSERT_TRUE(rig.manager.SwitchProfile(kOtherProfile)); }},
};

class UnplugSweepTest : public ::testing::TestWithParam<SweptOperation>
{
protected:
    // The frames the operation's own task sends when nothing goes wrong.
    static std::size_t CleanRunFrames(const SweptOperation& operation)
    {
        Rig rig;
        rig.Start();
        rig.keyboard->ClearReceivedFrames();
        operation.start(rig);
        // The task may not be the first one queued (a switch shows its wait dialog first).
        while (!rig.tasks.IsEmpty() && rig.tasks.Snapshot().front() != TaskCode(operation.task))
            rig.worker.RunTick();
        EXPECT_FALSE(rig.tasks.IsEmpty());
        rig.worker.RunTick();
        return rig.keyboard->ReceivedFrames().size();
    }
};

TEST_P(UnplugSweepTest, EveryFrameOfTheOperationSurvivesAnUnplugAndAReplugAgreesAgain)
{
    const SweptOperation& operation = GetParam();
    const std::size_t frames = CleanRunFrames(operation);
    ASSERT_GT(frames, 0u);

    std::size_t covered = 0;
    for (std::size_t n = 0; n <= frames; ++n) {
        SCOPED_TRACE(std::string(operation.name) + ": the keyboard leaves after " + std::to_string(n) +
                     " of " + std::to_string(frames) + " frames");
        Rig rig;
        rig.Start();
        if (HasFatalFailure())
            return;

        rig.deviceViews.Take();
        rig.keyboard->UnplugAfterFrames(static_cast<int>(n));
        operation.start(rig);
        rig.Drain();
        // Past the last frame the keyboard is pulled out by hand (or by the next task's frame).
        rig.keyboard->UnplugAfterFrames(-1);
        if (rig.Plugged())
            rig.Unplug();

        const std::vector<std::string> shown = rig.deviceViews.Take();
        EXPECT_NE(std::find(shown.begin(), shown.end(), "home"), shown.end());
        const Rig::FileView file = rig.ReadFileAside();
        EXPECT_EQ(file.integrity, "ok");
        EXPECT_EQ(file.capsValue, kLeftCtrl);

        // Back again: the read takes the keyboard's tables into the store and the stored preset
        // goes back to the keyboard.
        rig.PlugIn();
        EXPECT_EQ(rig.StandardLayerDisagreements(), std::vector<std::string>{});

        // Profile 1 was never the target of the interrupted work: a switch to it puts its keys
        // back on the keyboard, and from then on both sides hold them.
        if (rig.state.pageProfile != 1) {
            ASSERT_TRUE(rig.manager.SwitchProfile(1));
            rig.Drain();
        }
        EXPECT_EQ(rig.StoredValue(1, 0, kKeyCaps), kLeftCtrl);
        EXPECT_EQ(rig.LiveEntry(0, kKeyCaps), (Entry{0x10, 0x01, 0x00}));
        EXPECT_EQ(rig.StoredValue(1, 0, kKeyE), kKeyF) << "Colemak: E gives F";
        EXPECT_EQ(rig.LiveEntry(0, kKeyE), (Entry{0x10, 0x00, kKeyF}));
        EXPECT_EQ(rig.StandardLayerDisagreements(), std::vector<std::string>{});
        EXPECT_EQ(rig.ReadFileAside().integrity, "ok");

        ++covered;
        if (HasFailure())
            break; // one failing position tells the story; the rest would repeat it
    }
    RecordProperty(std::string(operation.name) + "_frame_positions", static_cast<int>(covered));
    std::printf("[ sweep    ] %s: %zu frame positions (unplug after 0 .. %zu of %zu frames)\n",
                operation.name, covered, frames, frames);
}

INSTANTIATE_TEST_SUITE_P(Operations, UnplugSweepTest, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<SweptOperation>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace kx
