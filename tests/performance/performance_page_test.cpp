// The performance page over the real logic, store and simulated keyboard: what a user's edits on
// the page do to the store and, through task 13, to the keyboard's table; what the page shows
// for stored values out of range; live travel on the gauge.
#include "app/pages/performance/performance_ids.h"
#include "app/pages/performance/performance_page.h"
#include "app/pages/performance/performance_page_views.h"
#include "app/pages/settings_page.h"
#include "app/control_ids.h"
#include "device/device_fakes.h"
#include "features/core/whole_keyboard_tasks.h"
#include "features/performance/perf_precision.h"
#include "features/performance/performance_tasks.h"
#include "gui/dialogs/custom_key_stroke_dlg.h"
#include "gui/widgets/button_controls.h"
#include "features/performance/performance_logic.h"
#include "gui/keyboard/key_stroke_ctrl.h"
#include "gui/keyboard/keyboard_widgets.h"
#include "gui/widgets/check_controls.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/range_controls.h"
#include "gui/widgets/tab_controls.h"
#include "perf_fixture.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"
#include "texts/app_config.h"
#include "support/recording_page_host.h"

#include <QCoreApplication>

namespace kx {
namespace {

using namespace perf_control;
using test::kKeyA;
using test::kKeyD;
using test::kKeyS;
using test::kKeyW;
using test::kPerfProfile;
using Bytes = std::vector<std::uint8_t>;

// Q is used as a key the user did not select in the edit tests.
constexpr int kKeyQ = 0x14;

using RecordingHost = test::RecordingPageHost<>;

class PerformancePageTest : public test::PerfFixture
{
protected:
    // Widgets are registered before the layout creates them. The rows are added before Reload, so
    // the page and the keycaps start from the stored rows.
    void SetUp() override
    {
        PerfFixture::SetUp();
        RegisterKeyboardWidgets();
        db.InsertDefaultConfig(0);
        db.InsertDefaultConfig(kPerfProfile);
        // The picture holds every key of the keyboard, one small square per position.
        for (int p = 0; p < 128; ++p) {
            const int code = positions.CodeAt(p);
            // Positions without a key code are left out of the picture.
            if (code <= 0)
                continue;
            KeyItem item;
            item.keyCode = code;
            item.label = QString::number(code);
            // Keys sit on a 16-column grid with a 50-pixel pitch and 48-pixel squares. Position 17
            // is column 1, row 1, with the rect (50, 50, 98, 98).
            item.rect = {(p % 16) * 50, (p / 16) * 50, (p % 16) * 50 + 48, (p / 16) * 50 + 48};
            picture.AddKeyItem(item);
        }
        AddDefaultRows();
        auto* layout = dynamic_cast<MTabLayout*>(
            host.dialog.CreateControl(QStringLiteral("MTabLayout"), 59, QRect(0, 0, 1552, 800)));
        ASSERT_NE(layout, nullptr);
        page.InitUI(*layout);
        page.SetModel(test::kPerfModel);
        page.Reload();
    }

    void Select(std::initializer_list<int> keys)
    {
        // Every selection is cleared first, so the list becomes the whole selection; an empty list
        // leaves no key selected.
        picture.ResetAllItemCheck(false);
        for (int key : keys)
            picture.SetKeySelected(key, true);
    }
    // What the page hears when the user lets go of a control.
    void Release(int id, int value) { page.OnMessage(id, kNotifyActivated, value, {}); }
    // A switch the user flips.
    void Flip(int id, bool on)
    {
        // The control's state is set before the page is told, so the control and the message
        // agree, as after a real click.
        host.dialog.GetControlAs<CCheckButton>(id)->SetCheck(on);
        Release(id, on ? 1 : 0);
    }
    void Slide(int id, int value)
    {
        host.dialog.GetControlAs<MSlider>(id)->SetPos(value);
        Release(id, value);
    }
    // The worker runs the performance tasks the page queued.
    void RunPerformanceTasks()
    {
        // Only table sends run here. Other queued tasks, such as device option writes, are dropped
        // when the list is cleared.
        for (const Task& task : host.tasks) {
            if (task.code == TaskCode(PerformanceTask::SendKeyPerformance)) {
                ASSERT_TRUE(logic.SendKeyPerformance(task.args).IsDone());
            }
        }
        host.tasks.clear();
    }

    test::QueuedDispatcher dispatcher;
    KeyboardModel picture;
    PerformancePageViews views{dispatcher, picture};
    // The logic shares the store, link, clock and position map with the fixture, and always
    // reports the performance profile as current.
    PerformanceLogic logic{PerformanceContext{db, link, clock, positions, views, [] { return kPerfProfile; }, {}, {}, {}}};
    RecordingHost host{QStringLiteral("KxPerfTest"), folder.Path()};
    // The page works on the fixture's picture, logic and views, so the tests can check each of
    // them directly.
    PerformancePage page{host, &picture, &logic, &views};
};

TEST_F(PerformancePageTest, WasdAtHalfAMillimetreWithRapidTriggerReachesTheKeyboard)
{
    Select({kKeyW, kKeyA, kKeyS, kKeyD});
    // The gauge is set, announced as changed and then released at 50, the way a drag that ends
    // there would be.
    page.Gauge()->SetCurKeyActuation(50);
    page.OnMessage(kGauge, kNotifyChanged, 50, {});
    Release(kGauge, 50);
    // The single sensitivity slider sets press and release together.
    Slide(kSensitivity, 10);
    EXPECT_EQ(picture.Key(kKeyW)->perf.actuation, 50) << "the keycap shows it at once";

    ASSERT_FALSE(host.tasks.empty());
    const Task& last = host.tasks.back();
    EXPECT_EQ(last.code, TaskCode(PerformanceTask::SendKeyPerformance));
    EXPECT_EQ(last.args.profile, kPerfProfile);
    // The send targets bank 0 because the keyboard has not switched banks.
    EXPECT_EQ(last.args.bank, 0);
    RunPerformanceTasks();

    for (int key : {kKeyW, kKeyA, kKeyS, kKeyD}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Row(key).keyActuation, 50);
        EXPECT_EQ(Row(key).rtPress, 10);
        EXPECT_EQ(Row(key).rtRelease, 10);
        // Actuation 50 goes out as 49 (0x31), and sensitivity 10 goes out as 9 for both press and
        // release.
        EXPECT_EQ(KeyboardEntry(0, key), (Bytes{0xA3, 0x01, 0x31, 0x00, 0x09, 0x00, 0x09, 0x00}));
    }
    // Q's factory actuation 75 still goes out as 0x4A.
    EXPECT_EQ(KeyboardEntry(0, kKeyQ), (Bytes{0xA3, 0x01, 0x4A, 0x00, 0x04, 0x00, 0x04, 0x00}))
        << "a key not selected keeps its values";
    // The page also stores the last values as the profile's global settings.
    EXPECT_EQ(db.GetConfigNumber(kPerfProfile, QStringLiteral("global_key_actuation")), 50);
    EXPECT_EQ(db.GetConfigNumber(kPerfProfile, QStringLiteral("global_sensitivity_pos")), 10);
}

TEST_F(PerformancePageTest, EditsWithoutASelectedKeyAreRefused)
{
    Select({});
    Release(kGauge, 40);
    EXPECT_EQ(host.messages.size(), 1u) << "the gauge says so in a box";
    Slide(kSensitivity, 20);
    EXPECT_EQ(host.messages.size(), 1u) << "the sliders say so in the page's notice";
    EXPECT_TRUE(host.tasks.empty());
    // Neither edit reached the store, so W keeps its default 75.
    EXPECT_EQ(Row(kKeyW).keyActuation, 75);
}

TEST_F(PerformancePageTest, BothSelectAllButtonsAreThereAndSelectEveryKey)
{
    // Both select-all buttons must exist, and each one is tried from an empty selection.
    for (int id : {kSelectAll, kSelectAllSecond}) {
        ASSERT_NE(host.dialog.GetControlAs<MButton>(id), nullptr) << id;
        Select({});
        Release(id, 0);
        EXPECT_EQ(picture.GetCheckItemCount(), picture.KeyCount()) << id;
    }
}

TEST_F(PerformancePageTest, SeparateSensitivitiesContinuousModeAndPresets)
{
    Select({kKeyW});
    Flip(kSeparate, true);
    Slide(kPress, 3);
    Slide(kRelease, 7);
    Flip(kContinuous, true);
    RunPerformanceTasks();
    EXPECT_EQ(Row(kKeyW).keyMode, 2);
    EXPECT_EQ(Row(kKeyW).rtPress, 3);
    EXPECT_EQ(Row(kKeyW).rtRelease, 7);
    // Continuous mode gives mode byte 0x02. Press 3 and release 7 go out as 0x02 and 0x06.
    EXPECT_EQ(KeyboardEntry(0, kKeyW), (Bytes{0xA3, 0x02, 0x4A, 0x00, 0x02, 0x00, 0x06, 0x00}));

    // Preset 203: rapid trigger off everywhere, actuation 90; press and release stored as 0,
    // sent as their minimum.
    Release(kPresetBox, 2);
    RunPerformanceTasks();
    EXPECT_EQ(Row(kKeyQ).keyMode, 0);
    EXPECT_EQ(Row(kKeyQ).keyActuation, 90);
    EXPECT_EQ(db.GetConfigNumber(kPerfProfile, QStringLiteral("global_rt1_pos")), 0);
    // Actuation 90 goes out as 0x59 (89). The zeros stored for press and release go out as 0x00,
    // which is their minimum 1 minus one.
    EXPECT_EQ(KeyboardEntry(0, kKeyW), (Bytes{0xA3, 0x00, 0x59, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(PerformancePageTest, QuickActuationPutsEveryKeyAtTheShallowPointOnTheKeyboardAtOnce)
{
    Select({kKeyW});
    // Only W is selected, yet quick actuation changes every key, Q included.
    Release(kQuickActuation, 0);
    RunPerformanceTasks();
    for (const int key : {kKeyQ, kKeyW}) {
        EXPECT_EQ(Row(key).keyActuation, 26);
        EXPECT_EQ(picture.Key(key)->perf.actuation, 26);
        // Actuation 26 goes out as 25, which is 0x19.
        EXPECT_EQ(KeyboardEntry(0, key)[2], 0x19) << "the keyboard holds what the store says";
    }
    EXPECT_TRUE(picture.SelectedKeys().empty()) << "every key is deselected";
}

TEST_F(PerformancePageTest, DeadZonesReachTheSelectedKeys)
{
    Select({kKeyA});
    Flip(kDeadZone, true);
    RunPerformanceTasks();
    EXPECT_EQ(Row(kKeyA).deadzoneState, 1);
    EXPECT_EQ(Row(kKeyA).pressDeadzone, 12);
    EXPECT_EQ(Row(kKeyA).releaseDeadzone, 12);
    // A dead zone of 12 shows in bytes 5 and 7 as 0x18.
    EXPECT_EQ(KeyboardEntry(0, kKeyA)[5], 0x18);
    EXPECT_EQ(KeyboardEntry(0, kKeyA)[7], 0x18);
    // W was not selected, so its dead zone stays off.
    EXPECT_EQ(Row(kKeyW).deadzoneState, 0);
}

TEST_F(PerformancePageTest, StoredValuesOutOfRangeAreShownAndSentClamped)
{
    // These row values lie outside their ranges and are written straight into the store.
    SetRow(kKeyW, [](KeyPerfRecord& r) {
        r.keyActuation = 900;
        r.rtPress = -4;
        r.switchType = 77;
    });
    page.Reload();
    const KeyPerfInfo shown = picture.Key(kKeyW)->perf;
    // Actuation 900 shows as its maximum 512, press −4 as its minimum 1, and switch type 77 as its
    // maximum 31.
    EXPECT_EQ(shown.actuation, 512);
    EXPECT_EQ(shown.rtPress, 1);
    EXPECT_EQ(shown.switchType, 31);

    // An edit to Q sends the whole table, so W's entry goes out too, and W's row is stored back in
    // range.
    Select({kKeyQ});
    Slide(kSensitivity, 6);
    RunPerformanceTasks();
    EXPECT_EQ(Row(kKeyW).keyActuation, 512) << "the row is stored back in range";
    // 0xBF is 0xA0 plus 31. 512 − 1 = 511 = 0x01FF gives 0xFF, 0x01. Press 1 goes out as 0x00 and
    // release 5 as 0x04.
    EXPECT_EQ(KeyboardEntry(0, kKeyW), (Bytes{0xBF, 0x01, 0xFF, 0x01, 0x00, 0x00, 0x04, 0x00}));
}

TEST_F(PerformancePageTest, ALiveReportMovesTheGaugeAndTheKey)
{
    page.OnEnter();
    ASSERT_TRUE(logic.state.pageShown);
    // Entering the page marks it shown in the shared state and queues only a device option write.
    EXPECT_EQ(host.Codes(), std::vector<int>{TaskCode(PerformanceTask::SendDeviceOptions)});
    ASSERT_TRUE(logic.options.SendDeviceOptions(kPerfProfile).IsDone()); // the keyboard hears the page is open

    // Half of the model's travel length is expected to show as 20 on both the gauge and W's
    // keycap.
    ASSERT_TRUE(keyboard->PressKey(kKeyW, keyboard->Model().travelLength / 2));
    logic.reader.Tick();
    // The report reaches the page through queued events, so these are processed before checking.
    QCoreApplication::processEvents();
    EXPECT_EQ(page.Gauge()->LiveTravel(), 20);
    EXPECT_EQ(picture.Key(kKeyW)->liveTravel, 20);
    EXPECT_GE(page.Gauge()->LiveRepaints(), 1);

    page.OnLeave();
    EXPECT_FALSE(logic.state.pageShown);
}

TEST_F(PerformancePageTest, CalibrationStartsAndEndsOnTheKeyboard)
{
    // The calibration button toggles. This first release starts calibration and switches the
    // picture into calibration mode.
    Release(kCalibration, 0);
    EXPECT_TRUE(page.IsCalibrating());
    EXPECT_TRUE(logic.state.calibrating);
    EXPECT_EQ(picture.KeyboardCtrlMode(), PictureMode::Calibration);
    ASSERT_TRUE(logic.options.SendCalibrationMode().IsDone());
    EXPECT_TRUE(keyboard->Inspect([](const SimFirmware& f) { return f.Calibrating(); }));

    // Guarded handlers do nothing while calibrating.
    Select({kKeyW});
    // While calibrating, releasing the gauge leaves W at 75.
    Release(kGauge, 30);
    EXPECT_EQ(Row(kKeyW).keyActuation, 75);

    Release(kCalibration, 0);
    EXPECT_FALSE(page.IsCalibrating());
    EXPECT_EQ(picture.KeyboardCtrlMode(), PictureMode::Performance);
    ASSERT_TRUE(logic.options.SendCalibrationMode().IsDone());
    EXPECT_FALSE(keyboard->Inspect([](const SimFirmware& f) { return f.Calibrating(); }));
    // These are the only task codes the page queued during the whole test, in this order.
    EXPECT_EQ(host.Codes(), (std::vector<int>{15, 15, 22}));
}

TEST_F(PerformancePageTest, OptionBoxesStoreTheirValueAndQueueTheDeviceOptions)
{
    auto* box = host.dialog.GetControlAs<MComboBox>(kTickRateBox);
    // If the layout has no tick rate box, one is made with three items so that index 2 can be
    // chosen.
    if (box == nullptr) {
        box = dynamic_cast<MComboBox*>(host.dialog.CreateControl(QStringLiteral("MComboBox2"), kTickRateBox, QRect()));
        box->AddItem(QStringLiteral("a"), 0);
        box->AddItem(QStringLiteral("b"), 1);
        box->AddItem(QStringLiteral("c"), 2);
    }
    page.OnMessage(kTickRateBox, kNotifyActivated, 2, {});
    EXPECT_EQ(db.GetConfigNumber(0, QStringLiteral("tick_rate")), 2);
    EXPECT_EQ(host.Codes(), std::vector<int>{TaskCode(PerformanceTask::SendDeviceOptions)});
    ASSERT_TRUE(logic.options.SendDeviceOptions(kPerfProfile).IsDone());
    // After the write, byte 4 holds 0x21 for tick rate 2.
    EXPECT_EQ(keyboard->Inspect([](const SimFirmware& f) { return f.Settings(); })[4], 0x21);

    // The selection is moved away so that only the reload can bring it back to 2.
    box->SetCurSel(0);
    page.Reload();
    EXPECT_EQ(box->GetCurSel(), 2) << "the page load selects the stored value";
}

// The factory reset of the settings page: asked first, then the program's settings, then the
// keyboard with the wait dialog shown; nothing at all when the user says no.
TEST(SettingsFactoryReset, ConfirmedResetMakesTheStoreAnewThenQueuesTheKeyboardReset)
{
    test::TempFolder folder;
    RecordingHost host{QStringLiteral("KxPerfTest"), folder.Path()};
    int storeResets = 0;
    // The store reset is a counted callback that reports success.
    SettingsPage page(host, [&storeResets] {
        ++storeResets;
        return true;
    });
    auto* layout =
        dynamic_cast<MTabLayout*>(host.dialog.CreateControl(QStringLiteral("MTabLayout"), 60, QRect(0, 0, 1552, 800)));
    page.InitUI(*layout);
    ASSERT_NE(host.dialog.GetControl(control_id::kFactoryReset), nullptr);
    // Exit mode is set to 1 first, so the confirmed reset can be seen putting it back to 0.
    host.Settings().WriteSetting(QString::fromLatin1(setting_name::kExitMode), QStringLiteral("1"));

    // A cancelled confirmation leaves the reset count, the task list and the exit mode untouched.
    host.answer = kModalCancel;
    page.OnMessage(control_id::kFactoryReset, kNotifyActivated, 0, {});
    EXPECT_EQ(storeResets, 0);
    EXPECT_TRUE(host.tasks.empty());
    EXPECT_EQ(host.Settings().ReadSetting(QString::fromLatin1(setting_name::kExitMode)), 1);

    host.answer = kModalOk;
    page.OnMessage(control_id::kFactoryReset, kNotifyActivated, 0, {});
    // The last message is the factory reset notice. The store reset runs once and the wait dialog
    // appears once.
    EXPECT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages.back(), GetText(text_id::kFactoryResetMessage));
    EXPECT_EQ(storeResets, 1);
    EXPECT_EQ(host.waitDialogs, 1);
    EXPECT_EQ(host.Codes(), std::vector<int>{TaskCode(WholeKeyboardTask::FactoryReset)});
    EXPECT_EQ(host.Settings().ReadSetting(QString::fromLatin1(setting_name::kExitMode)), 0);
}

// The travel picker starts at the caller's value, resets to its start point and hands back
// what was chosen when applied.
TEST(CustomKeyStrokeDlg, StartsAtTheCallersValueResetsAndApplies)
{
    RegisterKeyboardWidgets();
    // The dialog opens at 120 with the precision of model 101.
    CustomKeyStrokeDlg dialog(nullptr, 120, PrecisionForModel(101), 330);
    dialog.ShowModeless();
    auto* gauge = dialog.GetControlAs<KeyStrokeCtrl>(travel_picker::kGauge);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->CurKeyActuation(), 120);
    EXPECT_EQ(dialog.Value(), 120);

    // Reset moves the picker to its fixed start point, and Apply keeps that value as the result.
    dialog.GetControlAs<MButton>(travel_picker::kReset)->click();
    EXPECT_EQ(dialog.Value(), travel_picker::kResetValue);
    dialog.GetControlAs<MButton>(travel_picker::kApply)->click();
    EXPECT_EQ(dialog.ModalResult(), kModalOk);
    EXPECT_EQ(dialog.Value(), travel_picker::kResetValue);
}

} // namespace
} // namespace kx
