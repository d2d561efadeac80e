// The advanced-key page driven as a user drives it: a kind button, keys clicked on the picture and
// picked in the editor, OK; then the store, the queued tasks and, after the worker's turn, the
// simulated keyboard's tables. Also the editor's refusals, editing from the picture, delete,
// reset and the layer selector.
#include "advanced_key_page_fixture.h"
#include "features/advanced/advanced_key_list.h"
#include "gui/keyboard/key_layer_ctrl.h"
#include "gui/widgets/button_controls.h"
#include "gui/widgets/list_controls.h"
#include "keyboard/key_chooser.h"

#include <algorithm>

namespace kx {
namespace {

constexpr int kDks = 14, kMt = 15, kTgl = 16, kSocd = 18, kOks = 19;
constexpr int kKeyA = 0x04, kKeyD = 0x07, kKeyS = 0x16, kKeyW = 0x1A, kEsc = 0x29, kCapsLock = 0x39,
              kLeftCtrl = 0xE0;
constexpr int kTaskSendKeys = 7, kTaskSendLayer = 25;
constexpr int kStandardLayer = 0, kFirstFnLayer = 1;

class AdvancedKeyPageTest : public test::AdvancedKeyPageFixture
{
protected:
    void ClickKind(int macroType)
    {
        MButton* button = m_panel->KindButton(macroType);
        ASSERT_NE(button, nullptr);
        button->click();
    }
    void Choose(int keyCode) { Editor().OnKeyChosen(KeyChoice{keyCode, 0, 0, QString()}); }
    std::vector<AdvancedKeyRecord> Records()
    {
        std::vector<AdvancedKeyRecord> records;
        m_db.ListAdvancedKeys(Profile(), records);
        return records;
    }
    // A SOCD pair A / D in mode 1 on the standard layer, made through the page.
    int MakeSocdPair()
    {
        ClickKind(kSocd);
        ClickKey(kKeyA);
        ClickKey(kKeyD);
        Editor().Accept();
        Flush();
        EXPECT_EQ(m_panel->Editor(), nullptr);
        const std::vector<AdvancedKeyRecord> records = Records();
        return records.empty() ? 0 : records.back().macroId;
    }
};

// A mod-tap on Caps Lock (tap Esc, hold Ctrl): the record, the key's row, task 7, and on the
// keyboard the pair slot and the key's entry with its hold time.
TEST_F(AdvancedKeyPageTest, AModTapMadeOnThePageReachesTheKeyboardsPairTable)
{
    ClickKind(kMt);
    ASSERT_NE(m_panel->Editor(), nullptr);
    for (int kind = kDks; kind <= kOks; ++kind)
        EXPECT_FALSE(m_panel->KindButton(kind)->isEnabled()) << "kind buttons wait while the editor is open";
    ClickKey(kCapsLock);
    Choose(kEsc);
    Choose(kLeftCtrl); // the hold key follows the tap key
    Editor().Accept();
    Flush();

    EXPECT_EQ(m_panel->Editor(), nullptr);
    EXPECT_TRUE(m_panel->KindButton(kMt)->isEnabled());
    const std::vector<AdvancedKeyRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].key1Value, kEsc);
    EXPECT_EQ(records[0].key2Value, kLeftCtrl);
    EXPECT_EQ(records[0].reserved, 200);
    EXPECT_EQ(Row(kStandardLayer, kCapsLock).macroType, kMt);
    EXPECT_EQ(Row(kStandardLayer, kCapsLock).macroValue, records[0].macroId);
    ASSERT_EQ(m_panel->Items().size(), 1u);
    EXPECT_TRUE(m_panel->List()->GetText(0).startsWith(QStringLiteral("MT"))) << m_panel->List()->GetText(0).toStdString();

    EXPECT_EQ(RunTasks(), std::vector<int>{kTaskSendKeys});
    EXPECT_EQ(Slot(&SimFirmware::PairTable, 0, 6), (Bytes{0x10, 0x00, kEsc, 0x10, 0x01, 0x00}));
    EXPECT_EQ(Entry(kStandardLayer, kCapsLock), (Bytes{0x92, 0x00, 20}));
}

// A DKS on W with two actions: travel points from the picker, trigger toggles per point and edge,
// four action rows, and the keyboard's DKS slot.
TEST_F(AdvancedKeyPageTest, ADksWithTwoActionsStoresFourActionRowsAndFillsItsSlot)
{
    ClickKind(kDks);
    ClickKey(kKeyW);
    m_travelPicks = {15, 20, 30, 35};
    for (int point = 0; point < 4; ++point)
        Editor().GetControlAs<MButton>(20 + point)->click();
    // Action 1: A, pressed at point 1 going down, released at point 1 coming up.
    Editor().GetControlAs<MButton>(30)->click();
    Choose(kKeyA);
    Editor().GetControlAs<MButton>(40 + 0 * 8 + 0)->click();
    Editor().GetControlAs<MButton>(40 + 0 * 8 + 1)->click();
    // Action 2: S at point 4 going down.
    Editor().GetControlAs<MButton>(31)->click();
    Choose(kKeyS);
    Editor().GetControlAs<MButton>(40 + 1 * 8 + 3 * 2)->click();
    Editor().Accept();
    Flush();

    const std::vector<AdvancedKeyRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].key1Value, 0x140F);
    EXPECT_EQ(records[0].key2Value, 0x231E);
    std::vector<KeyItemRecord> items;
    m_db.ListKeyItems(records[0].macroId, items);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].triggerState1, 0x0003);
    EXPECT_EQ(items[1].triggerState1, 0x1000);
    EXPECT_EQ(items[2].keyValue, 0);

    RunTasks();
    EXPECT_EQ(Slot(&SimFirmware::DksTable, 0, 24),
              (Bytes{0x0F, 0x14, 0x1E, 0x23, 0x10, 0x00, kKeyA, 0x03, 0x00, 0x10, 0x00, kKeyS, 0x00, 0x10,
                     0x10, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Entry(kStandardLayer, kKeyW)[0], 0x90);

    // The keyboard plays it: A where W reaches 1.5 mm and again where it leaves it. S waits at
    // 3.5 mm, below the bottom of this keyboard's 3.3 mm switches, so it never fires.
    const auto press = [this](int hundredths) {
        m_sim.keyboard->PressKey(kKeyW, hundredths);
        return m_sim.keyboard->Inspect([](const SimFirmware& f) { return f.PlayedActions(); });
    };
    using sim::PlayedAction;
    EXPECT_TRUE(press(140).empty()) << "above the first point";
    EXPECT_EQ(press(160), (std::vector<PlayedAction>{{0, kKeyA, 0, true}}));
    EXPECT_EQ(press(330).size(), 1u) << "pressed to the bottom";
    EXPECT_EQ(press(0), (std::vector<PlayedAction>{{0, kKeyA, 0, true}, {0, kKeyA, 0, false}}));
}

// Advanced keys whose slots move: every key that holds a DKS must still play its own actions on
// the keyboard after the edits, whichever layer they were made on and in whatever order the
// worker's turns come. Each case makes its keys through the page, edits, runs the queued tasks,
// then presses each key on its layer of the simulated keyboard.
enum class SlotEdit
{
    DeleteOnFnLayer,
    ResetFirstOfLayer,
    RemapThenWriteOtherLayer,
    TwoKindsBeforeTheWorker,
};
struct KeyPlays
{
    int layer;
    int key;
    int actionKey; // 0: the key plays no advanced key
};
struct SlotCase
{
    const char* name;
    SlotEdit edit;
    std::vector<KeyPlays> plays;
};

constexpr int kKeyQ = 0x14, kKeyE = 0x08, kKeyF = 0x09, kKeyX = 0x1B;

class DksSlotsTest : public AdvancedKeyPageTest, public ::testing::WithParamInterface<SlotCase>
{
protected:
    void OnLayer(int layer)
    {
        m_panel->OnMessage(111, 2, layer, QString());
        Flush();
    }
    // A DKS on `key` of the current layer that presses `action` where the key reaches 1.0 mm.
    void MakeDks(int key, int action)
    {
        ClickKind(kDks);
        ClickKey(key);
        m_travelPicks = {10, 15, 20, 25};
        for (int point = 0; point < 4; ++point)
            Editor().GetControlAs<MButton>(20 + point)->click();
        Editor().GetControlAs<MButton>(30)->click();
        Choose(action);
        Editor().GetControlAs<MButton>(40)->click();
        Editor().Accept();
        Flush();
    }
    // The actions' keys the keyboard plays when the key goes to 1.5 mm and back on its layer.
    std::vector<int> PlayedKeys(int layer, int key)
    {
        const auto played = [this] { return m_sim.keyboard->Inspect([](const SimFirmware& f) { return f.PlayedActions(); }); };
        m_sim.keyboard->SwitchLayer(layer);
        const std::size_t before = played().size();
        m_sim.keyboard->PressKey(key, 150);
        m_sim.keyboard->PressKey(key, 0);
        const std::vector<sim::PlayedAction> after = played();
        std::vector<int> keys;
        for (std::size_t i = before; i < after.size(); ++i)
            keys.push_back(after[i].keyCode);
        m_sim.keyboard->SwitchLayer(kStandardLayer);
        return keys;
    }
};

TEST_P(DksSlotsTest, EveryDksKeyPlaysItsOwnActions)
{
    switch (GetParam().edit) {
    case SlotEdit::DeleteOnFnLayer: {
        MakeDks(kKeyW, kKeyA);
        RunTasks();
        OnLayer(kFirstFnLayer);
        MakeDks(kKeyD, kKeyS);
        ClickKind(kTgl);
        ClickKey(kKeyQ);
        Choose(kKeyE);
        Editor().Accept();
        Flush();
        RunTasks();
        const std::vector<AdvancedListItem> items = m_panel->Items();
        const auto toggle = std::find_if(items.begin(), items.end(),
                                         [](const AdvancedListItem& item) { return item.macroType == kTgl; });
        ASSERT_NE(toggle, items.end());
        m_panel->List()->SetCurSel(static_cast<int>(toggle - items.begin()));
        m_host.GetControlAs<MButton>(114)->click();
        Flush();
        EXPECT_EQ(RunTasks(), std::vector<int>{kTaskSendLayer});
        break;
    }
    case SlotEdit::ResetFirstOfLayer:
        MakeDks(kKeyW, kKeyA);
        MakeDks(kKeyD, kKeyS);
        RunTasks();
        m_model.SetKeySelected(kKeyW, true);
        m_host.GetControlAs<MButton>(107)->click();
        Flush();
        EXPECT_EQ(RunTasks(), std::vector<int>{kTaskSendKeys});
        break;
    case SlotEdit::RemapThenWriteOtherLayer:
        MakeDks(kKeyW, kKeyA);
        OnLayer(kFirstFnLayer);
        MakeDks(kKeyD, kKeyS);
        RunTasks();
        OnLayer(kStandardLayer);
        EXPECT_TRUE(m_core.editor.AssignFromChooser(kKeyW, KeyChoice{kKeyX, 0, 0, QStringLiteral("X")}));
        RunTasks();
        OnLayer(kFirstFnLayer);
        EXPECT_TRUE(m_core.editor.AssignFromChooser(kKeyF, KeyChoice{kKeyE, 0, 0, QStringLiteral("E")}));
        RunTasks();
        break;
    case SlotEdit::TwoKindsBeforeTheWorker:
        MakeDks(kKeyW, kKeyA);
        ClickKind(kMt);
        ClickKey(kCapsLock);
        Choose(kEsc);
        Choose(kLeftCtrl);
        Editor().Accept();
        Flush();
        RunTasks();
        EXPECT_EQ(Slot(&SimFirmware::PairTable, 0, 6), (Bytes{0x10, 0x00, kEsc, 0x10, 0x01, 0x00}));
        break;
    }
    for (const KeyPlays& p : GetParam().plays)
        EXPECT_EQ(PlayedKeys(p.layer, p.key), p.actionKey == 0 ? std::vector<int>{} : std::vector<int>{p.actionKey})
            << "layer " << p.layer << " key " << p.key;
}

INSTANTIATE_TEST_SUITE_P(
    SlotsMove, DksSlotsTest,
    ::testing::Values(
        SlotCase{"a layer write numbers its slots over the whole profile", SlotEdit::DeleteOnFnLayer,
                 {{kStandardLayer, kKeyW, kKeyA}, {kFirstFnLayer, kKeyD, kKeyS}, {kFirstFnLayer, kKeyQ, 0}}},
        SlotCase{"resetting the first DKS of a layer moves the next one into its slot", SlotEdit::ResetFirstOfLayer,
                 {{kStandardLayer, kKeyW, 0}, {kStandardLayer, kKeyD, kKeyS}}},
        SlotCase{"a remap moves the slot of a DKS on another layer, written later", SlotEdit::RemapThenWriteOtherLayer,
                 {{kStandardLayer, kKeyW, 0}, {kFirstFnLayer, kKeyD, kKeyS}}},
        SlotCase{"two kinds assigned before the worker's turn both send their tables",
                 SlotEdit::TwoKindsBeforeTheWorker, {{kStandardLayer, kKeyW, kKeyA}}}),
    [](const ::testing::TestParamInfo<SlotCase>& info) {
        switch (info.param.edit) {
        case SlotEdit::DeleteOnFnLayer:
            return std::string("DeleteOnFnLayer");
        case SlotEdit::ResetFirstOfLayer:
            return std::string("ResetFirstOfLayer");
        case SlotEdit::RemapThenWriteOtherLayer:
            return std::string("RemapThenWriteOtherLayer");
        case SlotEdit::TwoKindsBeforeTheWorker:
            return std::string("TwoKindsBeforeTheWorker");
        }
        return std::string();
    });

// OK refuses an editor without the keys its kind needs, says so with the page's texts, stores
// nothing and stays open; cancel closes it and lets the kind buttons work again.
TEST_F(AdvancedKeyPageTest, OkWithoutTheKeysSaysSoStoresNothingAndKeepsTheEditor)
{
    struct Case
    {
        const char* what;
        int kind;
        std::vector<int> clicks;
    };
    const Case cases[] = {
        {"toggle without any key", kTgl, {}},
        {"toggle with its key but nothing to toggle", kTgl, {kKeyA}},
        {"SOCD with one key", kSocd, {kKeyA}},
        {"one-key switch with one key clicked twice", kOks, {kKeyA, kKeyA}},
    };
    for (const Case& c : cases) {
        m_asked.clear();
        ClickKind(c.kind);
        for (int key : c.clicks)
            ClickKey(key);
        Editor().Accept();
        ASSERT_EQ(m_asked.size(), 1u) << c.what;
        EXPECT_EQ(m_asked[0].title, GetText(1100)) << c.what;
        EXPECT_EQ(m_asked[0].message, GetText(1099)) << c.what;
        EXPECT_NE(m_panel->Editor(), nullptr) << c.what;
        Editor().Cancel();
        Flush();
        EXPECT_EQ(m_panel->Editor(), nullptr) << c.what;
        EXPECT_TRUE(m_panel->KindButton(c.kind)->isEnabled()) << c.what;
    }
    EXPECT_TRUE(Records().empty());
    EXPECT_TRUE(m_tasks.empty());
}

// A SOCD pair: both keys hold it with their partner, both get the pair's performance values and
// the list shows one item with its mode; clicking either key selects that item and opens the
// editor on the record.
TEST_F(AdvancedKeyPageTest, ASocdPairMarksBothKeysAndClickingOneOpensItsRecord)
{
    const int id = MakeSocdPair();
    ASSERT_GT(id, 0);
    const std::vector<AdvancedKeyRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].key2Value, 20 | (20 << 16)) << "the editor's default sensitivities";
    EXPECT_EQ(records[0].reserved, 75) << "the editor's default actuation point";
    EXPECT_EQ(Row(kStandardLayer, kKeyA).macroValue3, kKeyD);
    EXPECT_EQ(Row(kStandardLayer, kKeyD).macroValue3, kKeyA);
    EXPECT_EQ(m_performance.size(), 2u);
    EXPECT_EQ(m_performanceSyncs, std::vector<int>{Profile()});
    ASSERT_EQ(m_panel->Items().size(), 1u);
    EXPECT_TRUE(m_panel->List()->GetText(0).contains(GetText(770)));

    ClickKey(kKeyD);
    ASSERT_NE(m_panel->Editor(), nullptr);
    EXPECT_EQ(Editor().EditId(), id);
    EXPECT_EQ(m_panel->List()->GetCurSel(), 0);
    std::vector<int> chosen = m_model.SelectedKeys();
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (std::vector<int>{kKeyA, kKeyD})) << "both keys of the pair";
    RunTasks();
    EXPECT_EQ(Slot(&SimFirmware::PairTable, 0, 6), (Bytes{0x10, 0x00, kKeyA, 0x10, 0x00, kKeyD}));
    EXPECT_EQ(Slot(&SimFirmware::PairTable, 1, 6), (Bytes{0x10, 0x00, kKeyD, 0x10, 0x00, kKeyA}));
}

// Delete of the selected item: the record goes, both keys are themselves again, task 25 rewrites
// the layer and the keyboard's entries are plain keys.
TEST_F(AdvancedKeyPageTest, DeletingTheSelectedPairResetsBothKeysThroughTheLayerWrite)
{
    const int id = MakeSocdPair();
    RunTasks();
    m_panel->List()->SetCurSel(0);
    m_host.GetControlAs<MButton>(114)->click();
    Flush();

    EXPECT_TRUE(Records().empty());
    AdvancedKeyRecord gone;
    EXPECT_FALSE(m_db.GetAdvancedKey(id, gone));
    for (int key : {kKeyA, kKeyD}) {
        EXPECT_EQ(Row(kStandardLayer, key).macroType, 2) << key;
        EXPECT_EQ(Row(kStandardLayer, key).macroValue, key) << key;
    }
    EXPECT_TRUE(m_panel->Items().empty());
    EXPECT_EQ(RunTasks(), std::vector<int>{kTaskSendLayer});
    EXPECT_NE(Entry(kStandardLayer, kKeyA)[0], 0x94);
    EXPECT_NE(Entry(kStandardLayer, kKeyD)[0], 0x94);
}

// Reset key on one half of a pair resets its partner too; reset all asks first and does nothing
// when cancelled. Neither deletes the record.
TEST_F(AdvancedKeyPageTest, ResetKeyTakesThePartnerAlongAndResetAllAsksFirst)
{
    MakeSocdPair();
    m_model.SetKeySelected(kKeyA, true);
    m_host.GetControlAs<MButton>(107)->click();
    Flush();
    EXPECT_EQ(Row(kStandardLayer, kKeyA).macroType, 2);
    EXPECT_EQ(Row(kStandardLayer, kKeyD).macroType, 2);
    EXPECT_TRUE(m_panel->Items().empty());
    EXPECT_EQ(Records().size(), 1u);

    ClickKind(kTgl);
    ClickKey(kKeyS);
    Choose(kKeyW);
    Editor().Accept();
    Flush();
    ASSERT_EQ(m_panel->Items().size(), 1u);
    m_answer = kModalCancel;
    m_host.GetControlAs<MButton>(108)->click();
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].title, GetText(202));
    EXPECT_EQ(m_asked[0].message, GetText(201));
    EXPECT_EQ(Row(kStandardLayer, kKeyS).macroType, kTgl);
    m_answer = kModalOk;
    m_host.GetControlAs<MButton>(108)->click();
    Flush();
    EXPECT_EQ(Row(kStandardLayer, kKeyS).macroType, 2);
    EXPECT_TRUE(m_panel->Items().empty());
}

// The layer selector moves the shared layer; an advanced key made there lives on that layer only
// and the list follows the layer shown.
TEST_F(AdvancedKeyPageTest, TheLayerSelectorMovesTheListAndWhereKeysAreMade)
{
    m_panel->OnMessage(111, 2, kFirstFnLayer, QString());
    Flush();
    EXPECT_EQ(m_core.state.currentLayer.load(), kFirstFnLayer);
    ClickKind(kTgl);
    ClickKey(kKeyA);
    Choose(kKeyD);
    Editor().Accept();
    Flush();
    EXPECT_EQ(Row(kFirstFnLayer, kKeyA).macroType, kTgl);
    EXPECT_NE(Row(kStandardLayer, kKeyA).macroType, kTgl);
    EXPECT_EQ(m_panel->Items().size(), 1u);

    m_panel->OnMessage(111, 2, kStandardLayer, QString());
    Flush();
    EXPECT_TRUE(m_panel->Items().empty());
    EXPECT_EQ(m_panel->LayerSelector()->GetCurSel(), kStandardLayer);
}

} // namespace
} // namespace kx
