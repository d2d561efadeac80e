// The lighting page's music controls.
#include "app/pages/lighting/music_controls.h"

#include "app/pages/lighting/music_ids.h"
#include "features/music/music_logic.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/range_controls.h"
#include "gui/widgets/text_controls.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <QTimer>

namespace kx {

using namespace music_control;

namespace {

// In the middle and colour columns of the lighting page, which the music mode leaves empty.
constexpr int kTop = 500;
constexpr int kLeftColumn = 390;
constexpr int kRightColumn = 940;
constexpr int kWidth = 420;
constexpr QRect LabelRect(int column, int line) { return {column, kTop + line * 72, 300, 28}; }
constexpr QRect ControlRect(int column, int line) { return {column, kTop + 30 + line * 72, kWidth, 34}; }
constexpr QRect kStatusRect(kLeftColumn, kTop + 150, kRightColumn + kWidth - kLeftColumn, 56);
constexpr int kStatusPollMs = 1000;

} // namespace

// The profile and rgbKeyboard callbacks may be empty; every use checks them first and falls back
// to profile 0 and a keyboard without RGB.
MusicControls::MusicControls(MDialog& dialog, MusicLogic* music, std::function<int()> profile,
                             std::function<bool()> rgbKeyboard)
    : m_dialog(dialog), m_music(music), m_profile(std::move(profile)), m_rgbKeyboard(std::move(rgbKeyboard))
{
}

MusicControls::~MusicControls()
{
    // The timer is created in Create without a Qt parent, so it is deleted here; if Create never
    // ran the pointer is null and nothing is deleted.
    delete m_statusTimer;
}

// The dynamic_casts leave a member null when the creator returns nothing or another kind of
// control; every later use checks for null. The closing Refresh(false) leaves the controls hidden
// and the timer stopped, and tells the music logic that music mode is off until the page asks for
// it.
void MusicControls::Create(const Creator& create)
{
    create("MText", kForegroundLabel, LabelRect(kLeftColumn, 0));
    m_foreground = dynamic_cast<MComboBox*>(create("MComboBox", kForeground, ControlRect(kLeftColumn, 0)));
    create("MText", kSensitivityLabel, LabelRect(kLeftColumn, 1));
    m_sensitivity = dynamic_cast<MLevelCtrl*>(create("MLevelCtrl", kSensitivity, ControlRect(kLeftColumn, 1)));
    create("MText", kBackgroundLabel, LabelRect(kRightColumn, 0));
    m_background = dynamic_cast<MComboBox*>(create("MComboBox", kBackground, ControlRect(kRightColumn, 0)));
    create("MText", kBackgroundBrightnessLabel, LabelRect(kRightColumn, 1));
    m_backgroundBrightness =
        dynamic_cast<MLevelCtrl*>(create("MLevelCtrl", kBackgroundBrightness, ControlRect(kRightColumn, 1)));
    // The status rect starts at x 390 and is 940 + 420 - 390 = 970 wide, spanning both columns
    // below the second line.
    m_status = dynamic_cast<MText*>(create("MText", kStatus, kStatusRect));
    for (MLevelCtrl* level : {m_sensitivity, m_backgroundBrightness}) {
        if (level != nullptr)
            level->SetLevelCount(music::kMaxLevel);
    }
    m_statusTimer = new QTimer();
    m_statusTimer->setInterval(kStatusPollMs);
    // Each timeout reads the capture state again through ShowStatus, so the line appears or
    // disappears without any other event.
    QObject::connect(m_statusTimer, &QTimer::timeout, [this] { ShowStatus(); });
    Refresh(false);
}

void MusicControls::ApplyTexts()
{
    const std::pair<int, int> titles[] = {
        {kForegroundLabel, text_id::kMusicLabelForeground},
        {kSensitivityLabel, text_id::kMusicLabelSensitivity},
        {kBackgroundLabel, text_id::kMusicLabelBackground},
        {kBackgroundBrightnessLabel, text_id::kMusicLabelBackgroundBrightness},
    };
    for (const auto& [id, textId] : titles) {
        if (auto* control = dynamic_cast<MControlFont*>(m_dialog.GetControl(id)))
            control->SetTitle(GetText(textId));
    }
    // The status line is built from texts as well, so it is rebuilt in the current language.
    ShowStatus();
}

void MusicControls::FillEffects()
{
    // Without an rgbKeyboard callback this is false, and the foreground list is built for a
    // keyboard without RGB.
    const bool rgb = m_rgbKeyboard && m_rgbKeyboard();
    if (m_foreground != nullptr) {
        m_foreground->ResetContent();
        for (const EffectItem& item : ForegroundEffects(rgb))
            m_foreground->AddItem(GetText(item.textId), item.type);
        // The first item is selected for now; Load replaces it with the stored type when there is
        // music logic.
        m_foreground->SetCurSel(0);
    }
    if (m_background != nullptr) {
        m_background->ResetContent();
        for (const EffectItem& item : BackgroundEffects())
            m_background->AddItem(GetText(item.textId), item.type);
        m_background->SetCurSel(0);
    }
}

void MusicControls::Select(MComboBox* box, int type)
{
    if (box == nullptr)
        return;
    const int index = box->FindData(type);
    // A stored type that is not in the list (FindData gives -1) falls back to the first item
    // instead of leaving nothing selected.
    box->SetCurSel(index >= 0 ? index : 0);
}

void MusicControls::Refresh(bool musicMode)
{
    m_shown = musicMode;
    // Keyboards without their own colour per key have white music alone, and no background.
    const bool rgb = m_rgbKeyboard && m_rgbKeyboard();
    // The foreground effect and sensitivity show for any keyboard in music mode; the background
    // pair below also needs an RGB keyboard.
    for (int id : {kForegroundLabel, kForeground, kSensitivityLabel, kSensitivity})
        if (MControl* control = m_dialog.GetControl(id))
            control->SetVisible(musicMode);
    for (int id : {kBackgroundLabel, kBackground, kBackgroundBrightnessLabel, kBackgroundBrightness})
        if (MControl* control = m_dialog.GetControl(id))
            control->SetVisible(musicMode && rgb);
    // The music logic follows the mode here, so showing the controls and turning music lighting on
    // or off always happen together.
    if (m_music != nullptr)
        m_music->SetMusicMode(musicMode);
    ShowStatus();
    // The timer only polls while music mode is shown; outside it the status line is hidden and the
    // polling stops.
    if (m_statusTimer != nullptr) {
        if (musicMode)
            m_statusTimer->start();
        else
            m_statusTimer->stop();
    }
}

void MusicControls::Load()
{
    // The effect lists follow the keyboard (RGB or not), which may have changed with the layout.
    FillEffects();
    // Sensitivity 3 and full background brightness are the defaults that stay when there is no
    // music logic to load from.
    if (m_sensitivity != nullptr)
        m_sensitivity->SetLevel(3);
    if (m_backgroundBrightness != nullptr)
        m_backgroundBrightness->SetLevel(music::kMaxLevel);
    if (m_music == nullptr)
        return;
    // With no profile callback the music row of profile 0 is read.
    const MusicSettings settings = m_music->LoadPageData(m_profile ? m_profile() : 0);
    Select(m_foreground, settings.foreground);
    Select(m_background, settings.background);
    if (m_sensitivity != nullptr)
        m_sensitivity->SetLevel(settings.sensitivity);
    if (m_backgroundBrightness != nullptr)
        m_backgroundBrightness->SetLevel(settings.backgroundLevel);
}

bool MusicControls::OnMessage(int id, int code, int value)
{
    // Every id from kForegroundLabel to kStatus (204 to 212) is claimed, labels included, so the
    // page does not handle them itself.
    if (id < kForegroundLabel || id > kStatus)
        return false;
    // A notification other than activation, or one that arrives without music logic, is still
    // consumed (true) but changes nothing.
    if (code != kNotifyActivated || m_music == nullptr)
        return true;
    switch (id) {
    case kForeground:
        // For the combo boxes value is the chosen index and the item data holds the effect type; a
        // negative index means nothing was chosen.
        if (m_foreground != nullptr && value >= 0)
            Change(MusicControl::Foreground, m_foreground->GetItemData(value));
        break;
    case kSensitivity:
        // For the level controls value is the level itself and is passed on unchanged.
        Change(MusicControl::Sensitivity, value);
        break;
    case kBackground:
        if (m_background != nullptr && value >= 0)
            Change(MusicControl::Background, m_background->GetItemData(value));
        break;
    case kBackgroundBrightness:
        Change(MusicControl::BackgroundBrightness, value);
        break;
    default:
        break;
    }
    return true;
}

void MusicControls::Change(MusicControl control, int value)
{
    // This is only reached from OnMessage after it has checked that m_music is not null.
    m_music->ChangeSetting(m_profile ? m_profile() : 0, control, value);
}

void MusicControls::ShowStatus()
{
    if (m_status == nullptr)
        return;
    // Without music logic the line reads as if there were no sound server.
    const CaptureStatus status = m_music != nullptr ? m_music->Status() : CaptureStatus::NoSoundServer;
    QString text;
    if (status == CaptureStatus::NoSoundServer)
        text = GetText(text_id::kMusicNoSoundServer);
    else if (status == CaptureStatus::NoPlaybackDevice)
        text = GetText(text_id::kMusicNoPlaybackDevice);
    // Any other status leaves the text empty, which hides the line even while music mode is shown.
    m_status->SetTitle(text);
    m_status->SetVisible(m_shown && !text.isEmpty());
}

} // namespace kx
