// End to end through the real device worker and the simulated keyboard: arrival reads the
// keyboard into the store, page edits reach the keyboard's tables, presets and profile switches
// rewrite them, and a replugged keyboard gives its assignments back.
#include "features/core/feature_set.h"
#include "features/core/whole_keyboard_tasks.h"
#include "features/keys/custom_key_editor.h"
#include "features/keys/key_page_state.h"
#include "features/keys/key_presets.h"
#include "features/keys/key_table_device.h"
#include "features/keys/key_tasks.h"
#include "features/profiles/key_profile_core.h"
#include "keyboard/keyboard_model.h"
#include "keys/key_page_fakes.h"
#include "profile_fakes.h"
#include "sim/sim_layout_file.h"
#include "support/sim_sync_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace kx {
namespace {

// The same model number is used for the simulated keyboard and its shipped layout file.
constexpr int kModel = 101;
constexpr int kKeyA = 0x04, kKeyC = 0x06, kKeyQ = 0x14, kKeyOne = 0x1E, kKeyCaps = 0x39;
using Entry = std::vector<std::uint8_t>;

// The steps of features not yet built, recorded with the number of frames the keyboard had
// received when their turn came.
class LaterFeatureSteps final : public Feature
{
public:
    // Read steps refresh pages: their notes go through the UI dispatcher, in line with the
    // connection pictures.
    LaterFeatureSteps(std::vector<std::string>& steps, std::function<std::size_t()> frames, int& optionSends,
                      UiDispatcher& dispatcher)
        : m_steps(steps), m_frames(std::move(frames)), m_optionSends(optionSends), m_dispatcher(dispatcher)
    {
    }
    // The name under which this feature's steps are added to the feature set.
    const char* Name() const override { return "later features"; }
    // Registers read steps and apply steps at fixed orders, so each note shows where the worker
    // runs them among the core's steps.
    void Register(FeatureRegistrar& registrar) override
    {
        // Only a full read counts, so the count shows how many full reads wrote the device options
        // back.
        registrar.ReadStep(read_step::kWriteBackDeviceOptions, [this](ReadScope scope) {
            if (scope == ReadScope::Full)
                ++m_optionSends;
            return TaskResult::Done();
        });
        const std::pair<int, const char*> reads[] = {{read_step::kPerformance, "performance"},
                                                     {read_step::kColours, "colours"},
                                                     {read_step::kDeviceOptions, "options"},
                                                     {read_step::kMacroPage, "macros"}};
        for (const auto& [order, name] : reads)
            registrar.ReadStep(order, [this, name = std::string(name)](ReadScope) {
                // The note appears only after the dispatcher is flushed.
                m_dispatcher.Post([this, name] { Note(name); });
                return TaskResult::Done();
            });
        const std::pair<int, const char*> applies[] = {
            {apply_step::kReloadPerformancePage, "performance page"},
            {apply_step::kReloadLightingPage, "lighting page"},
            {apply_step::kMarkAdvancedKeys, "mark advanced"},
            {apply_step::kSendMacros, "macros"},
            {apply_step::kSendLighting, "lighting"},
            {apply_step::kSendPerformance, "performance"}};
        for (const auto& [order, name] : applies)
            registrar.ApplyStep(order, [this, name = std::string(name)](int) {
                return Note(name + " " + std::to_string(m_frames()));
            });
    }

private:
    // Returns Done, so Note can be the result of an apply step.
    TaskResult Note(std::string step)
    {
        m_steps.push_back(std::move(step));
        return TaskResult::Done();
    }
    std::vector<std::string>& m_steps;
    // A function, so the frame count is read at the moment of the step and not when the feature is
    // made.
    std::function<std::size_t()> m_frames;
    int& m_optionSends;
    UiDispatcher& m_dispatcher;
};

class RecordingSyncViews final : public SyncViews
{
public:
    // Writes into the same vector as the later features, so the reading pictures and the feature
    // steps form one sequence.
    explicit RecordingSyncViews(std::vector<std::string>& steps) : m_steps(steps) {}
    void ShowReadProgress(ReadProgress progress) override
    {
        m_steps.push_back(progress == ReadProgress::Reading ? "picture reading" : "picture read");
    }
    void ShowPagesAfterSync() override { m_steps.push_back("pages"); }

private:
    std::vector<std::string>& m_steps;
};

class ProfileSyncTest : public test::SimSyncFixture
{
protected:
    // The picture gets every key before the editor takes it. The core's features are added before
    // the later ones, and the set is installed on the worker only after all have been added.
    ProfileSyncTest()
    {
        for (const KeyItem& item : m_items)
            m_picture.AddKeyItem(item);
        m_editor.SetPictures(&m_picture, {});
        for (std::unique_ptr<Feature>& feature : m_core.MakeFeatures())
            m_features.Add(std::move(feature));
        m_features.Add(std::make_unique<LaterFeatureSteps>(
            m_steps, [this] { return m_keyboard ? m_keyboard->ReceivedFrames().size() : 0; }, m_optionSends,
            m_dispatcher));
        m_features.Install(m_worker);
    }

    void SetUp() override
    {
        // The keyboard is added to the simulator here but not plugged; each test plugs it with
        // PlugIn.
        ASSERT_TRUE(m_db.OpenModelDatabase(m_folder.Path(), QStringLiteral("VX20 Ultra")));
        m_keyboard = m_sim.AddKeyboard(kModel, LoadSimKeyLayout(QStringLiteral(KX_SOURCE_DATA_DIR), kModel));
        ASSERT_TRUE(m_keyboard);
        StartWorker();
    }

    Entry LiveEntry(int layer, int keyCode) const
    {
        const std::vector<std::uint8_t> table = m_keyboard->AssignmentTable();
        // The table holds 512 bytes per layer and 3 bytes per key position: layer 1, position 10
        // starts at 512 + 30 = 542.
        const std::size_t offset = 512 * layer + 3 * m_keys.Positions().PositionOf(keyCode);
        return {table.begin() + offset, table.begin() + offset + 3};
    }
    // Every key's entry on the keyboard's Fn layers 1 .. 7.
    std::map<std::pair<int, int>, Entry> FnLayerEntries() const
    {
        std::map<std::pair<int, int>, Entry> entries;
        // Starts at 1, so layer 0 is left out.
        for (int layer = 1; layer < KeyTableDevice::kLayerCount; ++layer) {
            for (const KeyItem& item : m_items)
                entries[{layer, item.keyCode}] = LiveEntry(layer, item.keyCode);
        }
        return entries;
    }
    KeyAssignmentRecord Stored(int layer, int keyCode)
    {
        KeyAssignmentRecord row;
        // Reads from the page profile, so after a switch it reads the new profile's rows.
        EXPECT_TRUE(m_db.GetKeyAssignment(m_state.pageProfile, layer, keyCode, row));
        return row;
    }

    test::RecordingKeyPageViews m_keyViews;
    test::RecordingProfileViews m_profileViews;
    std::vector<KeyItem> m_items = test::ShippedLayoutKeyItems("vx20_ultra");
    KeyboardModel m_picture;
    // Task requests from the core go to the fixture's queue and run only when the worker drains
    // it; the key items come from the picture.
    KeyProfileCore m_core{
        {m_db, m_link, m_clock, m_dispatcher, m_keyViews, m_profileViews,
         [this](Task task) { m_tasks.QueueTask(std::move(task)); },
         [](int id) { return id == 101 ? QStringLiteral("Profile") : QStringLiteral("t%1").arg(id); },
         KeyItemsOfPicture(m_picture)}};
    // References into the core, so tests drive the same state, editor, key tables and manager the
    // worker uses.
    KeyPageState& m_state = m_core.state;
    CustomKeyEditor& m_editor = m_core.editor;
    KeyTableDevice& m_keys = m_core.keys;
    ProfileManager& m_manager = m_core.manager;
    int m_optionSends = 0;
    std::vector<std::string> m_steps;
    RecordingSyncViews m_syncViews{m_steps};
    FeatureSet m_features{m_link, m_clock, m_dispatcher, m_syncViews};
};

TEST_F(ProfileSyncTest, ArrivalReadsTheKeyboardIntoTheStoreAndShowsItsAssignments)
{
    PlugIn();
    // The read fills profile 1, which the page shows.
    EXPECT_EQ(m_state.pageProfile, 1);
    EXPECT_EQ(m_keys.Positions().KeyCount(), static_cast<int>(m_items.size()));
    EXPECT_EQ(m_picture.Key(kKeyQ)->item.label, QStringLiteral("Q"));
    m_editor.SelectLayer(1);
    EXPECT_EQ(Stored(1, kKeyOne).macroValue, 0x3A) << "the keyboard's F1 on layer 1";
    EXPECT_EQ(m_picture.Key(kKeyOne)->item.label, QStringLiteral("F1"));
    // One full read, so the device options were written back once.
    EXPECT_EQ(m_optionSends, 1);
    EXPECT_EQ(m_profileViews.items.size(), 3u);
}

TEST_F(ProfileSyncTest, CtrlCOnLayerOneReachesTheKeyboard)
{
    PlugIn();
    m_editor.SelectLayer(1);
    ASSERT_TRUE(m_editor.AssignFromChooser(kKeyA, ComposeKeyChoice(kKeyC, kChooserCtrl)));
    // The edit queues only task 7; nothing reaches the keyboard until the queue is drained.
    EXPECT_EQ(m_tasks.Snapshot(), std::deque<int>{7});
    Drain();
    // The entry the keyboard holds for Ctrl with C, on layer 1 at the A key's position.
    EXPECT_EQ(LiveEntry(1, kKeyA), (Entry{0x10, 0x01, 0x06}));
}

TEST_F(ProfileSyncTest, DvorakReachesTheKeyboardAndDefaultUndoesIt)
{
    PlugIn();
    m_editor.ChoosePreset(key_preset::kDvorak);
    Drain();
    // The Dvorak preset stores on layer 0 a new value and label for the Q key.
    EXPECT_EQ(Stored(0, kKeyQ).macroValue, 0x34);
    EXPECT_EQ(Stored(0, kKeyQ).macroDesc, QStringLiteral("'"));
    EXPECT_EQ(LiveEntry(0, kKeyQ), (Entry{0x10, 0x00, 0x34}));
    // The Fn key, code 0xFF, keeps its entry through the preset.
    EXPECT_EQ(LiveEntry(0, 0xFF), (Entry{0xF0, 0xFF, 0x01})) << "the Fn key stays a layer key";

    m_editor.ChoosePreset(key_preset::kDefault);
    Drain();
    // The default preset gives the Q key its own code again.
    EXPECT_EQ(LiveEntry(0, kKeyQ), (Entry{0x10, 0x00, kKeyQ}));
}

TEST_F(ProfileSyncTest, ReplugGivesTheRemappedKeyBackAndTheStoredPresetKeepsIt)
{
    PlugIn();
    m_editor.ChoosePreset(key_preset::kColemak);
    // After Colemak, the Caps key gets 0xE0 with no modifier.
    ASSERT_TRUE(m_editor.AssignFromChooser(kKeyCaps, ComposeKeyChoice(0xE0, 0)));
    Drain();
    EXPECT_EQ(LiveEntry(0, kKeyCaps), (Entry{0x10, 0x01, 0x00}));

    m_sim.Unplug(m_keyboard);
    Drain();
    // The store forgets; the keyboard remembers.
    KeyAssignmentRecord caps = Stored(0, kKeyCaps);
    caps.macroValue = kKeyCaps;
    caps.macroDesc = QStringLiteral("Caps");
    m_db.UpdateKeyAssignment(caps);
    PlugIn();

    // The replug reads the keyboard's value back over the changed row, and the picture shows its
    // label.
    EXPECT_EQ(Stored(0, kKeyCaps).macroValue, 0xE0);
    EXPECT_EQ(m_picture.Key(kKeyCaps)->item.label, QStringLiteral("Ctrl"));
    EXPECT_EQ(Stored(0, 0x08).macroValue, 0x09) << "Colemak still in force: E gives F";
    EXPECT_EQ(LiveEntry(0, kKeyCaps), (Entry{0x10, 0x01, 0x00}));
}

TEST_F(ProfileSyncTest, SwitchingProfileRewritesEveryLayerOfTheKeyboard)
{
    PlugIn();
    m_editor.SelectLayer(1);
    m_editor.AssignFromChooser(kKeyA, ComposeKeyChoice(kKeyC, kChooserCtrl));
    Drain(); // task 7 writes the layer that is current when it runs
    m_editor.SelectLayer(0);
    m_editor.ChoosePreset(key_preset::kDvorak);
    Drain();
    ASSERT_EQ(LiveEntry(1, kKeyA), (Entry{0x10, 0x01, 0x06}));

    // Profile 2 has neither: its own layers replace both, although layer 0 is the current one.
    m_deviceViews.Take();
    ASSERT_TRUE(m_manager.SwitchProfile(2));
    Drain();
    EXPECT_EQ(LiveEntry(0, kKeyQ), (Entry{0x10, 0x00, kKeyQ}));
    // Layer 1 is rewritten as well, although the page shows layer 0.
    EXPECT_NE(LiveEntry(1, kKeyA), (Entry{0x10, 0x01, 0x06}));
    EXPECT_EQ(LiveEntry(0, 0xFF), (Entry{0xF0, 0xFF, 0x01}));
    const auto shown = m_deviceViews.Take();
    // The switch ends by closing the wait dialog.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "close wait"), shown.end());

    ASSERT_TRUE(m_manager.SwitchProfile(1));
    Drain();
    // Switching back puts both the layer 1 edit and the layer 0 preset on the keyboard again.
    EXPECT_EQ(LiveEntry(1, kKeyA), (Entry{0x10, 0x01, 0x06}));
    EXPECT_EQ(LiveEntry(0, kKeyQ), (Entry{0x10, 0x00, 0x34}));
}

// The Fn layers hold the keyboard's factory functions and empty keys. A remap on one of them must
// reach the keyboard alone: no empty key may come back from the keyboard as a function.
TEST_F(ProfileSyncTest, ARemapOnAnFnLayerLeavesEveryOtherKeyOfTheLayerAsItWasAcrossAReplug)
{
    PlugIn();
    // Taken right after the first read, before any edit.
    const auto factory = FnLayerEntries();
    ASSERT_EQ(factory.at({1, kKeyOne}), (Entry{0x10, 0x00, 0x3A}));
    ASSERT_EQ(factory.at({1, kKeyCaps}), (Entry{0x00, 0x00, 0x00})) << "the fixture needs an empty key";
    m_editor.SelectLayer(1);
    std::map<int, KeyAssignmentRecord> before;
    // The stored rows of layer 1 before the remap, to compare after the replug.
    for (const KeyItem& item : m_items)
        before[item.keyCode] = Stored(1, item.keyCode);

    ASSERT_TRUE(m_editor.AssignFromChooser(kKeyCaps, ComposeKeyChoice(kKeyC, kChooserCtrl)));
    Drain();
    m_sim.Unplug(m_keyboard);
    Drain();
    PlugIn();

    // Only the Caps entry of layer 1 may differ from the entries read at arrival.
    auto expected = factory;
    expected[{1, kKeyCaps}] = Entry{0x10, 0x01, 0x06};
    EXPECT_EQ(FnLayerEntries(), expected);
    for (const KeyItem& item : m_items) {
        if (item.keyCode == kKeyCaps)
            continue;
        const KeyAssignmentRecord row = Stored(1, item.keyCode);
        // Type, value and label are compared together for each key other than Caps, so a changed
        // label also fails.
        EXPECT_EQ(std::tie(row.macroType, row.macroValue, row.macroDesc),
                  std::tie(before[item.keyCode].macroType, before[item.keyCode].macroValue,
                           before[item.keyCode].macroDesc))
            << item.keyCode;
    }
    // The remap itself survives the replug.
    EXPECT_EQ(Stored(1, kKeyCaps).macroValue, kKeyC);
}

// A profile made at the first read (before the factory layers were known) and one made later
// both give the keyboard its factory Fn layers; switching back restores the first profile's remap.
TEST_F(ProfileSyncTest, AnotherProfileHasTheFactoryFnLayersAndSwitchingBackRestoresTheRemaps)
{
    PlugIn();
    // The entries before the remap are those of every profile that has no remap.
    const auto factory = FnLayerEntries();
    m_editor.SelectLayer(1);
    ASSERT_TRUE(m_editor.AssignFromChooser(kKeyCaps, ComposeKeyChoice(kKeyC, kChooserCtrl)));
    Drain();
    const auto remapped = FnLayerEntries();
    ASSERT_NE(remapped, factory);

    // Made after the factory layers were read, unlike profile 2, which the first read made.
    const int made = m_manager.NewProfile();
    ASSERT_GT(made, 0);
    // Each profile is checked and followed by a switch back to profile 1, whose remap must return
    // each time.
    for (int profile : {made, 2}) {
        ASSERT_TRUE(m_manager.SwitchProfile(profile));
        Drain();
        EXPECT_EQ(FnLayerEntries(), factory) << "profile " << profile;
        ASSERT_TRUE(m_manager.SwitchProfile(1));
        Drain();
        EXPECT_EQ(FnLayerEntries(), remapped) << "back from profile " << profile;
    }
}

TEST_F(ProfileSyncTest, KeyTasksWithoutAKeyboardAreDropped)
{
    // No keyboard is plugged in this test.
    m_editor.SelectLayer(0);
    m_tasks.QueueTask(KeyTask::SendKeyAssignments);
    m_tasks.QueueTask(WholeKeyboardTask::ApplyProfile);
    Drain();
    // Both tasks are dropped without sending a frame.
    EXPECT_TRUE(m_keyboard->ReceivedFrames().empty());
}

// Each step of a later feature is told when its turn comes; the key tables go between the macro
// table and the lighting, also when the profile's macros did not change.
TEST_F(ProfileSyncTest, ApplyingAProfileRunsItsStepsInOrder)
{
    PlugIn();
    // The frame count starts at 0, so the numbers in the notes count only this apply's frames.
    m_keyboard->ClearReceivedFrames();
    m_steps.clear();
    m_tasks.QueueTask(Task(WholeKeyboardTask::ApplyProfile, {.profile = m_state.pageProfile}));
    Drain();
    // No frame is sent before the macro step; the 96 frames before the lighting step are sent
    // after it.
    EXPECT_EQ(m_steps, (std::vector<std::string>{"performance page 0", "lighting page 0", "mark advanced 0",
                                                 "macros 0", "lighting 96", "performance 96"}));
}

TEST_F(ProfileSyncTest, ReadingTheKeyboardRunsEveryFeatureStepInOrderAndLessAfterAFactoryReset)
{
    m_steps.clear();
    PlugIn();
    EXPECT_EQ(m_steps, (std::vector<std::string>{"picture reading", "performance", "colours", "options",
                                                 "macros", "picture read", "pages"}));
    EXPECT_EQ(m_optionSends, 1) << "the device options are written back after the read";
    m_editor.ChoosePreset(key_preset::kDvorak);
    Drain();

    m_steps.clear();
    m_keyboard->ClearReceivedFrames();
    // The preset queued earlier has already been drained, so the queue holds only the reset.
    m_tasks.QueueTask(WholeKeyboardTask::FactoryReset);
    // One tick runs the reset, and the flush delivers the notes the read steps posted.
    m_worker.RunTick();
    m_dispatcher.Flush();
    // The reset's read runs the feature read steps but shows no reading picture and no pages.
    EXPECT_EQ(m_steps, (std::vector<std::string>{"performance", "colours", "options", "macros"}));
    ASSERT_FALSE(m_keyboard->ReceivedFrames().empty());
    // The first frame has 0xEE at byte 2.
    EXPECT_EQ(m_keyboard->ReceivedFrames().front()[2], 0xEE) << "the reset frame goes first";
    EXPECT_TRUE(m_tasks.IsEmpty()) << "no preset is applied again after a factory reset";
}

// An edit on layer 1 followed at once by a switch to layer 2: the queued key table still goes to
// layer 1, where the edit was made.
TEST_F(ProfileSyncTest, AKeyTableTaskWritesTheLayerOfItsEditNotTheLayerShownWhenItRuns)
{
    PlugIn();
    m_editor.SelectLayer(1);
    Drain();
    ASSERT_TRUE(m_editor.AssignFromChooser(kKeyA, ComposeKeyChoice(kKeyC, kChooserCtrl)));
    // The layer changes before the queued task runs.
    m_editor.SelectLayer(2);
    Drain();
    EXPECT_EQ(LiveEntry(1, kKeyA), (Entry{0x10, 0x01, 0x06}));
    EXPECT_NE(LiveEntry(2, kKeyA), (Entry{0x10, 0x01, 0x06}));
}

} // namespace
} // namespace kx
