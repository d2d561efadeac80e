// The custom-key page's rules over a real store: assigning, dropping, resetting and presets,
// with the rows, the key pictures, the queued tasks and the widget calls they leave behind.
#include "features/keys/custom_key_editor.h"
#include "features/keys/key_assignment_rules.h"
#include "features/keys/key_page_state.h"
#include "features/keys/key_presets.h"
#include "keyboard/key_chooser.h"
#include "keyboard/keyboard_model.h"
#include "keys/key_page_fakes.h"
#include "store/default_config.h"
#include "store/keyboard_db.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

constexpr int kProfile = 1;
constexpr int kKeyA = 0x04, kKeyB = 0x05, kKeyQ = 0x14, kKeyCaps = 0x39, kFn = 0xFF;
using Lines = std::vector<std::string>;

// Each test gets a fresh temporary store whose profile 1 is filled with new-profile rows for the
// shipped layout, plus a picture model holding the same keys. The editor only records task codes,
// queues its view calls until Views flushes them, and labels each text "t" plus its id.
class CustomKeyEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The macro table (8) and the device options (14) are other features' tasks; the bundle
        // asks for them as these do.
        m_editor.SetRequests({[this] { m_tasks.push_back(8); }, [this] { m_tasks.push_back(14); }});
        ASSERT_TRUE(m_db.OpenModelDatabase(m_folder.Path(), QStringLiteral("VX20 Ultra")));
        m_items = test::ShippedLayoutKeyItems("vx20_ultra");
        // Checks that the shipped layout actually loaded before rows are built from it.
        ASSERT_GT(m_items.size(), 60u);
        // Every test starts from these rows; for example, A is stored as type 2 with value 0x04,
        // as the checks at 633 and 658 expect.
        ASSERT_TRUE(m_db.InsertKeyAssignments(NewProfileKeyRows(kProfile, m_items, FactoryFnLayers{})));
        for (const KeyItem& item : m_items)
            m_picture.AddKeyItem(item);
        m_editor.SetPictures(&m_picture, {});
        m_state.pageProfile = kProfile;
    }

    // Reads a row of profile 1. A missing row records a test failure and returns a default record.
    KeyAssignmentRecord Stored(int keyCode, int layer = 0)
    {
        KeyAssignmentRecord row;
        EXPECT_TRUE(m_db.GetKeyAssignment(kProfile, layer, keyCode, row)) << keyCode;
        return row;
    }
    // Read-modify-write, so the row keeps its key, layer and description and only the four macro
    // fields change.
    void Store(int keyCode, int layer, int type, int value, int value2 = 0, int value3 = 0)
    {
        KeyAssignmentRecord row = Stored(keyCode, layer);
        row.macroType = type, row.macroValue = value, row.macroValue2 = value2, row.macroValue3 = value3;
        ASSERT_TRUE(m_db.UpdateKeyAssignment(row));
    }
    // Inserts a row at fnLayer 100 plus layer, which these tests treat as the keyboard's factory
    // row for that layer.
    void StoreFactory(int keyCode, int layer, int type, int value, const char* label)
    {
        KeyAssignmentRecord row;
        row.profile = 1, row.fnLayer = 100 + layer, row.keyCode = keyCode;
        row.macroType = type, row.macroValue = value, row.macroDesc = QString::fromUtf8(label);
        ASSERT_TRUE(m_db.InsertKeyAssignments({row}));
    }
    QString Label(int keyCode) { return m_picture.Key(keyCode)->item.label; }
    // Flushes first, because the editor posts its view calls through the dispatcher and they reach
    // the recording views only then.
    Lines Views()
    {
        m_dispatcher.Flush();
        return m_views.Take();
    }
    // Swapping hands back the tasks queued so far and leaves the list empty.
    std::vector<int> TakeTasks()
    {
        std::vector<int> t;
        t.swap(m_tasks);
        return t;
    }

    test::TempFolder m_folder;
    KeyboardDB m_db;
    KeyPageState m_state;
    std::vector<int> m_tasks;
    test::PendingDispatcher m_dispatcher;
    test::RecordingKeyPageViews m_views;
    KeyboardModel m_picture;
    std::vector<KeyItem> m_items;
    CustomKeyEditor m_editor{m_db,         m_state, [this](Task task) { m_tasks.push_back(task.code); },
                             m_dispatcher, m_views, [](int id) { return QStringLiteral("t%1").arg(id); }};
};

// Layer 1 is used, and B on that layer is given type 6 beforehand, so the check on B shows the
// refresh redrew the whole layer, not just A.
TEST_F(CustomKeyEditorTest, ChooserPickWritesTheRowQueuesTask7AndRefreshesThePage)
{
    m_state.currentLayer = 1;
    // Layer 1 is used, and B on that layer is given type 6 beforehand, so the check on B shows the
    // refresh redrew the whole layer, not just A.
    Store(kKeyB, 1, 6, 0xE9);
    ASSERT_TRUE(m_editor.AssignFromChooser(kKeyA, ComposeKeyChoice(0x06, kChooserCtrl)));
    const KeyAssignmentRecord row = Stored(kKeyA, 1);
    EXPECT_EQ(row.macroType, 2);
    EXPECT_EQ(row.macroValue, 0x06);
    EXPECT_EQ(row.macroValue2, 0xE0);
    EXPECT_EQ(row.macroDesc, QStringLiteral("Ctrl+C"));
    EXPECT_EQ(TakeTasks(), std::vector<int>{7});
    EXPECT_EQ(Views(), Lines{"refreshed"});
    EXPECT_EQ(Label(kKeyA), QStringLiteral("Ctrl+C"));
    EXPECT_EQ(m_picture.Key(kKeyB)->macroType, 6) << "the whole layer was shown";
}

// A value-list pick posts only "label 4" for key A (0x04) instead of a full refresh.
TEST_F(CustomKeyEditorTest, ValueListPickSetsOnlyThatKeysLabel)
{
    ASSERT_TRUE(
        m_editor.AssignFromValueList(kKeyA, KeyCategory::Media, {0x223, QStringLiteral("Web\nHome")}));
    EXPECT_EQ(Stored(kKeyA).macroType, 6);
    EXPECT_EQ(Stored(kKeyA).macroValue, 0x223);
    EXPECT_EQ(Label(kKeyA), QStringLiteral("Web\nHome"));
    EXPECT_EQ(m_picture.Key(kKeyA)->macroType, 6);
    EXPECT_EQ(TakeTasks(), std::vector<int>{7});
    EXPECT_EQ(Views(), Lines{"label 4"});
}

TEST_F(CustomKeyEditorTest, NothingHappensWithoutAKeyAProfileOrARow)
{
    const KeyValueItem item{0xE9, QStringLiteral("Vol+")};
    struct Case
    {
        int key;
        int profile;
    };
    // The cases are key 0, key -1, profile 0, and key 0x68, which has no row; each one must fail
    // for all three operations.
    for (const Case& c : {Case{0, kProfile}, Case{-1, kProfile}, Case{kKeyA, 0}, Case{0x68, kProfile}}) {
        m_state.pageProfile = c.profile;
        EXPECT_FALSE(m_editor.AssignFromValueList(c.key, KeyCategory::Media, item))
            << c.key << " " << c.profile;
        EXPECT_FALSE(m_editor.AssignFromChooser(c.key, ComposeKeyChoice(0x06, 0)));
        EXPECT_FALSE(m_editor.ResetKey(c.key));
    }
    m_state.pageProfile = kProfile;
    EXPECT_EQ(Stored(kKeyA).macroValue, kKeyA);
    EXPECT_TRUE(TakeTasks().empty());
    EXPECT_TRUE(Views().empty());
}

TEST_F(CustomKeyEditorTest, AMacroPlaceWithoutItsMacroIsNotBound)
{
    // The list offers ten places; only the places whose macro exists bind a key (the keyboard
    // could play nothing for the others while the key showed a macro).
    const int made = m_db.NewMacro(QStringLiteral("M 1"));
    ASSERT_GT(made, 0);
    EXPECT_FALSE(m_editor.AssignFromValueList(kKeyA, KeyCategory::Macros, {made + 1, QStringLiteral("M2")}));
    EXPECT_FALSE(m_editor.DropValue(kKeyA, KeyCategory::Macros, {made + 1, QStringLiteral("M2")}));
    EXPECT_EQ(Stored(kKeyA).macroType, 2);
    EXPECT_TRUE(TakeTasks().empty());

    EXPECT_TRUE(m_editor.AssignFromValueList(kKeyA, KeyCategory::Macros, {made, QStringLiteral("M1")}));
    EXPECT_EQ(Stored(kKeyA).macroType, 3);
    EXPECT_EQ(Stored(kKeyA).macroValue, made);
}

TEST_F(CustomKeyEditorTest, DropWritesOnlyWhenTheLabelIsNotEmpty)
{
    // A disable choice dropped onto a key has no label and is refused, and so is a mouse value
    // with an empty label.
    EXPECT_FALSE(m_editor.DropKeyChoice(kKeyA, ComposeKeyChoice(kDisableKeyCode, 0)));
    EXPECT_FALSE(m_editor.DropValue(kKeyA, KeyCategory::Mouse, {1, QString()}));
    EXPECT_EQ(Stored(kKeyA).macroType, 2);
    EXPECT_TRUE(TakeTasks().empty());

    EXPECT_TRUE(m_editor.DropValue(kKeyA, KeyCategory::Mouse, {8, QStringLiteral("Back")}));
    EXPECT_EQ(Stored(kKeyA).macroType, 5);
    EXPECT_EQ(TakeTasks(), std::vector<int>{7});
    // A picked disable entry without a drop has no label but still disables the key.
    EXPECT_TRUE(m_editor.AssignFromChooser(kKeyB, ComposeKeyChoice(kDisableKeyCode, 0)));
    EXPECT_EQ(Stored(kKeyB).macroType, 1);
}

TEST_F(CustomKeyEditorTest, ResetOfOneKeyByLayer)
{
    // Standard layer: the key itself, the Fn key FN1.
    Store(kKeyCaps, 0, 2, 0xE0);
    Store(kFn, 0, 2, 0x04);
    ASSERT_TRUE(m_editor.ResetKey(kKeyCaps));
    ASSERT_TRUE(m_editor.ResetKey(kFn));
    EXPECT_EQ(Stored(kKeyCaps).macroValue, kKeyCaps);
    EXPECT_EQ(Stored(kFn).macroType, 12);
    EXPECT_EQ(Stored(kFn).macroValue, 0x1FF);
    EXPECT_EQ(Label(kFn), QStringLiteral("FN1"));

    // Another layer: a copy of the keyboard's factory row, or unchanged without one.
    m_state.currentLayer = 1;
    // 0x1E gets a factory row on layer 1 and 0x1F does not. After the resets, 0x1E holds the
    // factory 0x3A "F1" and 0x1F keeps type 5.
    StoreFactory(0x1E, 1, 2, 0x3A, "F1");
    Store(0x1E, 1, 5, 1);
    Store(0x1F, 1, 5, 2);
    ASSERT_TRUE(m_editor.ResetKey(0x1E));
    ASSERT_TRUE(m_editor.ResetKey(0x1F));
    EXPECT_EQ(Stored(0x1E, 1).macroValue, 0x3A);
    EXPECT_EQ(Stored(0x1E, 1).macroDesc, QStringLiteral("F1"));
    EXPECT_EQ(Stored(0x1F, 1).macroType, 5);
    // Each of the four ResetKey calls queues task 7, including the reset of 0x1F, which leaves its
    // row unchanged.
    EXPECT_EQ(TakeTasks(), (std::vector<int>{7, 7, 7, 7}));
}

TEST_F(CustomKeyEditorTest, ResettingOneHalfOfAPairResetsItsPartner)
{
    // Packs the two halves, giving 0x00070004: 0x04 in the low 16 bits and 0x07 above them.
    const int pair = kKeyA | (0x07 << 16);
    Store(kKeyA, 0, 17, 3, pair, 0x07);
    Store(0x07, 0, 17, 3, pair, kKeyA);
    // Resetting B restores 0x08, the low half of 0x00090008, even though B itself is neither half.
    Store(kKeyB, 0, 17, 4, 0x00090008, 0x09); // names neither half as itself
    ASSERT_TRUE(m_editor.ResetKey(0x07));
    EXPECT_EQ(Stored(kKeyA).macroType, 2);
    EXPECT_EQ(Stored(kKeyA).macroValue, kKeyA);
    EXPECT_EQ(Stored(0x07).macroValue, 0x07);
    ASSERT_TRUE(m_editor.ResetKey(kKeyB));
    EXPECT_EQ(Stored(0x08).macroValue, 0x08);
    // One task 7 is queued for each ResetKey call, not for each row written.
    EXPECT_EQ(TakeTasks(), (std::vector<int>{7, 7}));
}

TEST_F(CustomKeyEditorTest, DvorakThenDefaultRestoresQ)
{
    m_editor.ChoosePreset(key_preset::kDvorak);
    EXPECT_EQ(Stored(kKeyQ).macroValue, 0x34);
    EXPECT_EQ(Stored(kKeyQ).macroDesc, QStringLiteral("'"));
    EXPECT_EQ(Label(kKeyQ), QStringLiteral("'"));
    EXPECT_EQ(Stored(kFn).macroValue, 0x1FF);
    // Choosing a preset stores 205 under the preset config key and queues task 7 and then task 14.
    EXPECT_EQ(m_db.GetConfigNumber(0, QString::fromLatin1(config_key::kKeyProfilePreset)), 205);
    EXPECT_EQ(TakeTasks(), (std::vector<int>{7, 14}));

    m_editor.ChoosePreset(key_preset::kDefault);
    EXPECT_EQ(Stored(kKeyQ).macroValue, kKeyQ);
    EXPECT_EQ(Stored(kKeyQ).macroDesc, QStringLiteral("Q"));
}

TEST_F(CustomKeyEditorTest, ResetReappliesThePresetToTheResetKeyOnly)
{
    m_editor.ChoosePreset(key_preset::kDvorak);
    Store(kKeyA, 0, 2, 0x06, 0xE0); // Ctrl+C on A
    Store(kKeyB, 0, 3, 1);          // a macro on B
    TakeTasks();
    Views();

    ASSERT_TRUE(m_editor.ResetKey(kKeyB));
    // Only the reset key gets the preset's value again; A keeps its Ctrl+C with 0xE0 in value2.
    EXPECT_EQ(Stored(kKeyB).macroValue, 0x1B) << "B is X under Dvorak";
    EXPECT_EQ(Stored(kKeyA).macroValue2, 0xE0) << "the other keys keep their assignments";
    EXPECT_EQ(TakeTasks(), std::vector<int>{7});
}

TEST_F(CustomKeyEditorTest, ResetAllShowsTheFirstPresetAndReappliesTheStoredOne)
{
    m_state.currentLayer = 1;
    StoreFactory(0x1E, 1, 2, 0x3A, "F1");
    Store(kKeyA, 1, 5, 1);
    m_db.SetConfig(0, QString::fromLatin1(config_key::kKeyProfilePreset), key_preset::kColemak);
    // With Colemak stored, the reset layer takes the preset's values over its factory rows: 0x08
    // becomes 0x09 and 0x1E returns to its own code. The views show "preset 0" before "refreshed".
    m_editor.ResetAllKeys();
    // The preset is in force on the reset layer, over the factory rows.
    EXPECT_EQ(Stored(0x08, 1).macroValue, 0x09);
    EXPECT_EQ(Stored(kKeyA, 1).macroValue, kKeyA);
    EXPECT_EQ(Stored(0x1E, 1).macroValue, 0x1E);
    EXPECT_EQ(TakeTasks(), std::vector<int>{7});
    EXPECT_EQ(Views(), (Lines{"preset 0", "refreshed"}));

    // Without a stored preset the factory rows stand; a key without one is left as it was.
    m_db.SetConfig(0, QString::fromLatin1(config_key::kKeyProfilePreset), key_preset::kNone);
    // With kNone, 0x1E takes its factory value 0x3A again, while 0x08, which has no factory row,
    // keeps the 0x09 written by the earlier reset.
    m_editor.ResetAllKeys();
    EXPECT_EQ(Stored(0x1E, 1).macroValue, 0x3A);
    EXPECT_EQ(Stored(0x08, 1).macroValue, 0x09);
}

TEST_F(CustomKeyEditorTest, StoredPresetAfterAReadKeepsWhatTheKeyboardSaid)
{
    Store(kKeyCaps, 0, 2, 0xE0); // read back from the keyboard: Caps Lock gives Left Ctrl
    // Without a chosen preset nothing is written or queued, and the selector is shown at -1. With
    // Dvorak stored, Q changes but Caps keeps the 0xE0 read back, and the selector moves to 2.
    m_editor.ApplyStoredPresetAfterRead();
    EXPECT_EQ(Stored(kKeyCaps).macroValue, 0xE0);
    EXPECT_TRUE(TakeTasks().empty()) << "no preset was ever chosen";
    EXPECT_EQ(Views(), Lines{"preset -1"});

    m_db.SetConfig(0, QString::fromLatin1(config_key::kKeyProfilePreset), key_preset::kDvorak);
    m_editor.ApplyStoredPresetAfterRead();
    EXPECT_EQ(Stored(kKeyQ).macroValue, 0x34);
    EXPECT_EQ(Stored(kKeyCaps).macroValue, 0xE0);
    EXPECT_EQ(TakeTasks(), std::vector<int>{7});
    EXPECT_EQ(Views(), (Lines{"preset 2", "refreshed"}));
}

TEST_F(CustomKeyEditorTest, LayerChoiceMovesBothSelectorsAndShowsThatLayer)
{
    Store(kKeyA, 2, 6, 0xE9);
    KeyAssignmentRecord row = Stored(kKeyA, 2);
    row.macroDesc = QStringLiteral("Vol+");
    m_db.UpdateKeyAssignment(row);
    m_editor.SelectLayer(2);
    EXPECT_EQ(m_state.currentLayer, 2);
    EXPECT_EQ(Label(kKeyA), QStringLiteral("Vol+"));
    EXPECT_EQ(Views(), (Lines{"layer 2", "refreshed"}));
    // Layer 8 is ignored, so the current layer stays 2.
    m_editor.SelectLayer(8);
    EXPECT_EQ(m_state.currentLayer, 2);
}

TEST_F(CustomKeyEditorTest, MacroListCountsTheStoredSteps)
{
    const int id = m_db.NewMacro(QStringLiteral("m"));
    ASSERT_EQ(id, 1);
    for (int i = 0; i < 3; ++i) {
        MacroEventRecord event;
        event.macroId = id, event.recordIndex = i;
        m_db.AddMacroEvent(event);
    }
    const auto items = m_editor.ValueList(KeyCategory::Macros);
    // A place whose macro exists shows its stored step count, here three events, under the name;
    // the second place has no macro and shows only "M2".
    EXPECT_EQ(items[0].label, QStringLiteral("M1\n(3)"));
    EXPECT_EQ(items[1].label, QStringLiteral("M2"));
}

} // namespace
} // namespace kx
