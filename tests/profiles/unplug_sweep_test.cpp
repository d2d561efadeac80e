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
#include "features/core/whole_keyboard_tasks.h"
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
#include <ostream>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace kx {
namespace {

constexpr int kModel = 101;
constexpr int kKeyE = 0x08, kKeyF = 0x09, kKeyCaps = 0x39, kLeftCtrl = 0xE0;
constexpr int kOtherProfile = 2;
const QString kDisplayName = QStringLiteral("VX20 Ultra");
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
    // The shipped layout is read once for the whole sweep.
    static const std::vector<KeyItem>& LayoutItems()
    {
        static const std::vector<KeyItem> items = test::ShippedLayoutKeyItems("vx20_ultra");
        return items;
    }
    static const SimKeyLayout& KeyboardLayout()
    {
        static const SimKeyLayout layout = LoadSimKeyLayout(QStringLiteral(KX_SOURCE_DATA_DIR), kModel);
        return layout;
    }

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
        for (const KeyItem& item : LayoutItems())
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
        ASSERT_TRUE(db.OpenModelDatabase(m_folder.Path(), kDisplayName));
        keyboard = m_sim.AddKeyboard(kModel, KeyboardLayout());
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
    // The settings file starts afresh, as on a first start; the keyboard keeps its tables.
    void FreshStore() { ASSERT_TRUE(db.ResetModelDatabase(m_folder.Path(), kDisplayName)); }

    // Until the worker and the UI thread have nothing left to do.
    void Drain()
    {
        do {
            while (!tasks.IsEmpty())
                worker.RunTick();
            dispatcher.Flush();
        } while (!tasks.IsEmpty());
    }
    void Plug() { m_sim.Plug(keyboard); }
    void PlugIn()
    {
        Plug();
        Drain();
    }
    // Runs the worker (and the UI thread when the worker runs dry) up to and including the
    // first task with this code.
    void RunThrough(int task)
    {
        for (;;) {
            if (tasks.IsEmpty())
                dispatcher.Flush();
            if (tasks.IsEmpty()) {
                ADD_FAILURE() << "task " << task << " was never queued";
                return;
            }
            const bool last = tasks.Snapshot().front() == task;
            worker.RunTick();
            if (last)
                return;
        }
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

    // Every key row of profiles 1 and 2, values only.
    std::vector<std::string> KeyRows()
    {
        std::vector<std::string> lines;
        for (int profile : {1, kOtherProfile}) {
            std::vector<KeyAssignmentRecord> rows;
            db.ListProfileKeyAssignments(profile, rows);
            for (const KeyAssignmentRecord& row : rows)
                lines.push_back(std::to_string(row.profile) + "/" + std::to_string(row.fnLayer) + "/" +
                                std::to_string(row.keyCode) + ": " + std::to_string(row.macroType) + " " +
                                std::to_string(row.macroValue) + " " + std::to_string(row.macroValue2) + " " +
                                std::to_string(row.macroValue3));
        }
        return lines;
    }

    // The factory defaults of layers 1 .. 7 the store keeps (imported on the first read) that do
    // not match the keyboard's factory tables: a key with a factory entry and no row, or a row
    // that would change the entry.
    std::vector<std::string> FactoryLayerDisagreements()
    {
        std::vector<std::string> differing;
        const std::vector<std::uint8_t> factory =
            keyboard->Inspect([](const SimFirmware& firmware) { return firmware.DefaultKeyTable(); });
        KeyEncodeContext context;
        context.positions = &keys.Positions();
        for (int layer = 1; layer < KeyTableDevice::kLayerCount; ++layer) {
            for (int position = 0; position < KeyTableDevice::kImportedPositions; ++position) {
                const int code = keys.Positions().CodeAt(position);
                const std::size_t offset =
                    512 * static_cast<std::size_t>(layer) + 3 * static_cast<std::size_t>(position);
                const KeyAction entry{factory[offset], factory[offset + 1], factory[offset + 2]};
                if (code < 1 || entry.kind == 0)
                    continue;
                KeyAssignmentRecord row;
                const std::string where = "layer " + std::to_string(layer) + " key " + std::to_string(code);
                if (!db.GetKeyAssignment(KeyTableDevice::kDefaultsProfile,
                                         KeyTableDevice::kDefaultsLayerBase + layer, code, row)) {
                    differing.push_back(where + " missing");
                    continue;
                }
                KeyAction written = entry;
                EncodeKeyAction({row.macroType, row.macroValue, row.macroValue2, row.macroValue3}, code,
                                context, written);
                if (written != entry)
                    differing.push_back(where + " stored " + std::to_string(row.macroType) + "/" +
                                        std::to_string(row.macroValue));
            }
        }
        return differing;
    }

    // What another reader of the settings file finds: the library's integrity report, and the
    // Caps Lock row of profile 1 (a write the program still holds back would be missing there).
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
    // The task whose frames are swept.
    int task;
    // Done before the keyboard is told when to leave (may be empty).
    std::function<void(Rig&)> prepare;
    // Queues the operation the way the program does.
    std::function<void(Rig&)> start;
    // The store and the keyboard agreed before the operation, and neither a read nor the
    // writes of a profile change a key row: until the keyboard is back, every row must be as it
    // was.
    bool rowsKeptWhileAway;
};

void PrintTo(const SweptOperation& operation, std::ostream* out)
{
    *out << operation.name;
}

const SweptOperation kOperations[] = {
    // The read of a keyboard that was read before.
    {"FullSync", TaskCode(DeviceTask::FullSync), {}, [](Rig& rig) { rig.tasks.QueueTask(DeviceTask::FullSync); }, true},
    // A switch from profile 1 to profile 2, which writes every layer of profile 2.
    {"ApplyProfile",
     TaskCode(WholeKeyboardTask::ApplyProfile),
     {},
     [](Rig& rig) { ASSERT_TRUE(rig.manager.SwitchProfile(kOtherProfile)); },
     true},
    // The read of a keyboard that arrives at a fresh settings file, which also imports the
    // keyboard's factory layers.
    {"FirstFullSync", TaskCode(DeviceTask::FullSync),
     [](Rig& rig) {
         rig.Unplug();
         rig.FreshStore();
     },
     [](Rig& rig) { rig.Plug(); }, false},
};

class UnplugSweepTest : public ::testing::TestWithParam<SweptOperation>
{
protected:
    // The frames the keyboard takes from the start of the operation to the end of its task when
    // nothing goes wrong; the program is back on profile 1 afterwards.
    static std::size_t CleanRunFrames(Rig& rig, const SweptOperation& operation)
    {
        if (operation.prepare)
            operation.prepare(rig);
        rig.keyboard->ClearReceivedFrames();
        operation.start(rig);
        rig.RunThrough(operation.task);
        const std::size_t frames = rig.keyboard->ReceivedFrames().size();
        rig.Drain();
        BackToProfileOne(rig);
        return frames;
    }
    static void BackToProfileOne(Rig& rig)
    {
        if (rig.state.pageProfile != 1) {
            ASSERT_TRUE(rig.manager.SwitchProfile(1));
            rig.Drain();
        }
    }
};

// One program lives through the whole sweep, as a user's would: each replug is the next
// position's "plugged in and read".
TEST_P(UnplugSweepTest, EveryFrameOfTheOperationSurvivesAnUnplugAndAReplugAgreesAgain)
{
    const SweptOperation& operation = GetParam();
    Rig rig;
    rig.Start();
    if (HasFatalFailure())
        return;
    const std::size_t frames = CleanRunFrames(rig, operation);
    ASSERT_GT(frames, 0u);
    ASSERT_EQ(rig.FactoryLayerDisagreements(), std::vector<std::string>{});

    std::size_t covered = 0;
    for (std::size_t n = 0; n <= frames; ++n) {
        SCOPED_TRACE(std::string(operation.name) + ": the keyboard leaves after " + std::to_string(n) +
                     " of " + std::to_string(frames) + " frames");
        ASSERT_TRUE(rig.Plugged());
        if (operation.prepare)
            operation.prepare(rig);
        rig.deviceViews.Take();
        const std::vector<std::string> rowsBefore = rig.KeyRows();
        rig.keyboard->UnplugAfterFrames(static_cast<int>(n));
        operation.start(rig);
        rig.Drain();
        // Past the last frame the next task's first frame finds it gone, or it is pulled out by
        // hand.
        rig.keyboard->UnplugAfterFrames(-1);
        if (rig.Plugged())
            rig.Unplug();

        const std::vector<std::string> shown = rig.deviceViews.Take();
        EXPECT_NE(std::find(shown.begin(), shown.end(), "home"), shown.end());
        const Rig::FileView file = rig.ReadFileAside();
        EXPECT_EQ(file.integrity, "ok");
        EXPECT_EQ(file.capsValue, rig.StoredValue(1, 0, kKeyCaps));
        if (operation.rowsKeptWhileAway) {
            EXPECT_EQ(rig.KeyRows(), rowsBefore);
        }

        // Back again: the read takes the keyboard's tables into the store and the stored preset
        // goes back to the keyboard.
        rig.PlugIn();
        EXPECT_EQ(rig.StandardLayerDisagreements(), std::vector<std::string>{});
        EXPECT_EQ(rig.FactoryLayerDisagreements(), std::vector<std::string>{});

        // Profile 1 was never the target of the interrupted work: a switch to it puts its keys
        // back on the keyboard, and from then on both sides hold them.
        BackToProfileOne(rig);
        EXPECT_EQ(rig.StoredValue(1, 0, kKeyCaps), kLeftCtrl);
        EXPECT_EQ(rig.LiveEntry(0, kKeyCaps), (Entry{0x10, 0x01, 0x00}));
        EXPECT_EQ(rig.StoredValue(1, 0, kKeyE), kKeyF) << "Colemak: E gives F";
        EXPECT_EQ(rig.LiveEntry(0, kKeyE), (Entry{0x10, 0x00, kKeyF}));
        EXPECT_EQ(rig.StandardLayerDisagreements(), std::vector<std::string>{});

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
