// The lighting page's handlers: choosing a mode, the switch and the reset, the effect's
// parameters, the colour tools, the painting tools and the colour schemes. Each changes the
// picture and the store and queues the task that takes the change to the keyboard.
#include "app/pages/lighting/lighting_ids.h"
#include "app/pages/lighting/lighting_page.h"
#include "app/pages/lighting/music_controls.h"
#include "app/pages/lighting/paint_stroke.h"
#include "features/lighting/light_page_rules.h"
#include "features/lighting/light_rows.h"
#include "features/lighting/lighting_logic.h"
#include "features/lighting/lighting_tasks.h"
#include "gui/keyboard/keyboard_ctrl.h"
#include "gui/widgets/check_controls.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/list_controls.h"
#include "gui/widgets/range_controls.h"
#include "gui/widgets/text_controls.h"
#include "features/lighting/lighting_stores.h"

#include <algorithm>

namespace kx {

using namespace light_control;

// Music controls see every notification first and keep the ones they report as theirs. A
// brightness change while dragging only updates the number beside the slider. Every other action
// waits for kNotifyActivated. For example, an activation from id 180 falls in the colour-button
// range and applies that button's colour through PackedColourOf(value).
void LightingPage::OnMessage(int id, int code, int value, const QString&)
{
    // Without the lighting logic there is no store to change, so every message is dropped.
    if (m_logic == nullptr)
        return;
    if (m_musicControls != nullptr && m_musicControls->OnMessage(id, code, value))
        return;
    const bool done = code == kNotifyActivated;
    // While the slider moves, only its label follows. The store and the keyboard change once the
    // slider is activated (the kBrightness case below).
    if (id == kBrightness && code == kNotifyChanged && m_brightnessValue != nullptr) {
        m_brightnessValue->SetTitle(QString::number(value));
        return;
    }
    if (!done)
        return;
    // The 25 colour buttons (172 to 196) are matched by range before the switch, because the
    // switch lists single ids.
    if (id >= kColourButtonFirst && id < kColourButtonFirst + kColourButtonCount) {
        ApplyColour(PackedColourOf(value));
        return;
    }
    switch (id) {
    case kModeList:
        // value is the list row. Its item data is the mode number, which FillModeList stores
        // there. Rows of -1 or past the end are ignored.
        if (m_modeList != nullptr && value >= 0 && value < m_modeList->GetCount())
            OnModeChosen(m_modeList->GetItemData(value));
        break;
    case kSwitch:
        OnSwitch(value != 0);
        break;
    case kReset:
        OnReset();
        break;
    case kBrightness:
        if (m_brightnessValue != nullptr)
            m_brightnessValue->SetTitle(QString::number(value));
        StoreAndSend([value](LightRecord& row) { row.brightness = value; });
        break;
    case kSpeed:
        // Speed is clamped before storing, so a value above light_mode::kMaxSpeed is stored as
        // kMaxSpeed and a negative one as 0.
        StoreAndSend([value](LightRecord& row) { row.speed = std::clamp(value, 0, light_mode::kMaxSpeed); });
        break;
    case kRight:
    case kLeft:
    case kTop:
    case kBottom:
    case kWithin:
    case kOutside:
    case kClockwise:
    case kAnticlockwise:
        // Only a direction button reporting a non-zero value changes the stored direction.
        if (value != 0)
            OnDirection(id);
        break;
    case kColourful:
        OnColourful(value != 0);
        break;
    case kWheel:
        ApplyColour(PackedColourOf(value));
        break;
    case kRed:
    case kGreen:
    case kBlue:
        OnColourFields();
        break;
    case kSchemeBox:
        // A value of -1 (no item chosen, as ApplyTexts leaves the box) is ignored. Otherwise the
        // item data names the scheme.
        if (m_schemeBox != nullptr && value >= 0)
            OnScheme(m_schemeBox->GetItemData(value));
        break;
    case kClearSelection:
        if (m_picture != nullptr)
            m_picture->ResetAllItemCheck(false);
        break;
    case kInvertSelection:
        if (m_picture != nullptr)
            m_picture->InvertSelectItem();
        break;
    case kSelectAll:
        if (m_picture != nullptr)
            m_picture->ResetAllItemCheck(true);
        break;
    case kPaintAll:
        OnPaintAll();
        break;
    case kEraser:
        // Unticking the eraser, or the picker below, goes back to the painting tool rather than
        // leaving no tool.
        SelectTool(value != 0 ? Tool::Erase : Tool::Paint);
        break;
    case kPickColour:
        SelectTool(value != 0 ? Tool::Pick : Tool::Paint);
        break;
    default:
        break;
    }
}

// Entering the page reloads it from the store and then re-chooses the selected mode. That stores
// the choice again and queues the mode's tasks, so the keyboard matches what the page shows.
void LightingPage::OnEnter()
{
    if (m_logic == nullptr || m_modeList == nullptr)
        return;
    // The store may have changed while another page was shown (a factory reset makes it anew,
    // another profile was applied): the list and the fields show it again before the mode is
    // chosen, as entering the page does.
    Reload();
    const int selected = m_modeList->GetCurSel();
    if (selected >= 0)
        OnModeChosen(m_modeList->GetItemData(selected));
}

// ChooseLightMode records the choice in the store and returns the mode to show, which becomes
// m_currentMode. RefreshControls then shows that mode's parameters, and each task LightModeTasks
// lists for it is queued for the page's profile. A profile of 0 or less means none is chosen, and
// nothing happens.
void LightingPage::OnModeChosen(int mode)
{
    const int profile = PageProfile();
    if (profile <= 0)
        return;
    m_currentMode = ChooseLightMode(m_logic->context.store, profile, mode);
    RefreshControls();
    for (LightingTask task : LightModeTasks(m_currentMode))
        Host().QueueTask(Task(task, TaskArgs{PageProfile(), 0, 0, 0}));
}

void LightingPage::OnSwitch(bool on)
{
    const int profile = PageProfile();
    if (profile <= 0)
        return;
    // SwitchLighting returns the mode in force after switching, which may differ from the one
    // shown before. It becomes current before the controls are refreshed and the mode is sent.
    m_currentMode = SwitchLighting(m_logic->context.store, profile, on);
    RefreshControls();
    QueueLightMode();
}

// A reset blanks the picture's selection colour and resets the stored lighting. It then ticks the
// switch, selects the mode the reset returned and sends that mode.
void LightingPage::OnReset()
{
    const int profile = PageProfile();
    if (profile <= 0)
        return;
    if (m_picture != nullptr)
        m_picture->SetAllSelectColor(0);
    m_currentMode = ResetLighting(m_logic->context.store, profile);
    if (m_switch != nullptr)
        m_switch->SetCheck(true);
    SelectModeInList(m_currentMode);
    RefreshControls();
    QueueLightMode();
}

// The change is applied to the stored row of the current mode for the page's profile. The mode is
// queued for the keyboard only when ChangeLightRow reports a change.
void LightingPage::StoreAndSend(const std::function<void(LightRecord&)>& change)
{
    if (ChangeLightRow(m_logic->context.store, PageProfile(), m_currentMode, change))
        QueueLightMode();
}

void LightingPage::OnDirection(int id)
{
    // The first of each pair (right, top, within, clockwise) stores direction 1 and the second
    // stores 0. ShowDirection ticks the first button only for 1.
    const bool first = id == kRight || id == kTop || id == kWithin || id == kClockwise;
    StoreAndSend([first](LightRecord& row) { row.direction = first ? 1 : 0; });
}

void LightingPage::OnColourful(bool ticked)
{
    // After ticking, RefreshControls shows light_default::kColour in the fields, because it does
    // so whenever colorful is 1.
    if (ticked) {
        StoreAndSend([](LightRecord& row) { row.colorful = 1; });
        RefreshControls();
        return;
    }
    // Cleared by hand: the effect goes back to a single red.
    StoreAndSend([](LightRecord& row) {
        row.colorful = 0;
        row.colorValue = light_default::kColour;
    });
    // ApplyColour makes the default the brush, shows it in the fields and on the picture, and
    // stores it once more with colorful 0.
    ApplyColour(light_default::kColour);
}

// Each field is clamped by ClampColourField. A field the clamp changed is rewritten, so it shows
// the value that will be used. If any of the three fields is missing, no colour is applied.
void LightingPage::OnColourFields()
{
    int components[3] = {};
    MEdit* fields[3] = {m_red, m_green, m_blue};
    for (int i = 0; i < 3; ++i) {
        if (fields[i] == nullptr)
            return;
        const ColourField field = ClampColourField(fields[i]->GetTitle());
        if (field.changed)
            fields[i]->SetTitle(QString::number(field.value));
        components[i] = field.value;
    }
    ApplyColour(PackRgb({components[0], components[1], components[2]}));
}

// The colour is masked to 24 bits, so 0xFF123456 becomes 0x123456 before it becomes the brush and
// fills the fields. In modes without per-key colours, it is the mode's single colour: it is stored
// in the row and multicolour is cleared. In per-key modes only the user mode acts: the selected
// keys of an RGB keyboard take the colour, and all key colours are saved.
void LightingPage::ApplyColour(std::uint32_t colour)
{
    colour &= 0xFFFFFFu;
    m_brush = colour;
    ShowColourFields(colour);
    if (m_tool == Tool::Pick)
        SelectTool(Tool::Paint);
    if ((m_configFunc & light_func::kUserColours) == 0) {
        if (m_pictureModel != nullptr)
            m_pictureModel->SetLightModeColor(0, colour);
        // A colour picked while the multicolour box is ticked clears it and keeps the colour.
        if (m_colourful != nullptr && m_colourful->GetCheck())
            m_colourful->SetCheck(false);
        StoreAndSend([colour](LightRecord& row) {
            row.colorValue = static_cast<int>(colour);
            row.colorful = 0;
        });
        return;
    }
    // In any other per-key mode the colour only becomes the brush and the field values.
    if (m_currentMode != light_mode::kUser)
        return;
    if (m_picture != nullptr && RgbKeyboard())
        m_picture->SetAllSelectColor(colour);
    SaveColoursAndSend();
}

// Item data minus kSchemeDataBase gives the scheme number; data 203, for example, is scheme 2. A
// scheme that is missing, or no chosen profile, leaves everything as it was. Otherwise the page
// paints the picture, replaces the stored key colours, switches to the user mode and queues the
// scheme's tasks.
void LightingPage::OnScheme(int itemData)
{
    const int profile = PageProfile();
    const std::optional<std::vector<KeyColour>> scheme = m_schemes.Scheme(itemData - kSchemeDataBase);
    if (profile <= 0 || !scheme)
        return;
    if (m_picture != nullptr && RgbKeyboard()) {
        // The picture's changes are made between EnterCriSec and LeaveCriSec, as PreviewEffect
        // does for its many-key changes.
        m_picture->EnterCriSec();
        // All keys are blanked first, so keys the scheme does not list end at 0 instead of keeping
        // their old colours.
        m_picture->ResetAllItemsColor(0);
        for (const KeyColour& key : *scheme)
            m_picture->SetKeyColor(key.keyCode, key.colour);
        m_picture->LeaveCriSec();
    }
    // The store takes the scheme even when the keyboard is not RGB and the picture was not
    // painted.
    ReplaceKeyColours(m_logic->context.store, profile, *scheme);
    SelectModeInList(light_mode::kUser);
    m_currentMode = ChooseLightMode(m_logic->context.store, profile, light_mode::kUser);
    RefreshControls();
    for (LightingTask task : SchemeTasks(m_currentMode))
        Host().QueueTask(Task(task, TaskArgs{profile, 0, 0, 0}));
}

// The key tools act only in the user mode on an RGB keyboard. With the eraser every key becomes 0;
// otherwise every key takes the brush. The whole picture is then saved and sent.
void LightingPage::OnPaintAll()
{
    if (m_currentMode != light_mode::kUser || m_picture == nullptr || !RgbKeyboard())
        return;
    m_picture->ResetAllItemsColor(m_tool == Tool::Erase ? 0 : m_brush);
    SaveColoursAndSend();
}

// The two check buttons mirror the tool, so at most one of eraser and picker is ticked, and
// neither is ticked for Paint.
void LightingPage::SelectTool(Tool tool)
{
    m_tool = tool;
    if (m_eraser != nullptr)
        m_eraser->SetCheck(tool == Tool::Erase);
    if (m_pick != nullptr)
        m_pick->SetCheck(tool == Tool::Pick);
}

// PaintStroke calls this once per key code. With the picker, the key's own colour goes through
// ApplyColour, which also switches back to painting. With either other tool, only the picture
// changes until the stroke ends.
void LightingPage::PaintKey(int keyCode)
{
    if (m_currentMode != light_mode::kUser || m_picture == nullptr || !RgbKeyboard())
        return;
    if (m_tool == Tool::Pick) {
        if (const std::optional<KeyView> key = m_picture->Model().Key(keyCode))
            ApplyColour(key->item.color & 0xFFFFFFu);
        return;
    }
    // Only the picture changes during a stroke; the store and the keyboard follow at its end.
    m_picture->SetKeyColor(keyCode, m_tool == Tool::Erase ? 0 : m_brush);
    m_strokePainted = true;
}

void LightingPage::EndStroke()
{
    // A stroke that painted nothing, for example one made with the picker, saves nothing.
    if (!m_strokePainted)
        return;
    // The flag is cleared before saving, so the next stroke starts fresh even if the save returns
    // early without a profile.
    m_strokePainted = false;
    SaveColoursAndSend();
}

// Every key's colour is read back from the picture, so the store receives the whole keyboard, not
// just the keys changed. The colours are stored for the page's profile before the key-colour task
// is queued.
void LightingPage::SaveColoursAndSend()
{
    const int profile = PageProfile();
    if (profile <= 0 || m_picture == nullptr)
        return;
    ReplaceKeyColours(m_logic->context.store, profile, ColoursOfKeys(m_picture->GetKeyItems()));
    QueueKeyColours();
}

void LightingPage::QueueLightMode()
{
    // Tasks carry only the page's profile. The task reads what to send from the store, so the
    // store must be changed before queueing.
    Host().QueueTask(Task(LightingTask::SendLightMode, TaskArgs{PageProfile(), 0, 0, 0}));
}

void LightingPage::QueueKeyColours()
{
    Host().QueueTask(Task(LightingTask::SendKeyColours, TaskArgs{PageProfile(), 0, 0, 0}));
}

} // namespace kx
