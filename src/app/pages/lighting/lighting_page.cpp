// The lighting page: its controls, loading it from the store, and refreshing the controls for the
// current light mode.
#include "app/pages/lighting/lighting_page.h"

#include "app/pages/lighting/lighting_ids.h"
#include "app/pages/lighting/lighting_page_views.h"
#include "app/pages/lighting/music_controls.h"
#include "app/pages/lighting/paint_stroke.h"
#include "features/lighting/light_page_rules.h"
#include "features/lighting/light_rows.h"
#include "features/lighting/lighting_logic.h"
#include "gui/keyboard/keyboard_ctrl.h"
#include "gui/profile_bar/profile_row.h"
#include "gui/widgets/button_controls.h"
#include "gui/widgets/check_controls.h"
#include "gui/widgets/color_controls.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/list_controls.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/range_controls.h"
#include "gui/widgets/tab_controls.h"
#include "gui/widgets/text_controls.h"
#include "features/lighting/lighting_stores.h"
#include "features/music/music_logic.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <QStandardItemModel>
#include <algorithm>

namespace kx {

using namespace light_control;

namespace {

// The page, in design units: the profile row with the switch, the schemes and the reset; the
// picture; the key tools under it; then the mode list, the effect's parameters and the colours.
constexpr int kPageWidth = 1552;
// Rects are x, y, width and height in design units. The top row is 40 high, and the reset button's
// x of 1552 - 200 puts its right edge at the page's edge.
constexpr int kRow = 40;
constexpr QRect kSwitchLabelRect(380, 0, 120, kRow);
constexpr QRect kSwitchRect(500, 4, 90, 32);
constexpr QRect kSchemeRect(640, 0, 280, kRow);
constexpr QRect kResetRect(kPageWidth - 200, 0, 200, kRow);
// The picture runs from y 52 to 436. The key tools start below it at 448, and the lower block
// starts at 500.
constexpr QRect kPictureRect(0, 52, kPageWidth, 384);
constexpr int kTools = 448;
constexpr QRect kKeySelectionLabelRect(0, kTools, 150, 36);
constexpr QRect kSelectAllRect(150, kTools, 130, 36);
constexpr QRect kClearRect(290, kTools, 130, 36);
constexpr QRect kInvertRect(430, kTools, 130, 36);
constexpr QRect kPaintAllRect(590, kTools, 160, 36);
constexpr QRect kEraserRect(770, kTools, 140, 36);
constexpr QRect kPickRect(920, kTools, 220, 36);
constexpr QRect kHintRect(1150, kTools, 402, 36);
constexpr int kControls = 500;
constexpr QRect kModesLabelRect(0, kControls, 360, 28);
constexpr QRect kModeListRect(0, kControls + 32, 360, 236);
constexpr int kMiddle = 390;
constexpr QRect kBrightnessLabelRect(kMiddle, kControls, 200, 28);
constexpr QRect kBrightnessRect(kMiddle, kControls + 30, 420, 32);
constexpr QRect kBrightnessValueRect(kMiddle + 430, kControls + 30, 80, 32);
constexpr QRect kSpeedLabelRect(kMiddle, kControls + 72, 200, 28);
constexpr QRect kSpeedRect(kMiddle, kControls + 102, 420, 32);
constexpr QRect kDirectionLabelRect(kMiddle, kControls + 144, 200, 28);
// Only two spots exist: place 0 at x 390 and place 1 at x 600. All four pairs share them, and
// ShowDirection shows only the current mode's pair.
QRect DirectionRect(int place) { return {kMiddle + place * 210, kControls + 174, 200, 32}; }
constexpr QRect kColourfulRect(kMiddle, kControls + 218, 420, 32);
constexpr int kColourColumn = 940;
constexpr QRect kColourLabelRect(kColourColumn, kControls, 200, 28);
constexpr QRect kWheelRect(kColourColumn, kControls + 32, 200, 200);
// Buttons sit five to a row, 56 apart across and 40 down. Index 7, for example, is column 2 in row
// 1, at x 940 + 220 + 112 = 1272 and y 500 + 32 + 40 = 572.
QRect ColourButtonRect(int index) { return {kColourColumn + 220 + (index % 5) * 56, kControls + 32 + (index / 5) * 40, 48, 32}; }
// Each component gets a 24-wide letter at 1160 + 112i and a 76-wide field at 1186 + 112i. They
// share the row at y 736, just below the buttons' last row, which ends at 724.
QRect FieldLabelRect(int index) { return {kColourColumn + 220 + index * 112, kControls + 236, 24, 32}; }
QRect FieldRect(int index) { return {kColourColumn + 246 + index * 112, kControls + 236, 76, 32}; }

// The colour buttons' colours, in control order.
constexpr int kButtonColours[kColourButtonCount][3] = {
    {255, 192, 12}, {255, 128, 12}, {255, 5, 5},    {255, 8, 117},  {255, 5, 215},
    {255, 251, 18}, {255, 163, 85}, {255, 110, 113}, {251, 85, 255}, {255, 5, 254},
    {137, 255, 0},  {184, 255, 140}, {255, 255, 255}, {178, 95, 255}, {122, 7, 255},
    {42, 255, 10},  {78, 255, 92},  {115, 250, 254}, {77, 95, 255},  {25, 6, 255},
    {4, 255, 23},   {7, 253, 125},  {5, 255, 253},  {9, 145, 255},  {4, 55, 255},
};

struct DirectionButton
{
    int id;
    int place; // 0 the first of its pair, 1 the second
    const char* picture;
};
// Each pair lists its first button (place 0) before its second. This matches the first/second ids
// that ShowDirection and OnDirection use.
constexpr DirectionButton kDirectionButtons[] = {
    {kRight, 0, "img_direction_right.png"}, {kLeft, 1, "img_direction_left.png"},
    {kTop, 0, "img_direction_top.png"},     {kBottom, 1, "img_direction_bottom.png"},
    {kWithin, 0, "within.png"},             {kOutside, 1, "outside.png"},
    {kClockwise, 0, "clockwise.png"},       {kAnticlockwise, 1, "anticlockwise.png"},
};

// A hue across the keyboard's width, for previewing a multicolour effect.
std::uint32_t RainbowAt(int x, int width)
{
    // The hue grows with x: x * 359 / width in integer steps, clamped to 0..359. At x 776 on a
    // 1552-wide keyboard the hue is 179. A width of 0 gives hue 0 for every key.
    const QColor colour = QColor::fromHsv(width > 0 ? std::clamp(x * 359 / width, 0, 359) : 0, 255, 255);
    return PackRgb({colour.red(), colour.green(), colour.blue()});
}

} // namespace

// Picture, logic and views are lent and may each be null. Without the logic, the handlers and
// Reload do nothing.
LightingPage::LightingPage(PageHost& host, KeyboardModel* picture, LightingLogic* logic, LightingPageViews* views)
    : ShellPage(host), m_pictureModel(picture), m_logic(logic), m_views(views)
{
}

// The page detaches from the views, so they no longer hold this page after it is gone.
LightingPage::~LightingPage()
{
    if (m_views != nullptr)
        m_views->Attach(nullptr);
}

// The kind name selects what the dialog creates. The result may be null or of another class, so
// callers dynamic_cast it and check.
MControl* LightingPage::Create(const char* kind, int id, const QRect& rect, MControl* parent)
{
    return Host().Dialog().CreateControl(QString::fromLatin1(kind), id, rect, parent);
}

// Controls must exist before the schemes are loaded and the texts applied, because ApplyTexts
// fills the scheme box and ShowSchemeState asks whether the schemes loaded. The views are attached
// before Reload.
void LightingPage::InitUI(MTabLayout& layout)
{
    CreateProfileRow(Host().Dialog(), layout, kOtherProfileRows[1]);
    CreateControls(layout);
    LoadSchemes();
    ApplyTexts();
    if (m_views != nullptr)
        m_views->Attach(this);
    Reload();
}

void LightingPage::CreateControls(MTabLayout& layout)
{
    m_picture = dynamic_cast<KeyboardCtrl*>(Create("KeyboardCtrl", kPicture, kPictureRect, &layout));
    if (m_picture != nullptr) {
        if (m_pictureModel != nullptr) {
            // Lent, not owned: the wiring keeps the model for the program's run.
            m_picture->SetModel(std::shared_ptr<KeyboardModel>(m_pictureModel, [](KeyboardModel*) {}));
        }
        m_picture->SetSelectionMode(SelectionMode::Multiple);
        m_picture->SetKeyboardCtrlMode(PictureMode::Lighting);
        // The stroke gets the picture and two callbacks: one for each key code, to PaintKey, and
        // one to EndStroke. It stays disarmed until EnableKeyTools arms it.
        m_stroke = new PaintStroke(*m_picture, [this](int keyCode) { PaintKey(keyCode); }, [this] { EndStroke(); });
    }
    Create("MText", kSwitchLabel, kSwitchLabelRect, &layout);
    m_switch = dynamic_cast<CCheckButton*>(Create("CSwitchButton", kSwitch, kSwitchRect, &layout));
    m_schemeBox = dynamic_cast<MComboBox*>(Create("MComboBox3", kSchemeBox, kSchemeRect, &layout));
    Create("MButton", kReset, kResetRect, &layout);

    Create("MText", kKeySelectionLabel, kKeySelectionLabelRect, &layout);
    Create("MButton", kSelectAll, kSelectAllRect, &layout);
    Create("MButton", kClearSelection, kClearRect, &layout);
    Create("MButton", kInvertSelection, kInvertRect, &layout);
    Create("MButton", kPaintAll, kPaintAllRect, &layout);
    m_eraser = dynamic_cast<CCheckButton*>(Create("CCheckButton", kEraser, kEraserRect, &layout));
    m_pick = dynamic_cast<CCheckButton*>(Create("CCheckButton", kPickColour, kPickRect, &layout));
    Create("MText", kPaintHint, kHintRect, &layout);

    Create("MText", kModesLabel, kModesLabelRect, &layout);
    m_modeList = dynamic_cast<MListBox*>(Create("MListBoxEx", kModeList, kModeListRect, &layout));

    Create("MText", kBrightnessLabel, kBrightnessLabelRect, &layout);
    m_brightness = dynamic_cast<MSlider*>(Create("MSlider", kBrightness, kBrightnessRect, &layout));
    m_brightnessValue = dynamic_cast<MText*>(Create("MText", kBrightnessValue, kBrightnessValueRect, &layout));
    Create("MText", kSpeedLabel, kSpeedLabelRect, &layout);
    m_speed = dynamic_cast<MLevelCtrl*>(Create("MLevelCtrl", kSpeed, kSpeedRect, &layout));
    // The level count equals light_mode::kMaxSpeed, the same bound OnMessage and RefreshControls
    // clamp the stored speed to.
    if (m_speed != nullptr)
        m_speed->SetLevelCount(light_mode::kMaxSpeed);
    Create("MText", kDirectionLabel, kDirectionLabelRect, &layout);
    for (const DirectionButton& button : kDirectionButtons) {
        if (auto* radio = dynamic_cast<CCheckButton*>(Create("CRadioButton", button.id, DirectionRect(button.place), &layout))) {
            // All eight radios share kDirectionGroup, so ticking one unticks the rest, including
            // hidden pairs.
            radio->SetGroup(kDirectionGroup);
            radio->SetImage(QString::fromLatin1(button.picture));
        }
    }
    m_colourful = dynamic_cast<CCheckButton*>(Create("CCheckButton", kColourful, kColourfulRect, &layout));

    Create("MText", kColourLabel, kColourLabelRect, &layout);
    m_wheel = dynamic_cast<CirclePalette*>(Create("CirclePalette", kWheel, kWheelRect, &layout));
    for (int i = 0; i < kColourButtonCount; ++i) {
        // Each button takes its row of kButtonColours, whose order follows the button ids.
        if (auto* button = dynamic_cast<CColorButton*>(Create("CColorButton", kColourButtonFirst + i, ColourButtonRect(i), &layout)))
            button->SetColor(QColor(kButtonColours[i][0], kButtonColours[i][1], kButtonColours[i][2]));
    }
    const std::pair<int, const char*> fieldLabels[] = {{kRedLabel, "R"}, {kGreenLabel, "G"}, {kBlueLabel, "B"}};
    int index = 0;
    for (const auto& [id, letter] : fieldLabels) {
        if (auto* label = dynamic_cast<MText*>(Create("MText", id, FieldLabelRect(index), &layout)))
            label->SetTitle(QString::fromLatin1(letter));
        ++index;
    }
    m_red = dynamic_cast<MEdit*>(Create("MEdit", kRed, FieldRect(0), &layout));
    m_green = dynamic_cast<MEdit*>(Create("MEdit", kGreen, FieldRect(1), &layout));
    m_blue = dynamic_cast<MEdit*>(Create("MEdit", kBlue, FieldRect(2), &layout));
    for (MEdit* field : {m_red, m_green, m_blue}) {
        if (field != nullptr)
            field->SetLimitText(4);
    }

    // The music controls get callbacks rather than values, so they see the current profile and
    // keyboard type each time they ask.
    m_musicControls = std::make_unique<MusicControls>(
        Host().Dialog(), m_music, [this] { return PageProfile(); }, [this] { return RgbKeyboard(); });
    // The factory the music controls use places each of their controls in this page's layout.
    m_musicControls->Create(
        [this, &layout](const char* kind, int id, const QRect& rect) { return Create(kind, id, rect, &layout); });
}

void LightingPage::ApplyTexts()
{
    MDialog& dialog = Host().Dialog();
    const std::pair<int, int> titles[] = {
        {kSwitchLabel, text_id::kLightingCaptionSwitch},
        {kModesLabel, text_id::kLightingCaptionModes},
        {kColourLabel, text_id::kLightingCaptionColour},
        {kKeySelectionLabel, text_id::kLightingCaptionKeySelection},
        {kBrightnessLabel, text_id::kLightingLabelBrightness},
        {kSpeedLabel, text_id::kLightingLabelSpeed},
        {kDirectionLabel, text_id::kLightingLabelDirection},
        {kSelectAll, text_id::kSelectAllKeys},
        {kClearSelection, text_id::kClearKeySelection},
        {kInvertSelection, text_id::kInvertKeySelection},
        {kReset, text_id::kButtonReset},
        {kPaintAll, text_id::kLightingPaintAll},
        {kEraser, text_id::kLightingEraser},
        {kPickColour, text_id::kLightingPickColour},
        {kPaintHint, text_id::kLightingPaintHint},
        {kColourful, text_id::kLightingColourful},
    };
    // Only controls that are MControlFont take a title. Missing controls and controls of other
    // kinds are skipped.
    for (const auto& [id, textId] : titles) {
        if (auto* control = dynamic_cast<MControlFont*>(dialog.GetControl(id)))
            control->SetTitle(GetText(textId));
    }
    // The box is rebuilt in the current language. Scheme n gets item data kSchemeDataBase + n, no
    // item is chosen, and the placeholder shows instead.
    if (m_schemeBox != nullptr) {
        m_schemeBox->ResetContent();
        for (int n = 1; n <= text_id::kColourSchemeCount; ++n)
            m_schemeBox->AddItem(GetText(text_id::kColourSchemeFirst + n - 1), kSchemeDataBase + n);
        m_schemeBox->SetCurSel(-1);
        m_schemeBox->setPlaceholderText(GetText(text_id::kLightModePerKey));
        // The rebuilt items start enabled, so the missing-scheme state must be applied again.
        ShowSchemeState();
    }
    if (m_musicControls != nullptr)
        m_musicControls->ApplyTexts();
    // The mode list's names come from the texts, so the list is refilled in the new language.
    if (m_modeList != nullptr && m_logic != nullptr)
        Reload();
}

// PageProfile returns 0 when there is no logic or no callback. Callers treat 0 or less as no
// profile.
int LightingPage::PageProfile() const
{
    return m_logic != nullptr && m_logic->context.pageProfile ? m_logic->context.pageProfile() : 0;
}

bool LightingPage::RgbKeyboard() const
{
    return m_logic != nullptr && m_logic->context.rgbKeyboard && m_logic->context.rgbKeyboard();
}

void LightingPage::LoadSchemes()
{
    if (m_logic != nullptr)
        m_schemes.Load(m_logic->context.schemesPath);
}

// If the scheme file did not load, the whole box is disabled, with a tooltip naming the path. If
// it loaded, only the schemes it lacks are disabled. Scheme n is model row n - 1, because
// ApplyTexts adds them in order from 1.
void LightingPage::ShowSchemeState()
{
    if (m_schemeBox == nullptr)
        return;
    if (!m_schemes.Loaded()) {
        // A missing or damaged file takes only the schemes away.
        m_schemeBox->SetEnabled(false);
        m_schemeBox->SetTooltip(
            GetText(text_id::kLightingSchemesUnavailable).arg(m_logic != nullptr ? m_logic->context.schemesPath : QString()));
        return;
    }
    m_schemeBox->SetEnabled(true);
    m_schemeBox->SetTooltip(GetText(text_id::kLightModePerKey));
    auto* items = qobject_cast<QStandardItemModel*>(m_schemeBox->model());
    for (int n = 1; n <= text_id::kColourSchemeCount && items != nullptr; ++n) {
        QStandardItem* item = items->item(n - 1);
        if (item == nullptr || m_schemes.Scheme(n))
            continue;
        item->setEnabled(false);
        item->setToolTip(GetText(text_id::kLightingSchemeMissing));
    }
}

// Each mode's name is added with its mode number as item data. OnMessage and SelectModeInList rely
// on that data.
void LightingPage::FillModeList(int profile)
{
    if (m_modeList == nullptr)
        return;
    m_modeList->ResetContent();
    for (const ModeItem& item : ModeListOf(m_logic->context.store, profile))
        m_modeList->AddString(GetText(item.textId), item.mode);
}

// The list is searched by item data. A mode not in the list leaves the current selection
// unchanged.
void LightingPage::SelectModeInList(int mode)
{
    if (m_modeList == nullptr)
        return;
    for (int i = 0; i < m_modeList->GetCount(); ++i) {
        if (m_modeList->GetItemData(i) == mode) {
            m_modeList->SetCurSel(i);
            return;
        }
    }
}

// FollowStoredLightMode touches no page control. It copies the current mode's configFunc into the
// logic's state and sets the music mode from the kMusic bit. With no profile it skips the defaults
// but still looks up profile 0, and returns if that row is absent.
void FollowStoredLightMode(LightingLogic& logic, MusicLogic* music)
{
    const int profile = logic.context.pageProfile ? logic.context.pageProfile() : 0;
    // A profile with no light rows gets the default rows first, so the lookup below can find its
    // current mode.
    if (profile > 0 && logic.context.store.lights.CountLights(profile) == 0)
        logic.InsertDefaultRows(profile);
    LightRecord row;
    if (!logic.context.store.lights.GetLight(profile, CurrentLightMode(logic.context.store, profile), row))
        return;
    logic.state.configFunc = row.configFunc;
    if (music != nullptr)
        music->SetMusicMode((row.configFunc & light_func::kMusic) != 0);
}

// Reload first makes sure the profile has rows, then fills and selects the list and sets the
// switch and the current mode. The brightness range is set before RefreshControls positions the
// slider.
void LightingPage::Reload()
{
    if (m_logic == nullptr)
        return;
    const int profile = PageProfile();
    if (profile > 0 && m_logic->context.store.lights.CountLights(profile) == 0)
        m_logic->InsertDefaultRows(profile);
    FillModeList(profile);
    // The list shows the stored active mode, while m_currentMode comes from CurrentLightMode
    // below. Each is read separately from the store.
    SelectModeInList(m_logic->context.store.lights.GetActiveLightMode(profile));
    const bool on = LightingEnabled(m_logic->context.store, profile);
    if (m_switch != nullptr)
        m_switch->SetCheck(on);
    m_currentMode = CurrentLightMode(m_logic->context.store, profile);
    if (m_brightness != nullptr && m_logic->context.brightnessMax)
        m_brightness->SetRange(0, std::clamp(m_logic->context.brightnessMax(), 1, light_mode::kMaxBrightness));
    RefreshControls();
    if (m_musicControls != nullptr)
        m_musicControls->Load();
}

// The current mode's stored row decides which control groups appear, from its configFunc bits.
// Hidden groups show 0. If the row is missing, every control is left as it was.
void LightingPage::RefreshControls()
{
    if (m_logic == nullptr)
        return;
    LightRecord row;
    if (!m_logic->context.store.lights.GetLight(PageProfile(), m_currentMode, row))
        return;
    const int f = row.configFunc;
    m_configFunc = f;
    // The flags are kept on the page for ApplyColour and copied to the logic's shared state.
    m_logic->state.configFunc = f;
    MDialog& dialog = Host().Dialog();
    auto show = [&dialog](int id, bool shown) {
        if (MControl* control = dialog.GetControl(id))
            control->SetVisible(shown);
    };

    const bool brightness = (f & light_func::kBrightness) != 0;
    show(kBrightnessLabel, brightness);
    show(kBrightness, brightness);
    show(kBrightnessValue, brightness);
    if (m_brightness != nullptr)
        m_brightness->SetPos(brightness ? row.brightness : 0);
    if (m_brightnessValue != nullptr)
        m_brightnessValue->SetTitle(QString::number(brightness ? row.brightness : 0));

    const bool speed = (f & light_func::kSpeed) != 0;
    show(kSpeedLabel, speed);
    show(kSpeed, speed);
    if (m_speed != nullptr)
        m_speed->SetLevel(speed ? std::clamp(row.speed, 0, light_mode::kMaxSpeed) : 0);

    ShowDirection(f, row.direction);
    if (m_musicControls != nullptr)
        m_musicControls->Refresh((f & light_func::kMusic) != 0);

    const bool colourful = (f & light_func::kColourful) != 0;
    show(kColourful, colourful);
    if (m_colourful != nullptr)
        m_colourful->SetCheck(colourful && row.colorful == 1);

    const bool colour = (f & light_func::kColour) != 0;
    for (int id : {kColourLabel, kWheel, kRed, kGreen, kBlue, kRedLabel, kGreenLabel, kBlueLabel})
        show(id, colour);
    for (int i = 0; i < kColourButtonCount; ++i)
        show(kColourButtonFirst + i, colour);
    if (colour)
        ShowColourFields(row.colorful == 1 ? static_cast<std::uint32_t>(light_default::kColour) : PackedColourOf(row.colorValue));

    const bool userMode = (f & light_func::kUserColours) != 0;
    // Per-key modes show the stored key colours. Other modes show a preview of the effect.
    if (userMode)
        PaintStoredColours();
    else
        PreviewEffect(row);
    // Selection and painting tools need both a mode with per-key colours and the user mode itself.
    EnableKeyTools(userMode && m_currentMode == light_mode::kUser);
}

// DirectionPairOf picks the one pair the mode uses. Its two buttons are shown, and the other pairs
// are hidden. Direction 1 ticks the first button and any other value the second; with RightLeft
// and direction 0, Left is ticked. For None, the label and every pair are hidden.
void LightingPage::ShowDirection(int configFunc, int direction)
{
    MDialog& dialog = Host().Dialog();
    const DirectionPair pair = DirectionPairOf(configFunc);
    const std::pair<DirectionPair, std::pair<int, int>> pairs[] = {
        {DirectionPair::RightLeft, {kRight, kLeft}},
        {DirectionPair::TopBottom, {kTop, kBottom}},
        {DirectionPair::WithinOutside, {kWithin, kOutside}},
        {DirectionPair::Clockwise, {kClockwise, kAnticlockwise}},
    };
    if (MControl* label = dialog.GetControl(kDirectionLabel))
        label->SetVisible(pair != DirectionPair::None);
    for (const auto& [which, ids] : pairs) {
        auto* first = dialog.GetControlAs<CCheckButton>(ids.first);
        auto* second = dialog.GetControlAs<CCheckButton>(ids.second);
        // If either button of a pair is missing, that pair is left exactly as it was.
        if (first == nullptr || second == nullptr)
            continue;
        const bool shown = which == pair;
        first->SetVisible(shown);
        second->SetVisible(shown);
        if (shown) {
            first->SetCheck(direction == 1);
            second->SetCheck(direction != 1);
        }
    }
}

// The colour is split into its components, each written as a decimal number, and the wheel is set
// to match.
void LightingPage::ShowColourFields(std::uint32_t colour)
{
    const Rgb c = UnpackRgb(colour);
    if (m_red != nullptr)
        m_red->SetTitle(QString::asprintf("%d", c.red));
    if (m_green != nullptr)
        m_green->SetTitle(QString::asprintf("%d", c.green));
    if (m_blue != nullptr)
        m_blue->SetTitle(QString::asprintf("%d", c.blue));
    if (m_wheel != nullptr)
        m_wheel->SetColor(QColor(c.red, c.green, c.blue));
}

void LightingPage::PreviewEffect(const LightRecord& row)
{
    if (m_pictureModel == nullptr)
        return;
    KeyboardModel& picture = *m_pictureModel;
    // In the off mode every key goes to 0.
    if (m_currentMode == light_mode::kOff) {
        picture.ResetAllItemsColor(0);
        return;
    }
    // The stored multicolour flag counts only when the mode supports multicolour. Otherwise the
    // picture takes the stored colour in light-mode slot 0.
    if (row.colorful != 1 || (row.configFunc & light_func::kColourful) == 0) {
        picture.SetLightModeColor(0, PackedColourOf(row.colorValue));
        return;
    }
    // A multicolour effect: a rainbow across the keyboard until the keyboard's own colours arrive.
    picture.EnterCriSec();
    picture.SetLightModeColor(1, PackedColourOf(row.colorValue));
    const int width = picture.Width();
    for (const KeyView& key : picture.Keys())
        picture.SetKeyColor(key.item.keyCode, RainbowAt(key.item.rect.left, width));
    picture.LeaveCriSec();
}

void LightingPage::PaintStoredColours()
{
    if (m_pictureModel == nullptr)
        return;
    m_pictureModel->EnterCriSec();
    // Slot 0's light-mode colour is cleared before the logic paints the stored key colours. All of
    // this happens inside one EnterCriSec/LeaveCriSec span.
    m_pictureModel->SetLightModeColor(0, 0);
    if (m_logic != nullptr)
        m_logic->PaintStoredColours(PageProfile());
    m_pictureModel->LeaveCriSec();
}

void LightingPage::EnableKeyTools(bool userMode)
{
    MDialog& dialog = Host().Dialog();
    for (int id : {kSelectAll, kClearSelection, kInvertSelection})
        if (MControl* control = dialog.GetControl(id))
            control->SetEnabled(userMode);
    // Painting needs keys that light in colours of their own.
    const bool painting = userMode && RgbKeyboard();
    for (int id : {kPaintAll, kEraser, kPickColour}) {
        if (MControl* control = dialog.GetControl(id)) {
            control->SetEnabled(painting);
            // The tooltip explains the disabled painting tools only in the user mode on a non-RGB
            // keyboard. In every other case it is cleared.
            control->SetTooltip(userMode && !RgbKeyboard() ? GetText(text_id::kLightingNotRgb) : QString());
        }
    }
    // Strokes are armed only while painting is enabled, so PaintKey is not reached outside the
    // user mode on an RGB keyboard.
    if (m_stroke != nullptr)
        m_stroke->SetArmed(painting);
}

} // namespace kx
