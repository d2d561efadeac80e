// Controls by kind name and id, and the notifications they send to their dialog.
#include "gui/widgets/button_controls.h"
#include "gui/widgets/check_controls.h"
#include "gui/widgets/color_controls.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/control_factory.h"
#include "gui/widgets/keyboard_placeholders.h"
#include "gui/widgets/list_controls.h"
#include "gui/widgets/range_controls.h"
#include "gui/widgets/tab_controls.h"
#include "gui/widgets/text_controls.h"
#include "ui/recording_dialog.h"

#include <QAbstractItemView>
#include <QTest>
#include <gtest/gtest.h>

namespace kx {
namespace {

using test::RecordingDialog;

// Every listed kind name is created through the dialog's factory and checked for id, registration,
// parent and geometry; after that, every name KeyboardKindNames returns must also create a
// control.
TEST(ControlKinds, EveryKindNamedForWindowsCreatesAWidgetWithItsId)
{
    const char* const kinds[] = {
        "MButton",       "MImageButton", "CImageButton", "CIconButton",  "CTextButton",   "MText",
        "MPicture",      "CRoundArea",   "MComboBox",    "MComboBox2",   "MComboBox3",    "MEdit",
        "MSlider",       "MProgress",    "MLevelCtrl",   "MTabCtrl",     "MTabLayout",    "MListBox",
        "MListBoxEx",    "CRecordList",  "CCheckButton", "CRadioButton", "CSwitchButton", "CColorButton",
        "CirclePalette", "CGifPicture"};
    RecordingDialog dialog;
    // Each CreateControl call pre-increments the id, so ids start at 101 and each kind gets its
    // own, which GetControl must find again.
    int id = 100;
    for (const char* kind : kinds) {
        // SCOPED_TRACE puts the kind name into any failure message, since the loop would otherwise
        // report only the line.
        SCOPED_TRACE(kind);
        MControl* control = dialog.CreateControl(QString::fromLatin1(kind), ++id, QRect(1, 2, 30, 40));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetId(), id);
        EXPECT_EQ(dialog.GetControl(id), control);
        EXPECT_EQ(control->Widget()->parentWidget(), &dialog);
        EXPECT_EQ(control->Widget()->geometry(), QRect(1, 2, 30, 40));
    }
    // Keyboard kinds are only checked for being created, here with an empty rectangle.
    for (const QString& kind : KeyboardKindNames())
        EXPECT_NE(dialog.CreateControl(kind, ++id, QRect()), nullptr) << kind.toStdString();
}

// An unknown kind yields null and leaves nothing registered under its id.
TEST(ControlKinds, UnknownKindIsRefused)
{
    RecordingDialog dialog;
    EXPECT_EQ(dialog.CreateControl(QStringLiteral("NoSuchControl"), 5, QRect()), nullptr);
    EXPECT_EQ(dialog.GetControl(5), nullptr);
}

TEST(ControlKinds, CreatedHiddenAndDisabledWhenAsked)
{
    RecordingDialog dialog;
    // The fourth argument is the parent area (null means the dialog itself), and the two trailing
    // false values ask for a hidden, disabled control.
    MControl* control = dialog.CreateControl(QStringLiteral("MButton"), 7, QRect(), nullptr, false, false);
    EXPECT_FALSE(control->IsVisible());
    EXPECT_FALSE(control->IsEnabled());
}

TEST(ControlKinds, ControlsInsideAnAreaBelongToTheArea)
{
    RecordingDialog dialog;
    MControl* area = dialog.CreateArea(9, QRect(10, 10, 200, 100));
    MControl* inside = dialog.CreateControl(QStringLiteral("MText"), 10, QRect(5, 5, 50, 20), area);
    // A control created inside an area gets the area's widget as its Qt parent, not the dialog.
    EXPECT_EQ(inside->Widget()->parentWidget(), area->Widget());
}

TEST(ControlKinds, AControlThatIsDeletedIsNoLongerFoundAndTheDialogEndsCleanly)
{
    auto dialog = std::make_unique<RecordingDialog>();
    MControl* button = dialog->CreateControl(QStringLiteral("MButton"), 3, QRect());
    dialog->CreateControl(QStringLiteral("MText"), 4, QRect());
    // The widget is deleted directly rather than through the dialog, and the dialog's lookup must
    // still drop id 3 while id 4 stays.
    delete button->Widget();
    EXPECT_EQ(dialog->GetControl(3), nullptr);
    EXPECT_NE(dialog->GetControl(4), nullptr);
    dialog.reset(); // controls report their end while the dialog goes; must not touch freed memory
}

// ---- Notifications: what the user does reaches the dialog as (id, code, value) ----

TEST(ControlNotifications, UserActionsNotifyAndProgramChangesDoNot)
{
    RecordingDialog dialog;
    auto* button =
        dynamic_cast<MButton*>(dialog.CreateControl(QStringLiteral("MButton"), 21, QRect(0, 0, 80, 30)));
    auto* check =
        dynamic_cast<CCheckButton*>(dialog.CreateControl(QStringLiteral("CCheckButton"), 22, QRect()));
    auto* combo = dynamic_cast<MComboBox*>(dialog.CreateControl(QStringLiteral("MComboBox2"), 23, QRect()));
    // Item data 10 and 20 sit beside the texts; the checks at the end look them up by index and by
    // value.
    combo->AddItem(QStringLiteral("a"), 10);
    combo->AddItem(QStringLiteral("b"), 20);

    // Program changes: silent.
    check->SetCheck(true);
    // SetCheck and SetCurSel are program changes, so received must still be empty after them.
    combo->SetCurSel(1);
    EXPECT_TRUE(dialog.received.empty());

    // User actions.
    button->click();
    check->click();
    // Emitting activated stands in for the user picking item 0; the notification's value is the
    // index 0, not the item data 10.
    Q_EMIT combo->activated(0);

    // Three user actions must give exactly three notifications, in the order they were performed.
    ASSERT_EQ(dialog.received.size(), 3u);
    EXPECT_EQ(dialog.received[0].id, 21);
    EXPECT_EQ(dialog.received[0].code, kNotifyActivated);
    EXPECT_EQ(dialog.received[1].id, 22);
    EXPECT_EQ(dialog.received[1].value, 0); // was ticked by the program, the click clears it
    EXPECT_EQ(dialog.received[2].id, 23);
    EXPECT_EQ(dialog.received[2].value, 0);
    EXPECT_EQ(combo->GetItemData(1), 20);
    EXPECT_EQ(combo->FindData(20), 1);
    // FindData returns -1 for data that no item carries.
    EXPECT_EQ(combo->FindData(99), -1);
}

// A selector builds its drop-down list only when it opens (a window has dozens of selectors, most
// never opened), and the list is then as wide as the longest text, changed texts included.
TEST(ControlNotifications, SelectorListIsBuiltWhenItOpensAsWideAsItsLongestText)
{
    RecordingDialog dialog;
    auto* combo = dynamic_cast<MComboBox*>(dialog.CreateControl(QStringLiteral("MComboBox2"), 23, QRect(0, 0, 40, 30)));
    ASSERT_NE(combo, nullptr);
    combo->AddItem(QStringLiteral("a"), 1);
    combo->AddItem(QStringLiteral("b"), 2);
    const QString longest = QStringLiteral("A much longer text than the selector is wide");
    ASSERT_TRUE(combo->SetItemText(1, longest));
    // The text is changed while no list view exists yet, and it must still show up once the list
    // is built.
    EXPECT_EQ(combo->findChild<QAbstractItemView*>(), nullptr);

    dialog.show();
    combo->showPopup();
    QAbstractItemView* list = combo->findChild<QAbstractItemView*>();
    ASSERT_NE(list, nullptr);
    // The list's width is compared with the pixel width of the longest text in the list's own
    // font, even though the selector itself is only 40 wide.
    EXPECT_GE(list->width(), list->fontMetrics().horizontalAdvance(longest));
    combo->hidePopup();
}

TEST(ControlNotifications, TabClickNotifiesItsIndexAndShowsOnlyItsPage)
{
    RecordingDialog dialog;
    auto* tabs =
        dynamic_cast<MTabCtrl*>(dialog.CreateControl(QStringLiteral("MTabCtrl"), 53, QRect(0, 0, 300, 40)));
    MTabLayout* pages[3];
    for (int i = 0; i < 3; ++i) {
        pages[i] =
            dynamic_cast<MTabLayout*>(dialog.CreateControl(QStringLiteral("MTabLayout"), 60 + i, QRect()));
        // Tabs get ids 1, 3 and 5 (i * 2 + 1), so id and index differ: index 2 carries id 5, which
        // GetItemId and FindItem check in both directions.
        tabs->InsertItem(i * 2 + 1, QStringLiteral("tab %1").arg(i), {}, pages[i]);
    }
    dialog.show();
    // A real mouse click at the centre of the third tab; the notified value is its index, 2, not
    // its id, 5.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->TabRect(2).center());

    ASSERT_EQ(dialog.received.size(), 1u);
    EXPECT_EQ(dialog.received[0].id, 53);
    EXPECT_EQ(dialog.received[0].code, kNotifyActivated);
    EXPECT_EQ(dialog.received[0].value, 2);
    EXPECT_EQ(tabs->GetItemId(2), 5);
    EXPECT_EQ(tabs->FindItem(5), 2);
    EXPECT_TRUE(pages[2]->isVisible());
    EXPECT_FALSE(pages[0]->isVisible());

    // SetCurSel(0) switches the visible page, but it must not notify, so the count stays at one.
    tabs->SetCurSel(0); // from the program: no notification
    EXPECT_EQ(dialog.received.size(), 1u);
    EXPECT_TRUE(pages[0]->isVisible());

    tabs->SetVisible(false); // hiding the strip hides its pages
    EXPECT_FALSE(pages[0]->isVisible());
    // Showing the strip again brings back the selected page, index 0.
    tabs->SetVisible(true);
    EXPECT_TRUE(pages[0]->isVisible());
}

TEST(ControlNotifications, SliderDragNotifiesChangesThenActivationOnRelease)
{
    RecordingDialog dialog;
    auto* slider =
        dynamic_cast<MSlider*>(dialog.CreateControl(QStringLiteral("MSlider"), 30, QRect(0, 0, 200, 20)));
    // SetRange and SetPos are program changes, so nothing is received before the drag.
    slider->SetRange(0, 100);
    slider->SetPos(10);
    EXPECT_TRUE(dialog.received.empty());
    // Holding the slider down, moving it to 40 and releasing it imitates a drag; at least two
    // notifications must arrive, first a change with 40 and last an activation with 40, and any in
    // between are not checked.
    slider->setSliderDown(true);
    slider->setSliderPosition(40);
    slider->setSliderDown(false);
    ASSERT_GE(dialog.received.size(), 2u);
    EXPECT_EQ(dialog.received.front().code, kNotifyChanged);
    EXPECT_EQ(dialog.received.front().value, 40);
    EXPECT_EQ(dialog.received.back().code, kNotifyActivated);
    EXPECT_EQ(dialog.received.back().value, 40);
}

TEST(ControlNotifications, OptionButtonsOfOneGroupExcludeEachOther)
{
    RecordingDialog dialog;
    auto* first =
        dynamic_cast<CCheckButton*>(dialog.CreateControl(QStringLiteral("CRadioButton"), 41, QRect()));
    auto* second =
        dynamic_cast<CCheckButton*>(dialog.CreateControl(QStringLiteral("CRadioButton"), 42, QRect()));
    // Both buttons join group 1, so checking one must clear the other.
    first->SetGroup(1);
    second->SetGroup(1);
    first->SetCheck(true);
    second->click();
    EXPECT_TRUE(second->GetCheck());
    EXPECT_FALSE(first->GetCheck());
    second->click(); // a chosen option stays chosen
    EXPECT_TRUE(second->GetCheck());
}

TEST(ControlNotifications, ColoursTravelPacked)
{
    struct Case
    {
        QColor colour;
        int packed;
    };
    // Packing puts red in the low byte and blue in the high byte, so QColor(0x12, 0x34, 0x56)
    // packs to 0x563412; unpacking must give the same QColor back.
    const Case cases[] = {{QColor(255, 0, 0), 0x0000FF},
                          {QColor(0, 255, 0), 0x00FF00},
                          {QColor(0, 0, 255), 0xFF0000},
                          {QColor(0x12, 0x34, 0x56), 0x563412}};
    for (const Case& c : cases) {
        EXPECT_EQ(PackColor(c.colour), c.packed);
        EXPECT_EQ(UnpackColor(c.packed), c.colour);
    }
}

TEST(ControlNotifications, ListsKeepTextAndDataAndRefuseBadIndexes)
{
    RecordingDialog dialog;
    auto* list = dynamic_cast<MListBox*>(dialog.CreateControl(QStringLiteral("MListBox"), 50, QRect()));
    list->AddString(QStringLiteral("one"), 1);
    list->AddString(QStringLiteral("two"), 2);
    EXPECT_EQ(list->GetText(1), QStringLiteral("two"));
    EXPECT_EQ(list->GetItemData(1), 2);
    // Index 5 is past the end, so it yields -1 for data and false for deletion.
    EXPECT_EQ(list->GetItemData(5), -1);
    EXPECT_FALSE(list->DeleteString(5));
    // Deleting index 0 leaves "two" as the only item, so the count is 1.
    EXPECT_TRUE(list->DeleteString(0));
    EXPECT_EQ(list->GetCount(), 1);

    auto* records =
        dynamic_cast<CRecordList*>(dialog.CreateControl(QStringLiteral("CRecordList"), 51, QRect()));
    // A record list keeps a row of texts plus one int of data per record; with only record 0
    // present, deleting record 3 is refused.
    records->SetColumns({QStringLiteral("a"), QStringLiteral("b")});
    records->AddRecord({QStringLiteral("x"), QStringLiteral("y")}, 9);
    EXPECT_EQ(records->GetRecord(0), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(records->GetRecordData(0), 9);
    EXPECT_FALSE(records->DeleteRecord(3));
}

TEST(ControlNotifications, ProgressAndLevelsStayInTheirRange)
{
    RecordingDialog dialog;
    auto* bar = dynamic_cast<MProgress*>(dialog.CreateControl(QStringLiteral("MProgress"), 60, QRect()));
    // Progress is clamped to 0..100 without any range being set: 150 reads back as 100 and -5 as
    // 0.
    bar->SetPos(150);
    EXPECT_EQ(bar->GetPos(), 100);
    bar->SetPos(-5);
    EXPECT_EQ(bar->GetPos(), 0);
    auto* level = dynamic_cast<MLevelCtrl*>(dialog.CreateControl(QStringLiteral("MLevelCtrl"), 61, QRect()));
    // The level is clamped to the step count: 9 with four steps reads back as 4.
    level->SetLevelCount(4);
    level->SetLevel(9);
    EXPECT_EQ(level->GetLevel(), 4);
}

// A click picks a step; the highest lit step clicked goes out, so every level from 0 to the
// count is reachable, and a stored 0 shows no step lit.
TEST(ControlNotifications, LevelClicksReachEveryLevelFromZero)
{
    struct Case
    {
        int count;
        int before;
        int clickedStep; // 1-based
        int after;
    };
    // Clicking the highest lit step gives that step minus one, and any other step gives the step
    // itself: with 4 steps at level 3, clicking step 1 gives 1; at level 1, step 1 gives 0; at
    // level 2, step 4 gives 4.
    const Case cases[] = {
        {4, 3, 1, 1}, {4, 1, 1, 0}, {4, 0, 1, 1}, {4, 4, 4, 3}, {4, 2, 4, 4},
        {5, 3, 3, 2}, {5, 1, 1, 0}, {5, 0, 5, 5}, {5, 5, 5, 4}, {5, 2, 3, 3},
    };
    for (const Case& c : cases) {
        // A fresh dialog for each case keeps received limited to that case's click.
        RecordingDialog dialog;
        auto* level = dynamic_cast<MLevelCtrl*>(dialog.CreateControl(QStringLiteral("MLevelCtrl"), 61, QRect()));
        // Each step is 50 pixels wide, so step n is clicked at its centre, x = 50 * (n - 1) + 25;
        // step 3 lands at 125.
        level->resize(50 * c.count, 20);
        level->SetLevelCount(c.count);
        level->SetLevel(c.before);
        QTest::mouseClick(level, Qt::LeftButton, {}, QPoint(50 * (c.clickedStep - 1) + 25, 10));
        EXPECT_EQ(level->GetLevel(), c.after) << c.count << " steps at " << c.before << ", step " << c.clickedStep;
        // The last notification must carry the level the control ended at.
        ASSERT_FALSE(dialog.received.empty());
        EXPECT_EQ(dialog.received.back().value, c.after);
    }
}

} // namespace
} // namespace kx
