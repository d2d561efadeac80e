// The lighting page over the real logic, store and simulated keyboard: the controls each mode
// shows, a colour painted with a drag reaching the keyboard's table through task 10, a preset
// scheme, brightness through task 9, the colour fields, a missing schemes file and a keyboard
// without per-key colours.
#include "app/pages/lighting/lighting_ids.h"
#include "app/pages/lighting/lighting_page.h"
#include "app/pages/lighting/lighting_page_views.h"
#include "features/lighting/light_page_rules.h"
#include "features/lighting/lighting_tasks.h"
#include "gui/keyboard/keyboard_widgets.h"
#include "gui/widgets/check_controls.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/list_controls.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/range_controls.h"
#include "gui/widgets/tab_controls.h"
#include "gui/widgets/text_controls.h"
#include "lighting_fixture.h"
#include "platform/program_folders.h"
#include "store/default_config.h"
#include "texts/app_config.h"
#include "texts/language_texts.h"
#include "support/recording_page_host.h"

#include <QFile>
#include <QImage>
#include <QStandardItemModel>
#include <algorithm>

namespace kx {
namespace {

using namespace light_control;
using namespace test;

using RecordingHost = test::RecordingPageHost<>;

// The schemes file the page reads when it is built. Schemes 1, 2, 3, 5 and 6 are present and 4 is
// absent, which the scheme test uses to find a disabled entry. Colours are written #RRGGBB, but
// the store holds them with red in the low byte, so scheme 3's "#0000FF" on key 4 is expected back
// as 0xFF0000.
constexpr char kSchemes[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<preconfig_prpfile>
  <key_light1><item key_code="26" key_rgb="#FFFFFF"/></key_light1>
  <key_light2><item key_code="26" key_rgb="#FFFFFF"/></key_light2>
  <key_light3><item key_code="26" key_rgb="#00FF00"/><item key_code="4" key_rgb="#0000FF"/></key_light3>
  <key_light5><item key_code="26" key_rgb="#FFFFFF"/></key_light5>
  <key_light6><item key_code="26" key_rgb="#FFFFFF"/></key_light6>
</preconfig_prpfile>
)";

// Each test gets a page over the fixture's store, simulated keyboard and key picture. Tasks the
// page queues are only recorded in the host; they reach the keyboard only when RunTasks runs them.
class LightingPageTest : public LightingFixture
{
protected:
    void SetUp() override
    {
        // The fixture's own set-up comes first; every step below uses its store and folder.
        LightingFixture::SetUp();
        // Registered here so that the creation of controls by class name in CreatePage finds the
        // keyboard widgets.
        RegisterKeyboardWidgets();
        // The page's texts: the tooltips below say what is wrong in words.
        SetProgramFolder(QStringLiteral(KX_SOURCE_DATA_DIR));
        SetCurrentLanguage(kLanguageEnglish);
        // The store gets its default rows before the page first reads them.
        db.InsertDefaultConfig(0);
        // Written before CreatePage because the page reads the schemes while it is built; the
        // missing-file test relies on the same order by recreating the page after removing the
        // file.
        QFile file(schemesPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kSchemes);
        file.close();
        CreatePage();
    }

    void CreatePage()
    {
        // A new host each time gives an empty task list and a fresh dialog, so a recreated page
        // starts with nothing recorded.
        host = std::make_unique<RecordingHost>(QStringLiteral("KxLightTest"), folder.Path());
        // The page keeps the addresses of the picture, logic and views; they are declared before
        // it, so they outlive it.
        page = std::make_unique<LightingPage>(*host, &picture, &pageLogic, &pageViews);
        auto* layout = dynamic_cast<MTabLayout*>(
            host->dialog.CreateControl(QStringLiteral("MTabLayout"), 57, QRect(0, 0, 1552, 800)));
        ASSERT_NE(layout, nullptr);
        // Every control lookup by id in the tests works only after InitUI has built the controls
        // on the layout.
        page->InitUI(*layout);
    }

    // Acts for a user on a control: it sends the activation notice carrying value, which is a row
    // for a list, a packed colour for a colour control, or 1/0 for a check button.
    void Release(int id, int value) { page->OnMessage(id, kNotifyActivated, value, {}); }
    // List rows are not in mode order, so the row whose item data equals mode is searched for. The
    // row index, not the mode, is sent. A mode that is not listed, such as off (255), fails the
    // test.
    void ChooseMode(int mode)
    {
        auto* list = host->dialog.GetControlAs<MListBox>(kModeList);
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetItemData(i) == mode) {
                list->SetCurSel(i);
                Release(kModeList, i);
                return;
            }
        FAIL() << "mode " << mode << " is not listed";
    }
    bool Shown(int id) const { return host->dialog.GetControl(id)->IsVisible(); }
    // GetLight's result is ignored, so a mode without a row gives a default-constructed record.
    LightRecord Row(int mode)
    {
        LightRecord row;
        db.GetLight(kLightProfile, mode, row);
        return row;
    }
    // The worker runs the lighting tasks the page queued.
    void RunTasks()
    {
        // Runs the two lighting task kinds in queued order and asserts that each finishes; any
        // other queued task is dropped by the clear below.
        for (const Task& task : host->tasks) {
            if (task.code == TaskCode(LightingTask::SendKeyColours)) {
                ASSERT_TRUE(pageLogic.SendKeyColours(task.args.profile).IsDone());
            }
            if (task.code == TaskCode(LightingTask::SendLightMode)) {
                ASSERT_TRUE(pageLogic.SendLightMode(task.args.profile).IsDone());
            }
        }
        // Clearing lets a later call run only what was queued since this one.
        host->tasks.clear();
    }
    // Returns 0 when nothing is queued, so a comparison with a task code fails instead of reading
    // an empty list.
    int LastTask() const { return host->tasks.empty() ? 0 : host->tasks.back().code; }
    std::uint32_t Stored(int keyCode)
    {
        for (const KeyColour& c : StoredKeyColours(db, kLightProfile))
            if (c.keyCode == keyCode)
                return c.colour;
        // This is different from black (0), so "stored as black" and "not stored at all" can be
        // told apart.
        return 0xFFFFFFFF;
    }

    // The file lives in the fixture's temporary folder. pageLogic takes this path, so it must be
    // declared before pageLogic.
    QString schemesPath = folder.Path() + QStringLiteral("/default_light.xml");
    test::QueuedDispatcher dispatcher;
    // Member order matters: dispatcher, pageViews and pageLogic each take the one before them by
    // reference, and host and page come last so they are destroyed first.
    LightingPageViews pageViews{dispatcher};
    // The profile is fixed. The RGB hook reads the fixture's rgb at each call, so a test can flip
    // it part way through, as the non-RGB test does.
    LightingLogic pageLogic{LightingContext{db, link, clock, positions, picture, pageViews,
                                            [] { return kLightProfile; }, [this] { return rgb; },
                                            [] { return 255; }, schemesPath}};
    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<LightingPage> page;
};

TEST_F(LightingPageTest, EachModeShowsTheControlsOfItsParameters)
{
    // One row per mode: which controls must be visible, and which direction button, if any, leads
    // its pair.
    struct Case
    {
        int mode;
        bool brightness, speed, colour, colourful;
        int directionShown; // the first button of the pair on show, 0 for none
    };
    const Case cases[] = {
        {1, true, true, false, false, 0},      {2, true, false, true, true, 0},
        {6, true, true, true, true, kRight},   {7, true, true, true, true, kTop},
        {8, true, true, true, true, kWithin},  {10, true, true, true, true, kClockwise},
        {0, true, false, true, false, 0},
    };
    // Modes are chosen one after another without a reset, so each case also checks that leaving
    // the previous mode hid that mode's controls.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ChooseMode(c.mode);
        EXPECT_EQ(page->CurrentMode(), c.mode);
        EXPECT_EQ(Shown(kBrightness), c.brightness);
        EXPECT_EQ(Shown(kSpeed), c.speed);
        EXPECT_EQ(Shown(kWheel), c.colour);
        // This colour button is expected to show and hide together with the wheel.
        EXPECT_EQ(Shown(kColourButtonFirst + 24), c.colour);
        EXPECT_EQ(Shown(kColourful), c.colourful);
        for (int id : {kRight, kTop, kWithin, kClockwise})
            EXPECT_EQ(Shown(id), id == c.directionShown) << id;
        EXPECT_EQ(Shown(kDirectionLabel), c.directionShown != 0);
        // Every mode is sent; the per-key mode sends its colours first.
        EXPECT_EQ(LastTask(), TaskCode(LightingTask::SendLightMode));
        // Only mode 0 must have its key colours queued just before the mode.
        if (c.mode == 0) {
            ASSERT_GE(host->tasks.size(), 2u);
            EXPECT_EQ(host->tasks[host->tasks.size() - 2].code, TaskCode(LightingTask::SendKeyColours));
        }
    }
    auto* list = host->dialog.GetControlAs<MListBox>(kModeList);
    // The last check compares row 2's text with language text 663, which shows the rows take the
    // page's texts.
    EXPECT_EQ(list->GetCount(), 22) << "every mode but off";
    EXPECT_EQ(list->GetText(2), GetText(663));
}

// Each direction button shows its picture (an arrow in the light stroke of the skin) beside its
// indicator; a picture missing from the skin would leave a bare option button.
TEST_F(LightingPageTest, EveryDirectionButtonShowsItsPicture)
{
    for (const int id : {kRight, kLeft, kTop, kBottom, kWithin, kOutside, kClockwise, kAnticlockwise}) {
        SCOPED_TRACE(id);
        auto* button = host->dialog.GetControlAs<CCheckButton>(id);
        ASSERT_NE(button, nullptr);
        // The image is filled black so that only pixels the button paints can pass the threshold
        // below.
        QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        button->render(&image, {}, {}, QWidget::DrawChildren); // the button's own painting only
        // The skin's near-white stroke; the indicator's accent (low red) and border are not.
        int stroke = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // A pixel counts only when its weakest channel is above 150, so a reddish accent
                // with a low green or blue fails.
                stroke += std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > 150 ? 1 : 0;
            }
        }
        // More than 20 near-white pixels is taken as the arrow being drawn.
        EXPECT_GT(stroke, 20);
    }
}

TEST_F(LightingPageTest, WasdPaintedRedWithADragReachesTheKeyboard)
{
    // Mode 0 allows painting, and the red button sets the brush. PackRgb({255, 5, 5}) gives
    // 0x0505FF, with red in the low byte.
    ChooseMode(0);
    Release(kColourButtonFirst + 2, PackRgb({255, 5, 5})); // the red button
    // Choosing the mode and the brush queued tasks of their own; clearing them leaves only what
    // the stroke queues.
    host->tasks.clear();
    for (int key : {kKeyW, kKeyA, kKeyS, kKeyD})
        page->PaintKey(key);
    EXPECT_TRUE(host->tasks.empty()) << "nothing is stored or sent while the drag goes on";
    EXPECT_EQ(PictureColour(kKeyW), 0x0505FFu);
    // Ending the stroke stores the whole picture and queues exactly one SendKeyColours for the
    // profile.
    page->EndStroke();
    ASSERT_EQ(host->tasks.size(), 1u);
    EXPECT_EQ(LastTask(), TaskCode(LightingTask::SendKeyColours));
    EXPECT_EQ(host->tasks.back().args.profile, kLightProfile);
    EXPECT_EQ(Stored(kKeyD), 0x0505FFu);
    // Key 0x14 was never painted. Getting 0 here, rather than Stored's 0xFFFFFFFF, shows it has a
    // stored row too.
    EXPECT_EQ(Stored(0x14), 0u) << "every key is stored, the unpainted ones black";
    RunTasks();
    for (int key : {kKeyW, kKeyA, kKeyS, kKeyD})
        EXPECT_EQ(KeyboardColour(key), 0x0505FFu) << key;
    EXPECT_EQ(KeyboardColour(0x14), 0u);

    // The eraser takes a colour off; the pick tool takes a key's colour for the next stroke.
    Release(kEraser, 1);
    // With the eraser chosen, a stroke over W stores it back as black.
    page->PaintKey(kKeyW);
    page->EndStroke();
    EXPECT_EQ(Stored(kKeyW), 0u);
    Release(kPickColour, 1);
    // The pick stroke over A takes A's 0x0505FF as the brush and then returns the tool to
    // painting.
    page->PaintKey(kKeyA);
    page->EndStroke();
    EXPECT_EQ(page->BrushColour(), 0x0505FFu);
    EXPECT_EQ(page->CurrentTool(), LightingPage::Tool::Paint);
}

TEST_F(LightingPageTest, AColourChosenPaintsTheSelectedKeysAndPaintAllPaintsEveryKey)
{
    ChooseMode(0);
    // Only A is selected. A wheel colour is stored at once for the selected keys, without a
    // stroke.
    picture.ResetAllItemCheck(false);
    picture.SetKeySelected(kKeyA, true);
    Release(kWheel, 0x00FF00);
    EXPECT_EQ(Stored(kKeyA), 0x00FF00u);
    EXPECT_EQ(Stored(kKeyW), 0u);
    // Paint-all ignores the selection and paints W as well.
    Release(kPaintAll, 1);
    EXPECT_EQ(Stored(kKeyW), 0x00FF00u);
    EXPECT_EQ(LastTask(), TaskCode(LightingTask::SendKeyColours));
}

TEST_F(LightingPageTest, TheThirdSchemeBecomesTheProfilesColours)
{
    // Mode 2 is not the per-key mode, yet the scheme box is enabled. Row 2 of the box is the third
    // scheme, key_light3.
    ChooseMode(2);
    auto* box = host->dialog.GetControlAs<MComboBox>(kSchemeBox);
    ASSERT_TRUE(box->IsEnabled());
    Release(kSchemeBox, 2);
    // The stored list is exactly the scheme's two entries and nothing else.
    EXPECT_EQ(StoredKeyColours(db, kLightProfile), (std::vector<KeyColour>{{kKeyW, 0x00FF00}, {kKeyA, 0xFF0000}}));
    // Choosing a scheme switches to mode 0, both on the page and in the store.
    EXPECT_EQ(page->CurrentMode(), 0) << "the per-key mode shows the scheme";
    EXPECT_EQ(db.GetActiveLightMode(kLightProfile), 0);
    EXPECT_EQ(PictureColour(kKeyW), 0x00FF00u);
    // S is not in the scheme, so it shows black.
    EXPECT_EQ(PictureColour(kKeyS), 0u);
    RunTasks();
    EXPECT_EQ(KeyboardColour(kKeyA), 0xFF0000u);

    // Scheme 4 is not in the file: its entry is disabled and choosing it changes nothing.
    const auto* items = qobject_cast<QStandardItemModel*>(box->model());
    // Row 3 is scheme 4, which is absent from kSchemes; its entry carries a tooltip saying why.
    EXPECT_FALSE(items->item(3)->isEnabled());
    EXPECT_FALSE(items->item(3)->toolTip().isEmpty());
    Release(kSchemeBox, 3);
    EXPECT_EQ(StoredKeyColours(db, kLightProfile).size(), 2u);
}

TEST_F(LightingPageTest, ASchemeChosenWhileTheLightingIsOffReachesTheKeyboardsColours)
{
    // Switched on later, the keyboard shows the per-key mode with the colours it holds: they must
    // be the scheme's.
    Release(kSwitch, 0);
    RunTasks();
    Release(kSchemeBox, 2);
    // RunTasks clears what it ran, so this run sends only what the scheme queued.
    RunTasks();
    EXPECT_EQ(KeyboardColour(kKeyA), 0xFF0000u);
    EXPECT_EQ(KeyboardColour(kKeyW), 0x00FF00u);
}

TEST_F(LightingPageTest, AMissingOrDamagedSchemesFileDisablesOnlyTheSchemes)
{
    // An empty content means the file is only removed (missing). The other content is cut off
    // after an opening tag (damaged).
    for (const QByteArray& content : {QByteArray(), QByteArray("<preconfig_prpfile><key_light1>")}) {
        QFile::remove(schemesPath);
        if (!content.isEmpty()) {
            QFile file(schemesPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // The page is rebuilt because the schemes are read only while it is built.
        CreatePage();
        auto* box = host->dialog.GetControlAs<MComboBox>(kSchemeBox);
        EXPECT_FALSE(box->IsEnabled());
        // The tooltip must name the file's path.
        EXPECT_TRUE(box->GetTooltip().contains(schemesPath)) << box->GetTooltip().toStdString();
        ChooseMode(0);
        page->PaintKey(kKeyW);
        page->EndStroke();
        EXPECT_EQ(LastTask(), TaskCode(LightingTask::SendKeyColours)) << "painting still works";
    }
}

TEST_F(LightingPageTest, BrightnessAtHalfReachesTheSettingsBlock)
{
    // Mode 6 shows kRight first of its pair (see the cases above). Choosing kLeft is stored as
    // direction 0.
    ChooseMode(6);
    // The slider is moved as a user would move it, then the notice carries the same value.
    host->dialog.GetControlAs<MSlider>(kBrightness)->SetPos(50);
    Release(kBrightness, 50);
    Release(kLeft, 1);
    EXPECT_EQ(Row(6).brightness, 50);
    EXPECT_EQ(Row(6).direction, 0);
    RunTasks();
    // After the tasks run, settings byte 8 holds the mode and byte 9 the brightness, as 50
    // unscaled even though the slider reaches 255.
    EXPECT_EQ(keyboard->Settings()[8], 6);
    EXPECT_EQ(keyboard->Settings()[9], 50);
    EXPECT_EQ(host->dialog.GetControlAs<MSlider>(kBrightness)->maximum(), 255) << "the layout's maximum";
}

TEST_F(LightingPageTest, ColourFieldsAreClampedAndAColourClearsMulticolour)
{
    ChooseMode(2);
    // Mode 2 starts with multicolour checked.
    ASSERT_TRUE(host->dialog.GetControlAs<CCheckButton>(kColourful)->GetCheck());
    auto* red = host->dialog.GetControlAs<MEdit>(kRed);
    auto* green = host->dialog.GetControlAs<MEdit>(kGreen);
    auto* blue = host->dialog.GetControlAs<MEdit>(kBlue);
    // All three fields get values; one notice on the red field is enough for the page to read all
    // three.
    red->SetTitle(QStringLiteral("300"));
    green->SetTitle(QStringLiteral("-5"));
    blue->SetTitle(QStringLiteral("64"));
    Release(kRed, 0);
    // 300 is clamped to 255 and -5 to 0, and the clamped values are written back into the fields.
    EXPECT_EQ(red->GetTitle(), QStringLiteral("255"));
    EXPECT_EQ(green->GetTitle(), QStringLiteral("0"));
    // 0x4000FF is blue 64 (0x40) in the high byte, green 0 and red 255 in the low byte.
    EXPECT_EQ(Row(2).colorValue, 0x4000FF);
    EXPECT_EQ(Row(2).colorful, 0) << "picking a colour clears multicolour and keeps the colour";
    EXPECT_FALSE(host->dialog.GetControlAs<CCheckButton>(kColourful)->GetCheck());

    // Checking and then unchecking multicolour by hand leaves colour 255, which is pure red with
    // red in the low byte.
    Release(kColourful, 1);
    EXPECT_EQ(Row(2).colorful, 1);
    Release(kColourful, 0);
    EXPECT_EQ(Row(2).colorful, 0);
    EXPECT_EQ(Row(2).colorValue, 255) << "cleared by hand: red";
    RunTasks();
    // Once sent, settings byte 14 holds that 0xFF.
    EXPECT_EQ(keyboard->Settings()[14], 0xFF);
}

// A factory reset makes the store anew while the settings page is shown; coming back, the page
// shows what the store holds, not the fields it showed before.
TEST_F(LightingPageTest, EnteringThePageShowsWhatTheStoreHoldsNow)
{
    ChooseMode(2);
    auto* red = host->dialog.GetControlAs<MEdit>(kRed);
    auto* green = host->dialog.GetControlAs<MEdit>(kGreen);
    red->SetTitle(QStringLiteral("10"));
    green->SetTitle(QStringLiteral("20"));
    Release(kRed, 0);
    // 20 * 256 + 10 = 5130: red 10 in the low byte, green 20 in the next.
    ASSERT_EQ(Row(2).colorValue, 20 * 256 + 10);

    // Mode 3 is changed and made active through the store, behind the page's back.
    LightRecord changed = Row(3);
    changed.colorful = 0;
    changed.colorValue = 0x0000C8; // red 200
    ASSERT_TRUE(db.UpdateLight(3, changed));
    ASSERT_TRUE(db.SetActiveLightMode(kLightProfile, 3));
    // OnEnter rereads the store. The mode, the list selection and the fields follow it, not the 10
    // and 20 typed before.
    page->OnEnter();
    EXPECT_EQ(page->CurrentMode(), 3);
    auto* list = host->dialog.GetControlAs<MListBox>(kModeList);
    EXPECT_EQ(list->GetItemData(list->GetCurSel()), 3);
    // 0x0000C8 gives red 200 and green 0.
    EXPECT_EQ(red->GetTitle(), QStringLiteral("200"));
    EXPECT_EQ(green->GetTitle(), QStringLiteral("0"));
}

TEST_F(LightingPageTest, SwitchingOnShowsTheModeChosenWhileOff)
{
    Release(kSwitch, 0);
    // While the lighting is off, the page's mode reads 255.
    EXPECT_EQ(page->CurrentMode(), 255);
    // A mode chosen while off leaves both the page and the keyboard at 255.
    ChooseMode(6);
    EXPECT_EQ(page->CurrentMode(), 255) << "off stays off";
    RunTasks();
    EXPECT_EQ(keyboard->Settings()[8], 255);
    // Switching back on brings back the mode chosen while off.
    Release(kSwitch, 1);
    EXPECT_EQ(page->CurrentMode(), 6);
    RunTasks();
    EXPECT_EQ(keyboard->Settings()[8], 6);
}

TEST_F(LightingPageTest, AKeyboardWithoutPerKeyColoursGetsNoPaintedColours)
{
    // W has a stored colour before the page shows mode 0.
    ReplaceKeyColours(db, kLightProfile, {{kKeyW, 0x0000FF}});
    // The RGB hook now answers false, so the page treats the keyboard as having no per-key
    // colours.
    rgb = false;
    ChooseMode(0);
    EXPECT_EQ(PictureColour(kKeyW), 0u) << "stored colours are not painted";
    EXPECT_FALSE(host->dialog.GetControl(kPaintAll)->IsEnabled());
    // Painting changes neither the picture nor the store on such a keyboard.
    page->PaintKey(kKeyA);
    page->EndStroke();
    EXPECT_EQ(PictureColour(kKeyA), 0u);
    EXPECT_EQ(Stored(kKeyW), 0x0000FFu);

    rgb = true;
    // Choosing mode 0 again with RGB on redraws the picture from the store.
    ChooseMode(0);
    EXPECT_EQ(PictureColour(kKeyW), 0x0000FFu) << "an RGB keyboard shows them";
}

TEST_F(LightingPageTest, ResetBringsBackTheFirstEffectWithoutStoredColours)
{
    ReplaceKeyColours(db, kLightProfile, {{kKeyW, 0x0000FF}});
    // The lighting is off before the reset, so the reset must also turn it back on.
    Release(kSwitch, 0);
    // The reset empties the stored colours, goes to mode 1, checks the switch and queues
    // SendLightMode last.
    Release(kReset, 1);
    EXPECT_TRUE(StoredKeyColours(db, kLightProfile).empty());
    EXPECT_EQ(page->CurrentMode(), 1);
    EXPECT_TRUE(host->dialog.GetControlAs<CCheckButton>(kSwitch)->GetCheck());
    EXPECT_EQ(LastTask(), TaskCode(LightingTask::SendLightMode));
}

} // namespace
} // namespace kx
