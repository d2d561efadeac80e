// The key chooser, the value list, the layer selector and the category tabs, driven by the mouse.
#include "gui/keyboard/key_func_control.h"
#include "gui/keyboard/key_layer_ctrl.h"
#include "gui/keyboard/key_type_tab.h"
#include "gui/keyboard/key_value_list.h"
#include "keywidgets/picture_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace kx {
namespace {

using test::RecordingDialog;

// These are the control ids the chooser and the value list are created with. Every notification
// the RecordingDialog records carries the id of the control that sent it, and the tests check that
// id.
constexpr int kChooserId = 96;
constexpr int kValueListId = 97;

// Each test gets a new dialog and a 900 x 300 chooser made through the registered widget factory.
// The dynamic_cast confirms the factory built a KeyFuncControl, and the ASSERT in SetUp ends the
// test before a null m_chooser could be used.
class KeyChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterKeyboardWidgets();
        m_chooser = dynamic_cast<KeyFuncControl*>(
            m_dialog.CreateControl(QStringLiteral("KeyFuncControl"), kChooserId, QRect(0, 0, 900, 300)));
        ASSERT_NE(m_chooser, nullptr);
    }

    void ClickAt(const QRectF& rect)
    {
        // Press and release land on the same point, the rectangle's centre in chooser coordinates,
        // so a key under that point counts as picked.
        QTest::mouseClick(m_chooser, Qt::LeftButton, Qt::NoModifier, rect.center().toPoint());
    }

    RecordingDialog m_dialog;
    KeyFuncControl* m_chooser = nullptr;
};

TEST_F(KeyChooserTest, PicksComposeTheKeyWithTheToggledModifiers)
{
    struct Case
    {
        const char* name;
        std::vector<int> toggles;
        // Each case clicks its toggles, which are modifier buttons, in turn before it clicks the
        // key or the disable button.
        int key; // 0: the disable button
        KeyChoice expected;
    };
    // A single modifier is reported by its own usage code in the second field, so Ctrl gives 0xE0.
    // Two or more are reported as bits, so Ctrl with Shift gives 0x03. Toggling Alt twice leaves
    // it off, and the disable button gives kDisableKeyCode however Win was toggled.
    const Case cases[] = {
        {"plain key", {}, 0x04, {0x04, 0, 0, QStringLiteral("A")}},
        {"Ctrl+C: one modifier as its usage",
         {kChooserCtrl},
         0x06,
         {0x06, 0xE0, 0, QStringLiteral("Ctrl+C")}},
        {"Ctrl+Shift+Esc: several as bits",
         {kChooserCtrl, kChooserShift},
         0x29,
         {0x29, 0x03, 0, QStringLiteral("Ctrl+Shift+Esc")}},
        {"toggled twice is off again", {kChooserAlt, kChooserAlt}, 0x3A, {0x3A, 0, 0, QStringLiteral("F1")}},
        {"disable ignores the toggles", {kChooserWin}, 0, {kDisableKeyCode, 0, 0, QStringLiteral("Disable")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one chooser, so the modifiers and the recorded notifications are cleared
        // before each case to keep one case from reaching the next.
        m_chooser->SetModifiers(0);
        m_dialog.received.clear();
        for (const int bit : c.toggles)
            ClickAt(m_chooser->ModifierRect(bit));
        // Toggling is no pick.
        EXPECT_TRUE(m_dialog.received.empty());
        ClickAt(c.key == 0 ? m_chooser->DisableRect() : m_chooser->KeyRectOnWidget(c.key));
        ASSERT_TRUE(m_chooser->GetKeyChoice().has_value());
        EXPECT_EQ(*m_chooser->GetKeyChoice(), c.expected);
        // A pick sends exactly one activation from the chooser. Its value is the key code and its
        // text is the label shown in the choice.
        ASSERT_EQ(m_dialog.received.size(), 1u);
        EXPECT_EQ(m_dialog.received[0].id, kChooserId);
        EXPECT_EQ(m_dialog.received[0].code, kNotifyActivated);
        EXPECT_EQ(m_dialog.received[0].value, c.expected.keyCode);
        EXPECT_EQ(m_dialog.received[0].text, c.expected.label);
    }
}

TEST_F(KeyChooserTest, EveryChooserKeyIsReachableByItsOwnClick)
{
    // Clicking each listed key's own rectangle must pick that key, so the centre of every key
    // rectangle hits only that key. Every click notifies once, so the count of notifications
    // equals the number of chooser keys.
    for (const ChooserKey& key : ChooserKeys()) {
        ClickAt(m_chooser->KeyRectOnWidget(key.keyCode));
        ASSERT_TRUE(m_chooser->GetKeyChoice().has_value());
        EXPECT_EQ(m_chooser->GetKeyChoice()->keyCode, key.keyCode);
    }
    EXPECT_EQ(m_dialog.received.size(), ChooserKeys().size());
}

TEST_F(KeyChooserTest, PressOnOneKeyAndReleaseOnAnotherPicksNothing)
{
    // The press is on 0x04 and the release on 0x07. A pick needs the press and the release over
    // the same key, so neither a choice nor a notification results.
    QTest::mousePress(m_chooser, Qt::LeftButton, Qt::NoModifier,
                      m_chooser->KeyRectOnWidget(0x04).center().toPoint());
    QTest::mouseRelease(m_chooser, Qt::LeftButton, Qt::NoModifier,
                        m_chooser->KeyRectOnWidget(0x07).center().toPoint());
    EXPECT_FALSE(m_chooser->GetKeyChoice().has_value());
    EXPECT_TRUE(m_dialog.received.empty());
}

// A mouse event straight to the board over a key (QTest adds moves of its own between boards).
void SendMouse(KeyFuncControl& board, QEvent::Type type, int keyCode, Qt::MouseButton button)
{
    const QPointF at = board.KeyRectOnWidget(keyCode).center();
    // A move event carries no pressed buttons, while a press carries its button. Sending the event
    // directly keeps QTest from adding moves of its own.
    QMouseEvent event(type, at, board.mapToGlobal(at), button,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(&board, &event);
}

// The board keeps its keycaps as pictures: after every change of state the board shows what a
// board drawn afresh in that state shows, never a keycap of its old state.
TEST_F(KeyChooserTest, EveryStateShowsAsOnAFreshBoard)
{
    struct Step
    {
        const char* name;
        // Each step changes one thing on a board: the current key, the modifiers, hover or a
        // pressed key.
        std::function<void(KeyFuncControl&)> apply;
    };
    const Step steps[] = {
        {"current key", [](KeyFuncControl& c) { c.SetCurrentKey(0x04); }},
        {"a modifier on", [](KeyFuncControl& c) { c.SetModifiers(kChooserShift); }},
        {"hover", [](KeyFuncControl& c) { SendMouse(c, QEvent::MouseMove, 0x07, Qt::NoButton); }},
        {"pressed", [](KeyFuncControl& c) { SendMouse(c, QEvent::MouseButtonPress, 0x16, Qt::LeftButton); }},
        {"another current key", [](KeyFuncControl& c) { c.SetCurrentKey(0x05); }},
        {"modifier off", [](KeyFuncControl& c) { c.SetModifiers(0); }},
    };
    RecordingDialog freshDialog;
    // Rendering once before the steps makes the board keep keycap pictures of its first state.
    // Every later step is then checked against pictures it may have to drop.
    test::Render(*m_chooser); // the first state's keycaps are kept
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].name);
        steps[i].apply(*m_chooser);
        // Each step gets a new board in freshDialog, with its own id, at the same 900 x 300 size.
        auto* fresh = dynamic_cast<KeyFuncControl*>(
            freshDialog.CreateControl(QStringLiteral("KeyFuncControl"), kChooserId + 1 + static_cast<int>(i),
                                      QRect(0, 0, 900, 300)));
        ASSERT_NE(fresh, nullptr);
        // The new board replays steps 0 to i from its initial state, so it reaches the same state
        // without old pictures. The two renders must then be equal.
        for (std::size_t j = 0; j <= i; ++j)
            steps[j].apply(*fresh);
        EXPECT_EQ(test::Render(*m_chooser), test::Render(*fresh));
    }
}

TEST(KeyValueList, ClickNotifiesTheItemsValueAndLabel)
{
    RegisterKeyboardWidgets();
    RecordingDialog dialog;
    auto* list = dynamic_cast<KeyValueList2*>(
        dialog.CreateControl(QStringLiteral("KeyValueList2"), kValueListId, QRect(0, 0, 700, 300)));
    ASSERT_NE(list, nullptr);
    // A label may hold a line break, and the notification returns it unchanged.
    list->AddItem(0x183, QStringLiteral("Player"));
    list->AddItem(0xE9, QStringLiteral("Vol+"));
    list->AddItem(0x6F, QStringLiteral("Screen\nBright+"));
    // Selecting from code sends no notification. Only the click below is reported.
    list->SetCurSel(1);
    EXPECT_TRUE(dialog.received.empty());

    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, list->ItemRect(2).center().toPoint());
    ASSERT_EQ(dialog.received.size(), 1u);
    EXPECT_EQ(dialog.received[0].code, kNotifyActivated);
    EXPECT_EQ(dialog.received[0].value, 0x6F);
    EXPECT_EQ(dialog.received[0].text, QStringLiteral("Screen\nBright+"));
    // The click also moves the selection to the clicked item, index 2.
    EXPECT_EQ(list->GetCurSel(), 2);

    // Below the last item, and after the list was emptied, a click picks nothing.
    const QRectF last = list->ItemRect(2);
    // This point is 30 pixels below the last item's bottom edge. After ResetContent the old
    // position of item 2 hits nothing either, so the count stays at one and the selection becomes
    // -1.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier,
                      QPoint(int(last.center().x()), int(last.bottom()) + 30));
    list->ResetContent();
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, last.center().toPoint());
    EXPECT_EQ(dialog.received.size(), 1u);
    EXPECT_EQ(list->GetCurSel(), -1);
}

TEST(KeyValueList, ManyItemsStillFitTheHeight)
{
    // The list is built without a dialog or parent. Twenty items in five columns make four rows,
    // and all of them must fit in 200 pixels of height.
    KeyValueList2 list(1, nullptr);
    list.resize(600, 200);
    list.SetColumnCount(5);
    for (int i = 1; i <= 20; ++i)
        list.AddItem(i, QStringLiteral("M%1").arg(i));
    // ItemAt maps a point back to its index. Item 4 closes the first row and reaches the right
    // edge at 600 within a pixel, and item 5 starts the second row at x 0.
    EXPECT_EQ(list.ItemAt(list.ItemRect(7).center()), 7);
    EXPECT_LE(list.ItemRect(19).bottom(), 200.0);
    EXPECT_NEAR(list.ItemRect(4).right(), 600.0, 1.0);
    EXPECT_EQ(list.ItemRect(5).left(), 0.0); // the sixth item starts the second row
}

TEST(SegmentStrips, ClickSelectsAndNotifiesTheIndexProgramSelectionIsSilent)
{
    RegisterKeyboardWidgets();
    // KeyLayerCtrl and KeyTypeTab are both used through SegmentStrip and must behave the same.
    // Each is created at 600 x 40 with id 93.
    for (const char* kind : {"KeyLayerCtrl", "KeyTypeTab"}) {
        SCOPED_TRACE(kind);
        RecordingDialog dialog;
        auto* strip = dynamic_cast<SegmentStrip*>(
            dialog.CreateControl(QString::fromLatin1(kind), 93, QRect(0, 0, 600, 40)));
        ASSERT_NE(strip, nullptr);
        for (const char* text : {"Standard", "FN1", "FN2"})
            strip->AddItem(QString::fromLatin1(text), QStringLiteral("fn_identification.png"));
        // The first item added is selected without a notification being sent.
        EXPECT_EQ(strip->GetCurSel(), 0);
        QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, strip->ItemRect(2).center().toPoint());
        EXPECT_EQ(strip->GetCurSel(), 2);
        ASSERT_EQ(dialog.received.size(), 1u);
        EXPECT_EQ(dialog.received[0].code, kNotifyActivated);
        // A click notifies the index of the item as its value and the item text as its text.
        EXPECT_EQ(dialog.received[0].value, 2);
        EXPECT_EQ(dialog.received[0].text, QStringLiteral("FN2"));
        strip->SetCurSel(1);
        // SetCurSel(1) changes the selection without a notification. Index 7 is past the three
        // items, so the selection stays at 1 and there is still only the one notification.
        strip->SetCurSel(7); // out of range: ignored
        EXPECT_EQ(strip->GetCurSel(), 1);
        EXPECT_EQ(dialog.received.size(), 1u);
    }
}

} // namespace
} // namespace kx
