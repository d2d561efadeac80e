// The macro page over the real logic, a settings file and the simulated keyboard, offscreen:
// "Hello" recorded from synthesised key events carrying scan codes and timestamps, a delay edited
// in its cell, the macro saved into the keyboard's table; the limit stopping a recording; the
// insert panel; export, delete and import again. And the key test window marking what it gets.
#include "app/pages/macro/macro_ids.h"
#include "app/pages/macro/macro_page.h"
#include "features/macros/macro_tasks.h"
#include "features/macros/macros_logic.h"
#include "gui/dialogs/key_test_dlg.h"
#include "gui/dialogs/keyboard_test_ctrl.h"
#include "keyboard/scan_code_table.h"
#include "gui/widgets/check_controls.h"
#include "gui/widgets/list_controls.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/tab_controls.h"
#include "gui/widgets/text_controls.h"
#include "platform/program_folders.h"
#include "store/keyboard_db.h"
#include "support/plugged_sim_keyboard.h"
#include "support/temp_folder.h"
#include "texts/app_config.h"
#include "texts/language_texts.h"
#include "support/recording_page_host.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>
#include <functional>
#include <set>

namespace kx {
namespace {

using namespace macro_control;

// X11 / Wayland key codes: input-event code + 8.
constexpr quint32 kShiftL = 50;
constexpr quint32 kAltL = 64;
constexpr quint32 kTab = 23;
constexpr quint32 kH = 43;
constexpr quint32 kE = 26;
constexpr quint32 kL = 46;
constexpr quint32 kO = 32;

// Hands the controls' notifications to the page, as the main window routes them.
class RoutingDialog final : public MDialog
{
public:
    // Notifications from the controls reach the page only once a test sets route; most tests leave
    // it empty and hand activations to the page through Click instead.
    void OnMessage(int id, int code, int value, const QString& text) override
    {
        if (route)
            route(id, code, value, text);
    }
    // Set only by the test that clicks real widgets, so that presses on buttons and lists reach
    // the page as they would in the main window.
    std::function<void(int, int, int, const QString&)> route;
};

using RecordingHost = test::RecordingPageHost<RoutingDialog>;

// Builds the event with Qt key 0 and the native scan code, because the page and recorder map keys
// from the scan code. The timestamp is set by hand because recorded delays are taken from the
// events' own timestamps, not from the clock.
void SendKey(QObject* to, quint32 scanCode, bool press, ulong timestamp, bool repeat = false)
{
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, 0, Qt::NoModifier, scanCode, 0, 0, QString(),
                    repeat);
    event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(to, &event);
}

class MacroPageTest : public ::testing::Test
{
protected:
    // Program folder and language come first, then a model database in the temporary folder with
    // its default configuration. Only after that is the page built and its controls created, and
    // in these tests the macro list then holds nine macros.
    void SetUp() override
    {
        SetProgramFolder(QStringLiteral(KX_SOURCE_DATA_DIR));
        SetCurrentLanguage(kLanguageEnglish);
        ASSERT_TRUE(db.OpenModelDatabase(folder.Path(), QStringLiteral("VX20 Ultra")));
        db.InsertDefaultConfig(1);
        page = std::make_unique<MacroPage>(host, &logic);
        // The tab layout is made through the dialog's control factory under id 58; the
        // dynamic_cast yields null if the factory returns another type, which the next assertion
        // catches.
        auto* layout = dynamic_cast<MTabLayout*>(
            host.dialog.CreateControl(QStringLiteral("MTabLayout"), 58, QRect(0, 0, 1552, 800)));
        ASSERT_NE(layout, nullptr);
        page->InitUI(*layout);
    }
    // Sends an activation straight to the page, skipping the dialog's routing, with an optional
    // value and no text.
    void Click(int id, int value = 0) { page->OnMessage(id, kNotifyActivated, value, {}); }
    std::vector<int> Delays() const
    {
        std::vector<int> delays;
        for (const MacroEventRecord& row : page->Rows())
            delays.push_back(row.delayTime);
        return delays;
    }
    // Runs the queued macro-table writes as the worker would.
    void RunTasks()
    {
        // Only macro-table writes are carried out, against the simulated keyboard through the
        // logic's table. Any other queued task is dropped when the queue is cleared.
        for (const Task& task : queued) {
            if (task.code == TaskCode(MacroTask::SendMacroTable)) {
                ASSERT_TRUE(logic.table.SendMacroTable().IsDone());
            }
        }
        queued.clear();
    }

    // Members are built in the order declared: the folder exists before the database and host use
    // its path, and queued, views, db and sim exist before logic takes references to them.
    test::TempFolder folder;
    KeyboardDB db;
    test::PluggedSimKeyboard sim{101};
    // The host counts wait dialogs and keeps the messages shown to the user; the tests read both.
    RecordingHost host{QStringLiteral("KxMacroTest"), folder.Path()};
    // Tasks the logic posts through its first hook collect here instead of going to a worker,
    // until RunTasks runs them.
    std::vector<Task> queued;
    class NoViews final : public MacroViews
    {
        void ReloadPage() override {}
    } views;
    // The first hook queues each task; the third hook always returns 1.
    MacrosLogic logic{MacrosContext{db, sim.link, views,
                                    MacroBookHooks{[this](Task task) { queued.push_back(std::move(task)); }, {},
                                                   [] { return 1; }}}};
    // Built in SetUp, after the database is ready, so the page's first load sees the default
    // macros.
    std::unique_ptr<MacroPage> page;
};

TEST_F(MacroPageTest, HelloIsRecordedWithItsOwnTimestampsEditedSavedAndWritten)
{
    auto* list = host.dialog.GetControlAs<MListBox>(kMacroList);
    ASSERT_EQ(list->GetCount(), 9);
    // While recording, the Save button is disabled.
    Click(kStartRecording);
    ASSERT_EQ(page->State(), MacroPage::KeyState::Recording);
    EXPECT_FALSE(host.dialog.GetControl(kSave)->IsEnabled()) << "recording locks the page";

    QWidget* target = &host.dialog;
    // Timeline in ms: Shift down at 10000, H down at 10120, an auto-repeat of H at 10620, H up at
    // 10700, Shift up at 10731, then e, l, l, o, each as a press followed by a release.
    SendKey(target, kShiftL, true, 10000);
    SendKey(target, kH, true, 10120);
    SendKey(target, kH, true, 10620, true); // auto-repeat
    SendKey(target, kH, false, 10700);
    SendKey(target, kShiftL, false, 10731);
    SendKey(target, kE, true, 10800);
    SendKey(target, kE, false, 10851);
    SendKey(target, kL, true, 10900);
    SendKey(target, kL, false, 10960);
    SendKey(target, kL, true, 11000);
    SendKey(target, kL, false, 11075);
    SendKey(target, kO, true, 11100);
    SendKey(target, kO, false, 11190);
    Click(kStopRecording);
    EXPECT_EQ(page->State(), MacroPage::KeyState::Idle);
    // Each row's delay is the gap to the next recorded event, and the last row gets 0. The repeat
    // at 10620 is dropped, so H down gets 10700 - 10120 = 580, and H up gets 10731 - 10700 = 31.
    EXPECT_EQ(Delays(), (std::vector<int>{120, 580, 31, 69, 51, 49, 60, 40, 75, 25, 90, 0}));
    // The first row is left Shift, stored as 225; the second is H, stored as 0x48.
    EXPECT_EQ(page->Rows()[0].value, 225);
    EXPECT_EQ(page->Rows()[1].desc, QStringLiteral("H"));
    EXPECT_EQ(page->Rows()[1].value, 0x48);

    // The second delay becomes 50 ms in its cell; saving writes the table.
    auto* events = host.dialog.GetControlAs<CRecordList>(kEventList);
    // Column 3 of the event list holds the delay; editing the cell text updates the page's row at
    // once, with no separate commit.
    events->topLevelItem(1)->setText(3, QStringLiteral("50"));
    EXPECT_EQ(page->Rows()[1].delayTime, 50);
    Click(kSave);
    // Stopping a recording already saved once, and the Save button brings up one more wait dialog.
    EXPECT_EQ(host.waitDialogs, 2) << "stopping saved once, the button once more";
    RunTasks();
    const std::vector<std::uint8_t> table = sim.keyboard->MacroTable();
    // The table starts with two-byte slot offsets. M 1 starts at 64, and its twelve four-byte
    // events run to 64 + 48 = 112, where M 2 starts with no events.
    EXPECT_EQ(std::vector<std::uint8_t>(table.begin(), table.begin() + 4), (std::vector<std::uint8_t>{64, 0, 112, 0}))
        << "M 1 holds the twelve events, M 2 none";
    // Each event is stored as a little-endian delay followed by two more bytes. The second delay
    // reads 50, the value edited into the cell, and no longer 580.
    const std::vector<std::uint8_t> events0 = {120, 0, 0x41, 0x02, 50, 0, 0x42, 0x0B, 31, 0, 0x02, 0x0B};
    EXPECT_TRUE(std::equal(events0.begin(), events0.end(), table.begin() + 64));
    // Offset 64 + 11 * 4 + 2 is the third byte of the twelfth event, the byte the test checks for
    // the end of the macro.
    EXPECT_EQ(table[64 + 11 * 4 + 2], 0x82) << "the last release ends the macro";
    // The database holds the same twelve events for the selected macro.
    EXPECT_EQ(db.CountMacroEvents(page->SelectedMacroId()), 12);
}

TEST_F(MacroPageTest, KeysStillHeldAreReleasedAndTheLimitStopsTheRecording)
{
    Click(kStartRecording);
    SendKey(&host.dialog, kShiftL, true, 100);
    SendKey(&host.dialog, kTab, true, 150);
    Click(kStopRecording);
    // The four rows are Shift down, Tab down, then the releases added at the stop in reverse
    // order: Tab first, Shift last.
    ASSERT_EQ(page->Rows().size(), 4u);
    EXPECT_EQ(page->Rows()[2].type, 3);
    EXPECT_EQ(page->Rows()[3].value, 225);

    // With 304 stored events and 9 macros a recording may hold 650 - 608 - 18 = 24 rows; the
    // 25th stops it, and the key it pressed is released.
    std::vector<MacroEventRecord> many(300);
    for (MacroEventRecord& event : many) {
        // The filler events belong to the sixth listed macro, so they count against the budget
        // without touching the macro being recorded.
        event.macroId = host.dialog.GetControlAs<MListBox>(kMacroList)->GetItemData(5);
        event.type = 2;
        event.value = 65;
    }
    db.AddMacroEvents(many);
    Click(kStartRecording);
    // The loop stops as soon as the page leaves Recording; 40 events is an upper bound so it
    // cannot run on forever.
    for (int i = 0; i < 40 && page->State() == MacroPage::KeyState::Recording; ++i)
        SendKey(&host.dialog, kE, i % 2 == 0, 1000 + i);
    EXPECT_EQ(page->State(), MacroPage::KeyState::Idle);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_TRUE(host.messages.back().contains(QStringLiteral("recording stopped")));
    // 24 rows, the 25th press, and the release of E added at the stop give 26 rows.
    EXPECT_EQ(page->Rows().size(), 26u) << "what was recorded is kept";
    EXPECT_EQ(db.CountMacroEvents(page->SelectedMacroId()), 26);
}

TEST_F(MacroPageTest, InsertCapturesAKeyAndMouseButtonsAndSaves)
{
    auto* keyField = host.dialog.GetControlAs<MEdit>(kKeyField);
    // The key field is not focused yet, so the page ignores this key and the field stays empty.
    page->TakeKeyEvent(QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, kAltL, 0, 0));
    EXPECT_TRUE(keyField->GetTitle().isEmpty()) << "keys reach the field only while it has the focus";
    QFocusEvent focusIn(QEvent::FocusIn);
    QCoreApplication::sendEvent(keyField, &focusIn);
    ASSERT_EQ(page->State(), MacroPage::KeyState::Capturing);
    SendKey(&host.dialog, kAltL, true, 5);
    EXPECT_EQ(keyField->GetTitle(), QStringLiteral("Alt"));
    QFocusEvent focusOut(QEvent::FocusOut);
    QCoreApplication::sendEvent(keyField, &focusOut);
    EXPECT_EQ(page->State(), MacroPage::KeyState::Idle);

    // With no event selected, Insert appends a press and release of the captured key; Alt is
    // stored as 226 and the release row has type 3.
    Click(kInsert);
    ASSERT_EQ(page->Rows().size(), 2u);
    EXPECT_EQ(page->Rows()[0].value, 226);
    EXPECT_EQ(page->Rows()[1].type, 3);
    // With the mouse option checked, Insert adds a mouse pair instead, whose press has type 4 and
    // value 1.
    host.dialog.GetControlAs<CCheckButton>(kMouseOption)->SetCheck(true);
    Click(kInsert);
    ASSERT_EQ(page->Rows().size(), 4u);
    EXPECT_EQ(page->Rows()[2].type, 4);
    EXPECT_EQ(page->Rows()[2].value, 1);
    EXPECT_EQ(db.CountMacroEvents(page->SelectedMacroId()), 4) << "inserting saves";
}

// Real clicks on the shown, active window: our buttons and lists take no focus, so the key field
// keeps it; any press elsewhere must end taking a key, or the page stays in that mode.
TEST_F(MacroPageTest, APressElsewhereEndsTakingAKey)
{
    // Routing is switched on here because QTest clicks go through the widgets and the dialog, not
    // through Click.
    host.dialog.route = [this](int id, int code, int value, const QString& text) {
        page->OnMessage(id, code, value, text);
    };
    // The window must be shown and active before real mouse clicks and focus changes reach its
    // widgets.
    host.dialog.resize(1552, 800);
    host.dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.dialog));
    auto* keyField = host.dialog.GetControlAs<MEdit>(kKeyField);
    auto* list = host.dialog.GetControlAs<MListBox>(kMacroList);
    auto* events = host.dialog.GetControlAs<CRecordList>(kEventList);
    // Clicks the centre of the control with the given id; the control is cast to QWidget for
    // QTest.
    const auto click = [&](int id) {
        QTest::mouseClick(dynamic_cast<QWidget*>(host.dialog.GetControl(id)), Qt::LeftButton);
    };
    // Clicking the key field starts capture; the E press and release sent to it must leave "E" as
    // the field's title.
    const auto takeAKey = [&] {
        QTest::mouseClick(keyField, Qt::LeftButton);
        ASSERT_EQ(page->State(), MacroPage::KeyState::Capturing);
        SendKey(keyField, kE, true, 5);
        SendKey(keyField, kE, false, 9);
        ASSERT_EQ(keyField->GetTitle(), QStringLiteral("E"));
    };

    // The key field, then Start recording: it records.
    takeAKey();
    // A click on Start recording while a key is being taken switches the page straight to
    // Recording.
    click(kStartRecording);
    ASSERT_EQ(page->State(), MacroPage::KeyState::Recording);
    SendKey(&host.dialog, kH, true, 100);
    SendKey(&host.dialog, kH, false, 150);
    click(kStopRecording);
    ASSERT_EQ(page->State(), MacroPage::KeyState::Idle);
    // The first macro is the one that was selected, so the two recorded H events are stored under
    // its id.
    const int first = list->GetItemData(0);
    ASSERT_EQ(db.CountMacroEvents(first), 2);

    // The key field, then the second macro, then Save: the second macro is shown and keeps its
    // events; the first macro's are not written into it.
    const int second = list->GetItemData(1);
    ASSERT_EQ(db.CountMacroEvents(second), 0);
    takeAKey();
    // Clicks the centre of the second list item inside the viewport, as a user would; this must
    // end capture and select that macro.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(page->State(), MacroPage::KeyState::Idle);
    ASSERT_EQ(page->SelectedMacroId(), second);
    EXPECT_EQ(events->GetCount(), 0) << "the picked macro is shown";
    // Saving with the second macro shown writes its empty event list, leaving the first macro's
    // two events alone.
    click(kSave);
    EXPECT_EQ(db.CountMacroEvents(second), 0);
    EXPECT_EQ(db.CountMacroEvents(first), 2);

    // A click into the field takes a key again.
    takeAKey();
    // Clear events, like any other press on the page, ends capture.
    click(kClearEvents);
    EXPECT_EQ(page->State(), MacroPage::KeyState::Idle);
}

TEST_F(MacroPageTest, ExportDeleteImportBringsTheMacroBack)
{
    Click(kStartRecording);
    SendKey(&host.dialog, kH, true, 10);
    SendKey(&host.dialog, kH, false, 60);
    Click(kStopRecording);
    const QString path = folder.Path() + QStringLiteral("/hello.xml");
    // The chooser returns the same path whatever flag the page passes, so export and import use
    // one file.
    page->SetFileChooser([&](bool) { return path; });
    Click(kExport);
    auto* list = host.dialog.GetControlAs<MListBox>(kMacroList);
    // The name is read before deleting so the imported macro can be checked against it.
    const QString name = list->GetText(0);
    Click(kDelete);
    EXPECT_EQ(list->GetCount(), 8);
    // The import is appended as the ninth entry, under the exported name and with both events.
    Click(kImport);
    ASSERT_EQ(list->GetCount(), 9);
    const int id = list->GetItemData(8);
    EXPECT_EQ(list->GetText(8), name);
    EXPECT_EQ(db.CountMacroEvents(id), 2);

    // The path names a file that is never written, so the import fails and the list keeps nine
    // entries.
    page->SetFileChooser([&](bool) { return folder.Path() + QStringLiteral("/missing.xml"); });
    host.messages.clear();
    Click(kImport);
    EXPECT_EQ(list->GetCount(), 9);
    EXPECT_EQ(host.messages.size(), 1u) << "a file that cannot be read is said so";
}

TEST_F(MacroPageTest, NewAndPastedMacrosJoinTheListUnderNamesOfTheirOwn)
{
    auto* list = host.dialog.GetControlAs<MListBox>(kMacroList);
    ASSERT_EQ(list->GetCount(), 9);
    // New appends a macro, selects it, and gives it a positive id.
    Click(kNew);
    ASSERT_EQ(list->GetCount(), 10);
    EXPECT_EQ(list->GetCurSel(), 9) << "the new macro is the one shown";
    const int newId = list->GetItemData(9);
    EXPECT_GT(newId, 0);

    // The first macro is selected before Copy, so the paste copies it; the paste must get a new id
    // and a name unused in the list.
    list->SetCurSel(0);
    Click(kCopy);
    Click(kPaste);
    ASSERT_EQ(list->GetCount(), 11);
    EXPECT_NE(list->GetItemData(10), newId);
    std::set<QString> names;
    for (int row = 0; row < list->GetCount(); ++row)
        names.insert(list->GetText(row));
    EXPECT_EQ(names.size(), 11u) << "every listed macro has a name of its own";
}

TEST(KeyTestDlgTest, ShiftAltTabLightUpAndNothingElse)
{
    SetProgramFolder(QStringLiteral(KX_SOURCE_DATA_DIR));
    SetCurrentLanguage(kLanguageEnglish);
    KeyTestDlg dialog;
    dialog.ShowModeless();
    ASSERT_NE(dialog.Picture(), nullptr);
    EXPECT_TRUE(dialog.GrabbingKeyboard());
    // Native codes go straight to TakeKeyEvent, with no focus or window needed.
    for (quint32 key : {kShiftL, kAltL, kTab})
        dialog.TakeKeyEvent(QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, key, 0, 0));
    int held = 0;
    for (const KeyTestItem& item : dialog.Picture()->Items())
        held += item.state == KeyTestState::Held ? 1 : 0;
    EXPECT_EQ(held, 3);
    // Items are looked up by stored key value: 225 for Shift, 226 for Alt, and 43 for Tab.
    EXPECT_EQ(dialog.Picture()->StateOf(225), KeyTestState::Held);
    EXPECT_EQ(dialog.Picture()->StateOf(226), KeyTestState::Held);
    EXPECT_EQ(dialog.Picture()->StateOf(43), KeyTestState::Held);
    // Consumer keys sit at kKeyTestConsumerBase plus their value, so a consumer key with value 226
    // is a separate item from Alt.
    EXPECT_EQ(dialog.Picture()->StateOf(kKeyTestConsumerBase + 226), KeyTestState::Untested) << "mute is not Alt";
    // The info text describes the most recent key, Tab.
    EXPECT_EQ(dialog.KeyInfoText(), QStringLiteral("Tab   HID usage 0x2b   virtual key 0x09"));
    dialog.TakeKeyEvent(QKeyEvent(QEvent::KeyRelease, 0, Qt::NoModifier, kTab, 0, 0));
    // A key that was released shows Released, not Untested.
    EXPECT_EQ(dialog.Picture()->StateOf(43), KeyTestState::Released);
    // Keypad 7 is the keypad key whatever Num Lock says, and keypad Enter is not Enter.
    dialog.TakeKeyEvent(QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, 79, 0, 0));
    dialog.TakeKeyEvent(QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, 104, 0, 0));
    EXPECT_EQ(dialog.Picture()->StateOf(95), KeyTestState::Held);
    EXPECT_EQ(dialog.Picture()->StateOf(88), KeyTestState::Held);
    EXPECT_EQ(dialog.Picture()->StateOf(40), KeyTestState::Untested);
    dialog.hide();
    EXPECT_FALSE(dialog.GrabbingKeyboard());
}

// Every key of the key test's picture lights up when its key is pressed: the scan code that a
// Linux keyboard gives for it reaches the item. The one exception is the ISO "#" key (K42),
// which Linux reports as the backslash key, as the keyboard's usage tables make them one key.
TEST(KeyTestDlgTest, EveryKeyOfThePictureLightsUpWhenPressed)
{
    SetProgramFolder(QStringLiteral(KX_SOURCE_DATA_DIR));
    SetCurrentLanguage(kLanguageEnglish);
    KeyTestDlg dialog;
    dialog.ShowModeless();
    ASSERT_NE(dialog.Picture(), nullptr);
    const std::vector<KeyTestItem> items = dialog.Picture()->Items();
    ASSERT_FALSE(items.empty());
    for (const KeyTestItem& item : items) {
        // Item 50 is skipped: no scan code lights it, as the comment above the test explains.
        if (item.code == 50)
            continue;
        quint32 scanCode = 0;
        // Every key in the scan code table is tried; if several light the item, the last one found
        // is used.
        for (const ScanCodeKey& key : ScanCodeKeys()) {
            if (KeyTestKeyOfScanCode(key.eventCode + kXkbKeycodeOffset).code == item.code)
                scanCode = key.eventCode + kXkbKeycodeOffset;
        }
        ASSERT_NE(scanCode, 0u) << "no key lights item " << item.code << " (" << item.label.toStdString() << ")";
        // States are reset before each press so only the current key can be Held.
        dialog.Picture()->ResetKeyState();
        dialog.TakeKeyEvent(QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, scanCode, 0, 0));
        EXPECT_EQ(dialog.Picture()->StateOf(item.code), KeyTestState::Held) << item.label.toStdString();
    }
    dialog.hide();
}

} // namespace
} // namespace kx
