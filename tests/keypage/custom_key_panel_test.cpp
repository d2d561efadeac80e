// The custom-key page driven as a user drives it: picking a key and a function, the value lists,
// drops, presets, resets and the layer selectors, checked in the store, the task queue and the
// page's controls.
#include "app/pages/custom_key/custom_key_ids.h"
#include "features/keys/key_presets.h"
#include "gui/dialogs/message_box.h"
#include "gui/keyboard/key_drag.h"
#include "gui/keyboard/key_func_control.h"
#include "gui/keyboard/key_layer_ctrl.h"
#include "gui/keyboard/key_type_tab.h"
#include "gui/keyboard/key_value_list.h"
#include "gui/keyboard/keyboard_ctrl.h"
#include "gui/widgets/button_controls.h"
#include "gui/widgets/combo_controls.h"
#include "keyboard/key_chooser.h"
#include "keyboard/key_name.h"
#include "keypage_fixture.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTest>

namespace kx {
namespace {

// Task ids that TakeTasks reports: 7 follows a change to key assignments, 14 a preset change.
constexpr int kTaskSendKeys = 7;
constexpr int kTaskSendOptions = 14;
// Keyboard usages from the HID usage table, except 0xFF, the code the layouts give the Fn key.
constexpr int kKeyA = 0x04, kKeyC = 0x06, kKeyQ = 0x14, kKeyApostrophe = 0x34, kKeyFn = 0xFF;
constexpr int kLeftCtrlUsage = 0xE0;
// Layer numbers as the layer selector indexes them: 0 is the standard layer, 1 the first Fn layer.
constexpr int kStandardLayer = 0, kFirstFnLayer = 1;

class CustomKeyPanelTest : public test::KeyPageFixture
{
protected:
    // Clicks the centre of the key's rectangle on the picture widget. The ASSERT only returns from
    // this helper, so a key missing from the picture fails the test but the caller carries on.
    void ClickKey(int keyCode)
    {
        const QRectF rect = m_panel->Picture()->KeyRectOnWidget(keyCode);
        ASSERT_FALSE(rect.isEmpty()) << keyCode;
        QTest::mouseClick(m_panel->Picture(), Qt::LeftButton, {}, rect.center().toPoint());
    }
    // Clicks the selector's item for that layer, then calls Flush so the checks see the layer
    // switch.
    void ClickLayer(int layer)
    {
        QTest::mouseClick(m_panel->LayerSelector(), Qt::LeftButton, {},
                          m_panel->LayerSelector()->ItemRect(layer).center().toPoint());
        Flush();
    }
    // The tab index is the enum value, so the tab order must match KeyCategory; no Flush follows
    // this click.
    void ClickCategory(KeyCategory category)
    {
        QTest::mouseClick(m_panel->CategoryTabs(), Qt::LeftButton, {},
                          m_panel->CategoryTabs()->ItemRect(static_cast<int>(category)).center().toPoint());
    }
    // Clicks one item of the list now shown and flushes, so the assignment it makes is in the
    // store before the checks.
    void ClickValue(int index)
    {
        QTest::mouseClick(m_panel->ValueList(), Qt::LeftButton, {},
                          m_panel->ValueList()->ItemRect(index).center().toPoint());
        Flush();
    }
    // The user picks an item of a drop-down box.
    static void Pick(MComboBox* box, int index)
    {
        // setCurrentIndex alone does not emit activated, which Qt sends only on user interaction,
        // so the signal is emitted by hand to reach the page's handler.
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    void Click(int id)
    {
        // Looks the button up by control id on the host; a missing control, or one that is not an
        // MButton, fails the test.
        auto* button = m_host.GetControlAs<MButton>(id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        Flush();
    }
    // The label the shown picture gives the key, which follows the current layer.
    QString KeyLabel(int keyCode) const { return m_model.Key(keyCode)->item.label; }
};

TEST_F(CustomKeyPanelTest, PickingCtrlCInTheChooserAssignsItToTheSelectedKeyOnTheLayer)
{
    LoadProfiles();
    // Layer first, then key, so the assignment must land on layer 1 only.
    ClickLayer(kFirstFnLayer);
    EXPECT_EQ(m_core.state.currentLayer, kFirstFnLayer);
    ClickKey(kKeyA);
    ASSERT_EQ(m_panel->Picture()->GetCurrentKeyValue(), kKeyA);
    // Drains the tasks queued by the clicks so far, so the check below sees only the assignment's
    // tasks.
    TakeTasks();

    KeyFuncControl* chooser = m_panel->Chooser();
    ASSERT_TRUE(chooser->isVisible());
    // Modifier, then key: the chooser combines them into one assignment, kind 2, with the key in
    // macroValue and the modifier usage in macroValue2.
    QTest::mouseClick(chooser, Qt::LeftButton, {}, chooser->ModifierRect(kChooserCtrl).center().toPoint());
    QTest::mouseClick(chooser, Qt::LeftButton, {}, chooser->KeyRectOnWidget(kKeyC).center().toPoint());
    Flush();

    const KeyAssignmentRecord row = Row(kFirstFnLayer, kKeyA);
    EXPECT_EQ(row.macroType, 2);
    EXPECT_EQ(row.macroValue, kKeyC);
    EXPECT_EQ(row.macroValue2, kLeftCtrlUsage);
    EXPECT_EQ(row.macroDesc, QStringLiteral("Ctrl+C"));
    EXPECT_EQ(TakeTasks(), std::vector<int>{kTaskSendKeys});
    EXPECT_EQ(KeyLabel(kKeyA), QStringLiteral("Ctrl+C"));
    // The standard layer keeps its A.
    EXPECT_EQ(Row(kStandardLayer, kKeyA).macroValue, kKeyA);
}

TEST_F(CustomKeyPanelTest, ValueListsAssignTheirKindAndLabel)
{
    struct Case
    {
        KeyCategory category;
        int index;
        int kind;
        int value;
        const char* label;
    };
    // Each case picks the index-th item of one category's list and gives the kind, value and label
    // it should store.
    const Case cases[] = {
        {KeyCategory::Media, 1, 6, 0xE9, "Vol+"}, {KeyCategory::ExtraKeys, 0, 2, 0x68, "F13"},
        {KeyCategory::System, 2, 12, 7, "Boot"},  {KeyCategory::Lighting, 0, 12, 0x2E, "RGB Mode+"},
        {KeyCategory::Macros, 0, 3, 1, "M1"},     {KeyCategory::Mouse, 4, 5, 7, "Forward"},
    };
    LoadProfiles();
    // The macro page makes the first macros when it is read; the list binds only those.
    ASSERT_EQ(m_db.NewMacro(QStringLiteral("M 1")), 1);
    ClickKey(kKeyA);
    for (const Case& c : cases) {
        ClickCategory(c.category);
        // Every list category hides the key chooser.
        EXPECT_FALSE(m_panel->Chooser()->isVisible());
        ASSERT_TRUE(m_panel->ValueList()->isVisible());
        TakeTasks();
        ClickValue(c.index);
        const KeyAssignmentRecord row = Row(kStandardLayer, kKeyA);
        EXPECT_EQ(row.macroType, c.kind) << c.label;
        EXPECT_EQ(row.macroValue, c.value) << c.label;
        // No list fills the second value.
        EXPECT_EQ(row.macroValue2, 0) << c.label;
        EXPECT_EQ(row.macroDesc, QString::fromUtf8(c.label));
        EXPECT_EQ(KeyLabel(kKeyA), QString::fromUtf8(c.label));
        // A macro key: the macro table first, so the key never points into a stale one.
        const std::vector<int> expected = c.category == KeyCategory::Macros ? std::vector<int>{8, kTaskSendKeys}
                                                                            : std::vector<int>{kTaskSendKeys};
        EXPECT_EQ(TakeTasks(), expected) << c.label;
    }
    // The mouse list shows its pictures; the macro list five to a row.
    ClickCategory(KeyCategory::Mouse);
    EXPECT_EQ(m_panel->ValueList()->GetItem(0)->image, QStringLiteral("icon/btn_mouse_left.png"));
    // Choosing the Keyboard category swaps the list back for the chooser.
    ClickCategory(KeyCategory::Keyboard);
    EXPECT_TRUE(m_panel->Chooser()->isVisible());
    EXPECT_FALSE(m_panel->ValueList()->isVisible());
}

TEST_F(CustomKeyPanelTest, NothingIsAssignedWithoutASelectedKeyOrAProfile)
{
    // No profile yet: the boxes are empty.
    ClickKey(kKeyA);
    // Before LoadProfiles, selecting a key and clicking a value writes no assignment and queues no
    // task.
    ClickCategory(KeyCategory::Media);
    ClickValue(1);
    EXPECT_TRUE(TakeTasks().empty());
    EXPECT_EQ(m_db.CountKeyAssignments(1), 0);

    LoadProfiles();
    // Clears the selection, so the current key value drops to zero or below and neither the list
    // nor Reset Key has a target.
    m_panel->Picture()->ResetAllItemCheck(false);
    ASSERT_LE(m_panel->Picture()->GetCurrentKeyValue(), 0);
    const KeyAssignmentRecord before = Row(kStandardLayer, kKeyA);
    ClickValue(1);
    Click(custom_key_id::kResetKey);
    EXPECT_TRUE(TakeTasks().empty());
    EXPECT_EQ(Row(kStandardLayer, kKeyA).macroValue, before.macroValue);
}

TEST_F(CustomKeyPanelTest, DropsAssignOnlyWhatTheShownPickerOffers)
{
    struct Case
    {
        const char* name;
        KeyCategory category;
        KeyDragPayload payload;
        bool written;
        int kind;
        int value;
        const char* label;
    };
    using S = KeyDragSource;
    // A drop is written only when its source is the picker now shown and that picker offers the
    // value. The payload's label is not stored; the list's own label ("Mute") or the one built by
    // the chooser ("Ctrl+C") is. A chooser modifier of 0x7F is refused, and value 3 becomes kind
    // 1, value 1 only when it carries the "Disable" label.
    const Case cases[] = {
        {"list value",
         KeyCategory::Media,
         {S::ValueList, 0xE2, 0, 0, QStringLiteral("x")},
         true,
         6,
         0xE2,
         "Mute"},
        {"value the list lacks",
         KeyCategory::Media,
         {S::ValueList, 0x1234, 0, 0, QStringLiteral("Evil")},
         false,
         0,
         0,
         ""},
        {"chooser value on a list",
         KeyCategory::Media,
         {S::KeyChooser, 0x06, 0, 0, QStringLiteral("C")},
         false,
         0,
         0,
         ""},
        {"chooser key",
         KeyCategory::Keyboard,
         {S::KeyChooser, 0x06, 0xE0, 0, QStringLiteral("?")},
         true,
         2,
         0x06,
         "Ctrl+C"},
        {"chooser key, forged modifier",
         KeyCategory::Keyboard,
         {S::KeyChooser, 0x06, 0x7F, 0, QStringLiteral("C")},
         false,
         0,
         0,
         ""},
        {"disable with its label",
         KeyCategory::Keyboard,
         {S::KeyChooser, 3, 0, 0, QStringLiteral("Disable")},
         true,
         1,
         1,
         "Disable"},
        {"disable without a label",
         KeyCategory::Keyboard,
         {S::KeyChooser, 3, 0, 0, QString()},
         false,
         0,
         0,
         ""},
        {"list value on the chooser",
         KeyCategory::Keyboard,
         {S::ValueList, 0xE2, 0, 0, QStringLiteral("Mute")},
         false,
         0,
         0,
         ""},
    };
    LoadProfiles();
    for (const Case& c : cases) {
        // Selects the category directly instead of clicking its tab.
        m_panel->ChooseCategory(c.category);
        const KeyAssignmentRecord before = Row(kStandardLayer, kKeyC);
        TakeTasks();
        // Returns whether the drop was written.
        EXPECT_EQ(m_panel->OnValueDropped(kKeyC, c.payload), c.written) << c.name;
        Flush();
        const KeyAssignmentRecord row = Row(kStandardLayer, kKeyC);
        if (c.written) {
            EXPECT_EQ(row.macroType, c.kind) << c.name;
            EXPECT_EQ(row.macroValue, c.value) << c.name;
            EXPECT_EQ(row.macroDesc, QString::fromUtf8(c.label)) << c.name;
            EXPECT_EQ(TakeTasks(), std::vector<int>{kTaskSendKeys}) << c.name;
            // Puts the row back, so the next case starts from the same assignment of C.
            m_db.UpdateKeyAssignment(before);
        } else {
            EXPECT_EQ(row.macroValue, before.macroValue) << c.name;
            EXPECT_EQ(row.macroDesc, before.macroDesc) << c.name;
            EXPECT_TRUE(TakeTasks().empty()) << c.name;
        }
    }
}

TEST_F(CustomKeyPanelTest, AValueDroppedOnThePictureIsAssignedToTheKeyUnderIt)
{
    LoadProfiles();
    ClickKey(kKeyA);
    m_panel->ChooseCategory(KeyCategory::Media);
    TakeTasks();
    const std::unique_ptr<QMimeData> data(
        EncodeKeyDrag({KeyDragSource::ValueList, 0xE2, 0, 0, QStringLiteral("Mute")}));
    // A drag arrives as a drag-enter first: only a widget that accepted it receives the drop.
    const QPointF at = m_panel->Picture()->KeyRectOnWidget(kKeyC).center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_panel->Picture(), &enter);
    // The drop goes to the same point, over key C, while key A stays selected.
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_panel->Picture(), &drop);
    ASSERT_TRUE(drop.isAccepted());
    // The picture reports the drop once the drag has ended.
    QApplication::processEvents();
    Flush();
    const KeyAssignmentRecord row = Row(kStandardLayer, kKeyC);
    EXPECT_EQ(row.macroType, 6);
    EXPECT_EQ(row.macroValue, 0xE2);
    EXPECT_EQ(KeyLabel(kKeyC), QStringLiteral("Mute"));
    EXPECT_EQ(TakeTasks(), std::vector<int>{kTaskSendKeys});
    // The selected key is not the one dropped on: it keeps its A.
    EXPECT_EQ(Row(kStandardLayer, kKeyA).macroValue, kKeyA);
}

TEST_F(CustomKeyPanelTest, DvorakFromThePresetBoxRewritesQAndTheDefaultRestoresIt)
{
    LoadProfiles();
    MComboBox* presets = m_panel->PresetBox();
    // The box holds every preset, and FindData locates an item by preset id, not by position.
    ASSERT_EQ(presets->GetCount(), kKeyPresetItemCount);
    const int dvorak = presets->FindData(key_preset::kDvorak);
    ASSERT_GE(dvorak, 0);
    EXPECT_EQ(presets->itemText(dvorak), QStringLiteral("Dvorak"));

    Pick(presets, dvorak);
    Flush();
    // Under Dvorak, Q produces the apostrophe usage, with that key's name as its label.
    KeyAssignmentRecord q = Row(kStandardLayer, kKeyQ);
    EXPECT_EQ(q.macroValue, kKeyApostrophe);
    EXPECT_EQ(q.macroDesc, KeyName(kKeyApostrophe));
    EXPECT_EQ(KeyLabel(kKeyQ), KeyName(kKeyApostrophe));
    // The chosen preset is kept in the config as key_profile_preset.
    EXPECT_EQ(m_db.GetConfigNumber(0, QStringLiteral("key_profile_preset")), key_preset::kDvorak);
    // Key assignments are sent before the options.
    EXPECT_EQ(TakeTasks(), (std::vector<int>{kTaskSendKeys, kTaskSendOptions}));

    // The default preset maps Q back to itself.
    Pick(presets, presets->FindData(key_preset::kDefault));
    Flush();
    q = Row(kStandardLayer, kKeyQ);
    EXPECT_EQ(q.macroValue, kKeyQ);
    EXPECT_EQ(KeyLabel(kKeyQ), QStringLiteral("Q"));
}

TEST_F(CustomKeyPanelTest, ResetAllAsksFirstAndDoesNothingOnCancel)
{
    LoadProfiles();
    // Colemak is chosen first, so the reset can be seen applying it again.
    Pick(m_panel->PresetBox(), m_panel->PresetBox()->FindData(key_preset::kColemak));
    Flush();
    ClickKey(kKeyA);
    m_panel->ChooseCategory(KeyCategory::Media);
    ClickValue(1);
    TakeTasks();
    const KeyAssignmentRecord assigned = Row(kStandardLayer, kKeyA);
    // Item 1 of the Media list is 0xE9, Vol+ as in the list cases.
    ASSERT_EQ(assigned.macroValue, 0xE9);

    // m_answer is what the message box returns, and m_asked records each question shown.
    m_answer = kModalCancel;
    Click(custom_key_id::kResetAll);
    ASSERT_EQ(m_asked.size(), 1u);
    // Message and title come from texts 235 and 236.
    EXPECT_EQ(m_asked[0].message, GetText(235));
    EXPECT_EQ(m_asked[0].title, GetText(236));
    EXPECT_EQ(m_asked[0].style, kMessageBoxStyleOkCancel);
    // Cancel leaves the assignment, the task queue and the preset box as they were.
    EXPECT_EQ(Row(kStandardLayer, kKeyA).macroValue, 0xE9);
    EXPECT_TRUE(TakeTasks().empty());
    EXPECT_EQ(m_panel->PresetBox()->GetCurSel(), m_panel->PresetBox()->FindData(key_preset::kColemak));

    m_answer = kModalOk;
    Click(custom_key_id::kResetAll);
    EXPECT_EQ(m_asked.size(), 2u);
    // Back to the key itself, then the Colemak preset still in force; the Fn key is FN1 again.
    EXPECT_EQ(Row(kStandardLayer, kKeyA).macroValue, kKeyA);
    EXPECT_EQ(Row(kStandardLayer, 0x08 /* E */).macroValue, 0x09 /* F */);
    EXPECT_EQ(Row(kStandardLayer, kKeyFn).macroValue, 0x1FF);
    EXPECT_EQ(TakeTasks(), std::vector<int>{kTaskSendKeys});
    // The box shows index 0 after the reset, although the Colemak mapping remains in the keys.
    EXPECT_EQ(m_panel->PresetBox()->GetCurSel(), 0);
}

TEST_F(CustomKeyPanelTest, ResetKeyResetsTheSelectedKeyOnly)
{
    LoadProfiles();
    ClickKey(kKeyA);
    m_panel->ChooseCategory(KeyCategory::Media);
    ClickValue(1);
    ClickKey(kKeyC);
    // C gets Media item 2, 0xEA.
    ClickValue(2);
    // Reselects A, so Reset Key targets it and not C.
    ClickKey(kKeyA);
    TakeTasks();
    Click(custom_key_id::kResetKey);
    EXPECT_EQ(Row(kStandardLayer, kKeyA).macroValue, kKeyA);
    EXPECT_EQ(KeyLabel(kKeyA), QStringLiteral("A"));
    EXPECT_EQ(Row(kStandardLayer, kKeyC).macroValue, 0xEA);
    // The reset queues one send-keys task.
    EXPECT_EQ(TakeTasks(), std::vector<int>{kTaskSendKeys});
}

TEST_F(CustomKeyPanelTest, LayerSelectorsStayInStepAndThePictureShowsTheLayer)
{
    LoadProfiles();
    // A second selector, built through the host with id 111 and given three items.
    auto* advanced = dynamic_cast<KeyLayerCtrl*>(
        m_host.CreateControl(QStringLiteral("KeyLayerCtrl"), 111, QRect(0, 0, 300, 40), m_layout));
    ASSERT_NE(advanced, nullptr);
    for (int i = 0; i < 3; ++i)
        advanced->AddItem(QString::number(i));
    // Once registered with the panel it follows the panel's selector, starting on the standard
    // layer.
    m_panel->AddLayerSelector(advanced);
    EXPECT_EQ(advanced->GetCurSel(), kStandardLayer);

    // A click on layer 2 in one selector moves the current layer and both selectors.
    ClickLayer(2);
    EXPECT_EQ(m_core.state.currentLayer, 2);
    EXPECT_EQ(m_panel->LayerSelector()->GetCurSel(), 2);
    EXPECT_EQ(advanced->GetCurSel(), 2);
    // The picture shows that layer's labels: a new profile's Fn layers hold no labels.
    EXPECT_EQ(Row(2, kKeyA).macroDesc, QString());
    EXPECT_EQ(KeyLabel(kKeyA), QString());
    ClickLayer(kStandardLayer);
    EXPECT_EQ(KeyLabel(kKeyA), QStringLiteral("A"));

    // The profiles are read again: both selectors go back to the standard layer.
    ClickLayer(kFirstFnLayer);
    EXPECT_EQ(advanced->GetCurSel(), kFirstFnLayer);
    // Reading the profiles again resets the layer.
    LoadProfiles();
    EXPECT_EQ(m_core.state.currentLayer, kStandardLayer);
    EXPECT_EQ(m_panel->LayerSelector()->GetCurSel(), kStandardLayer);
    EXPECT_EQ(advanced->GetCurSel(), kStandardLayer);
}

TEST_F(CustomKeyPanelTest, APanelWithoutALentModelHandsItsOwnPictureToTheLogic)
{
    test::PanelHost host;
    auto* layout = dynamic_cast<MTabLayout*>(
        host.CreateControl(QStringLiteral("MTabLayout"), 55, QRect(0, 0, 1552, 764)));
    ASSERT_NE(layout, nullptr);
    // Passing an empty model makes the panel use a picture of its own, which then receives copies
    // of the fixture's keys.
    CustomKeyPanel own(host, *layout, m_core, {});
    for (const KeyView& key : m_model.Keys())
        own.PictureModel().AddKeyItem(key.item);
    ASSERT_NE(&own.PictureModel(), &m_model);
    LoadProfiles();
    // RefreshPage relabels the pictures the logic now holds.
    m_core.editor.RefreshPage();
    // The logic labels that picture from now on, not the one it had before.
    EXPECT_EQ(own.PictureModel().Key(kKeyFn)->macroType, 12);
    EXPECT_EQ(m_model.Key(kKeyFn)->macroType, 0);
    // Hands the fixture's picture back before own goes out of scope at the end of the test, so the
    // editor is not left holding a destroyed picture.
    m_core.editor.SetPictures(&m_model, {});
}

} // namespace
} // namespace kx
