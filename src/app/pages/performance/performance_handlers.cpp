// The performance page's handlers: each changes the keyboard picture's values and the store,
// then queues the task that carries the change to the keyboard.
#include "app/pages/performance/performance_ids.h"
#include "app/pages/performance/performance_page.h"
#include "features/performance/perf_config_keys.h"
#include "features/performance/perf_precision.h"
#include "features/performance/perf_presets.h"
#include "features/performance/performance_logic.h"
#include "features/performance/key_perf_edits.h"
#include "features/performance/performance_tasks.h"
#include "gui/dialogs/message_box.h"
#include "gui/keyboard/key_stroke_ctrl.h"
#include "gui/keyboard/keyboard_ctrl.h"
#include "gui/widgets/check_controls.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/range_controls.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <QApplication>

namespace kx {

using namespace perf_control;

namespace {

// Passed as the profile to SetConfig, so the option boxes' choices are stored under it rather than
// under the page's profile.
constexpr int kGlobal = 0;
constexpr int kQuickActuationValue = 26;
constexpr int kSwitchTypeAfterReset = 3;
constexpr int kResetSwitchTravel = 330;
constexpr int kBottomRapidTriggerValue = 10;
constexpr int kDefaultMode = 1;
constexpr int kDefaultActuation = 75;
constexpr int kDefaultSensitivity = 5;
// Stored as text for both dead zones when the switch is turned on, while the gauge starts from the
// switch type's own default.
constexpr char kDeadZoneStart[] = "12";

const char* OptionKey(int id)
{
    // Only the four option-box ids map to a key. nullptr tells OnMessage that an id is one of the
    // page's own controls.
    switch (id) {
    case kTickRateBox:
        return perf_key::kTickRate;
    case kDebounceBox:
        return perf_key::kDebounce;
    case kReportRateBox:
        return perf_key::kReportRate;
    case kTachyonBox:
        return perf_key::kTachyon;
    default:
        return nullptr;
    }
}

const char* SliderKey(int id)
{
    // Any id other than sensitivity or press maps to release, so callers pass only the three
    // slider ids.
    return id == kSensitivity ? perf_key::kSensitivity : id == kPress ? perf_key::kPress : perf_key::kRelease;
}

} // namespace

void PerformancePage::OnMessage(int id, int code, int value, const QString&)
{
    // Option boxes are routed before the page's own checks, and act only when an item is
    // activated.
    if (OptionKey(id) != nullptr) {
        if (code == kNotifyActivated)
            OnOptionBox(id, value);
        return;
    }
    // Every other control needs the logic, the picture and a positive page profile.
    if (m_logic == nullptr || m_picture == nullptr || PageProfile() <= 0)
        return;
    if (id == kGauge || id == kSensitivity || id == kPress || id == kRelease) {
        // The gauge and sliders react both while moving (Changed) and on release (Activated);
        // everything below reacts only to Activated.
        if (code == kNotifyChanged || code == kNotifyActivated)
            id == kGauge ? OnGauge(code) : OnSlider(id, value, code);
        return;
    }
    if (code != kNotifyActivated)
        return;
    switch (id) {
    case kPicture:
        ShowKey(value);
        break;
    case kSelectAll:
    case kSelectAllSecond:
        m_picture->ResetAllItemCheck(true);
        ShowKey(m_picture->GetSelectKey());
        break;
    case kClearSelection:
        m_picture->ResetAllItemCheck(false);
        break;
    case kInvertSelection:
        m_picture->InvertSelectItem();
        ShowKey(m_picture->GetSelectKey());
        break;
    case kSensitivityMinimum:
        OnMinimum(kSensitivity);
        break;
    case kPressMinimum:
        OnMinimum(kPress);
        break;
    case kReleaseMinimum:
        OnMinimum(kRelease);
        break;
    case kRapidTrigger:
        OnRapidTriggerSwitch(value != 0);
        break;
    case kSeparate:
        OnSeparateSwitch(value != 0);
        break;
    case kContinuous:
        OnContinuousSwitch(value != 0);
        break;
    case kBottomRapidTrigger:
        OnBottomSwitch(value != 0);
        break;
    case kDeadZone:
        OnDeadZoneSwitch(value != 0);
        break;
    case kSwitchTypeBox:
        OnSwitchType();
        break;
    case kResetSwitchType:
        OnResetSwitchType();
        break;
    case kResetPerformance:
        OnResetPerformance();
        break;
    case kQuickActuation:
        OnQuickActuation();
        break;
    case kLiveTravel:
        OnLiveTravelSwitch(value != 0);
        break;
    case kPresetBox:
        OnPreset(value);
        break;
    case kCalibration:
        // The one button toggles: it ends a running calibration or starts one.
        m_calibrating ? EndCalibration() : StartCalibration();
        break;
    default:
        break;
    }
}

bool PerformancePage::MayAct(Refusal refusal)
{
    // Nothing may act during calibration or while any modal widget is open, and no refusal is
    // shown then.
    if (m_calibrating || QApplication::activeModalWidget() != nullptr)
        return false;
    if (m_picture->GetCheckItemCount() > 0) {
        SetNotice({});
        return true;
    }
    // With no key checked the refusal kind picks a message box, a notice, or nothing (Silent). A
    // handler can still reset its switch on refusal.
    if (refusal == Refusal::Box)
        Host().ShowMessage(GetText(text_id::kNoKeySelectedMessage), GetText(text_id::kNoKeySelectedTitle),
                           kMessageBoxStyleOk);
    else if (refusal == Refusal::Notice)
        SetNotice(GetText(text_id::kNoticeSelectKeys));
    return false;
}

void PerformancePage::ShowKey(int keyCode)
{
    const auto perf = m_picture->GetKeyPerfInfo(keyCode);
    // Keys without performance info leave every control as it was.
    if (!perf)
        return;
    const KeyShown shown = ShownForKey(*perf);
    m_gauge->SetCurKeyActuation(shown.actuation);
    const int typeIndex = m_switchTypeBox->FindData(shown.switchType);
    // A switch type missing from the box leaves both the box and the gauge's travel unchanged.
    if (typeIndex >= 0) {
        m_switchTypeBox->SetCurSel(typeIndex);
        const GaugeTravel travel = GaugeTravelForSwitchType(shown.switchType);
        m_gauge->SetKeyStrokeInfo(travel.kind, travel.length);
    }
    m_rapidTrigger->SetCheck(shown.rapidTrigger);
    // Sliders and the separate and continuous switches are set only when rapid trigger is on;
    // otherwise they keep the previous key's values. Continuous is on when the low four bits of
    // keyMode are 2.
    if (shown.rapidTrigger) {
        m_sensitivity->SetPos(shown.single);
        m_press->SetPos(shown.press);
        m_release->SetPos(shown.release);
        for (int id : {kSensitivity, kPress, kRelease})
            ShowSliderLabel(id);
        m_separate->SetCheck(shown.separate);
        m_continuous->SetCheck(((*perf).keyMode & 0x0F) == 2);
    }
    ShowRapidTriggerControls(shown.rapidTrigger, shown.separate);
    m_deadZone->SetCheck(shown.deadZones);
    m_gauge->SetDeadzoneValue(shown.top, shown.bottom);
    m_gauge->ShowDeadZone(shown.deadZones);
}

void PerformancePage::OnGauge(int code)
{
    if (!MayAct(Refusal::Box))
        return;
    // Both Changed and Activated update the rows and the store. Only on release is rapid trigger
    // applied, which sends to the keyboard.
    const int actuation = m_gauge->CurKeyActuation();
    Store(perf_key::kActuation, actuation);
    Store(perf_key::kDeadZoneTop, m_gauge->TopDeadzone());
    Store(perf_key::kDeadZoneBottom, m_gauge->BottomDeadzone());
    ChangeSelectedKeys(perf_change::Both(
        perf_change::Actuation(actuation),
        perf_change::DeadZones(m_gauge->TopDeadzone(), m_gauge->BottomDeadzone(), m_deadZone->GetCheck())));
    if (code == kNotifyActivated)
        ApplyRapidTrigger();
}

void PerformancePage::OnSlider(int id, int value, int code)
{
    if (!MayAct(Refusal::Notice))
        return;
    auto* slider = Host().Dialog().GetControlAs<MSlider>(id);
    if (slider == nullptr)
        return;
    // A value below the minimum snaps back to it. The label follows while dragging; storing and
    // sending wait for release.
    if (value < SliderMinimum())
        slider->SetPos(SliderMinimum());
    ShowSliderLabel(id);
    if (code == kNotifyActivated) {
        Store(SliderKey(id), slider->GetPos());
        ApplyRapidTrigger();
    }
}

void PerformancePage::OnMinimum(int sliderId)
{
    if (!MayAct(Refusal::Notice))
        return;
    if (auto* slider = Host().Dialog().GetControlAs<MSlider>(sliderId))
        slider->SetPos(SliderMinimum());
    ShowSliderLabel(sliderId);
    // The slider moves to SliderMinimum(), and the store takes 1 for that slider's key.
    Store(SliderKey(sliderId), QStringLiteral("1"));
    ApplyRapidTrigger();
}

void PerformancePage::OnRapidTriggerSwitch(bool on)
{
    if (!MayAct(Refusal::Box)) {
        // A refused toggle puts the check back as it was.
        m_rapidTrigger->SetCheck(!on);
        return;
    }
    if (on) {
        Store(perf_key::kRapidTriggerMode, QStringLiteral("1"));
        ShowRapidTriggerControls(true, m_separate->GetCheck());
    } else {
        // Turning off clears the continuous check on screen; the stored continuous mode is left as
        // it is.
        m_continuous->SetCheck(false);
        ShowRapidTriggerControls(false, m_separate->GetCheck());
        Store(perf_key::kRapidTriggerMode, QStringLiteral("0"));
    }
    ApplyRapidTrigger();
}

void PerformancePage::OnSeparateSwitch(bool on)
{
    if (!MayAct(Refusal::Silent)) {
        m_separate->SetCheck(!on);
        return;
    }
    // Separate on stores sensitivity mode 0, and off stores 1. Nothing is sent here; the next
    // ApplyRapidTrigger carries it.
    Store(perf_key::kSensitivityMode, on ? QStringLiteral("0") : QStringLiteral("1"));
    ShowRapidTriggerControls(true, on);
}

void PerformancePage::OnContinuousSwitch(bool on)
{
    // Neither this switch nor the bottom switch asks MayAct first.
    Store(perf_key::kContinuousMode, on ? QStringLiteral("1") : QStringLiteral("0"));
    ApplyRapidTrigger();
}

void PerformancePage::OnBottomSwitch(bool on)
{
    Store(perf_key::kBottomMode, on ? QStringLiteral("1") : QStringLiteral("0"));
    m_gauge->SetBottomrapidtriggerMode(on);
    // When on, the picture takes the bottom value of 10 and the selected keys take the gauge's
    // actuation again. Both device options and key performance are sent either way.
    if (on) {
        m_picture->SetBottomrapidtrigger(true, kBottomRapidTriggerValue);
        ChangeSelectedKeys(perf_change::Actuation(m_gauge->CurKeyActuation()));
    } else {
        m_picture->SetBottomrapidtrigger(false, 0);
    }
    QueueDeviceOptions();
    SendKeyPerformance();
}

void PerformancePage::OnDeadZoneSwitch(bool on)
{
    if (!MayAct(Refusal::Notice)) {
        m_deadZone->SetCheck(!on);
        return;
    }
    // When on, the store takes the text start value, but the gauge takes the current switch type's
    // default dead zone; off sets both to 0.
    if (on) {
        Store(perf_key::kDeadZone, QStringLiteral("1"));
        Store(perf_key::kDeadZoneTop, QString::fromLatin1(kDeadZoneStart));
        Store(perf_key::kDeadZoneBottom, QString::fromLatin1(kDeadZoneStart));
        const int start = DefaultDeadzoneForSwitchType(m_switchTypeBox->GetItemData(m_switchTypeBox->GetCurSel()));
        m_gauge->SetDeadzoneValue(start, start);
    } else {
        Store(perf_key::kDeadZone, QStringLiteral("0"));
        m_gauge->SetDeadzoneValue(0, 0);
    }
    m_gauge->ShowDeadZone(on);
    // The selected keys take the dead zones the gauge now shows, so what is sent is what is seen.
    ChangeSelectedKeys(perf_change::Both(perf_change::DeadZones(m_gauge->TopDeadzone(), m_gauge->BottomDeadzone(), on),
                                         perf_change::Actuation(m_gauge->CurKeyActuation())));
    Store(perf_key::kActuation, m_gauge->CurKeyActuation());
    ApplyRapidTrigger();
}

void PerformancePage::OnSwitchType()
{
    const int type = m_switchTypeBox->GetItemData(m_switchTypeBox->GetCurSel());
    const GaugeTravel travel = GaugeTravelForSwitchType(type);
    m_gauge->SetKeyStrokeInfo(travel.kind, travel.length);
    ChangeSelectedKeys(perf_change::SwitchType(type));
    Store(perf_key::kSwitchType, type);
    // With dead zones on, the switch runs again so the gauge takes the new switch type's default
    // dead zone.
    if (m_deadZone->GetCheck())
        OnDeadZoneSwitch(true);
    ApplyRapidTrigger();
}

void PerformancePage::OnResetSwitchType()
{
    // Every key takes the reset type, and the gauge is set directly. The store is not written.
    ChangeAllKeys(perf_change::SwitchType(kSwitchTypeAfterReset));
    m_gauge->SetKeyStrokeInfo(kSwitchTypeAfterReset, kResetSwitchTravel);
    SendKeyPerformance();
}

void PerformancePage::OnResetPerformance()
{
    ChangeAllKeys(perf_change::ModeAndTravel(kDefaultMode, kDefaultActuation, kDefaultSensitivity, kDefaultSensitivity));
    m_gauge->SetCurKeyActuation(kDefaultActuation);
    Store(perf_key::kRapidTriggerMode, QStringLiteral("1"));
    m_rapidTrigger->SetCheck(true);
    m_separate->SetCheck(false);
    ShowRapidTriggerControls(true, false);
    // All keys are checked only so that ShowKey shows the reset values of the selected key, then
    // the check is cleared. This order keeps the controls in step with the rows.
    m_picture->ResetAllItemCheck(true);
    ShowKey(m_picture->GetSelectKey());
    m_picture->ResetAllItemCheck(false);
    SendKeyPerformance();
}

void PerformancePage::OnQuickActuation()
{
    // Every key at the shallow point. The rows hold it at once, so it goes to the keyboard at
    // once too: a keyboard read back (a replug) before another change would otherwise lose it.
    m_gauge->SetCurKeyActuation(kQuickActuationValue);
    ChangeAllKeys(perf_change::Actuation(kQuickActuationValue));
    m_picture->ResetAllItemCheck(false);
    Store(perf_key::kActuation, kQuickActuationValue);
    SendKeyPerformance();
}

void PerformancePage::OnLiveTravelSwitch(bool on)
{
    Store(perf_key::kDebugMode, on ? QStringLiteral("1") : QStringLiteral("0"));
    m_gauge->ShowRelkeystroke(on);
    m_logic->state.liveTravel = on;
    QueueDeviceOptions();
}

void PerformancePage::OnPreset(int index)
{
    // The index is looked up through the box's item data; an unknown preset changes nothing.
    const PerfPreset* preset = FindPerfPreset(m_presetBox->GetItemData(index));
    if (preset == nullptr)
        return;
    m_continuous->SetCheck(false);
    m_bottom->SetCheck(false);
    Store(perf_key::kContinuousMode, QStringLiteral("0"));
    Store(perf_key::kBottomMode, QStringLiteral("0"));
    // Every key takes the preset's mode and travel with no dead zones. Mode 1 means rapid trigger
    // is on.
    ChangeAllKeys(perf_change::Both(
        perf_change::ModeAndTravel(preset->mode, preset->actuation, preset->press, preset->release),
        perf_change::DeadZones(0, 0, false)));
    m_gauge->SetCurKeyActuation(preset->actuation);
    m_rapidTrigger->SetCheck(preset->mode == 1);
    Store(perf_key::kRapidTriggerMode, preset->mode == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    Store(perf_key::kActuation, preset->actuation);
    Store(perf_key::kPress, preset->press);
    Store(perf_key::kRelease, preset->release);
    SendKeyPerformance();
    // After sending, the page reloads so every control shows the stored values.
    Reload();
}

void PerformancePage::OnOptionBox(int id, int index)
{
    auto* box = Host().Dialog().GetControlAs<MComboBox>(id);
    // A negative index, a missing box or missing logic is ignored.
    if (box == nullptr || m_logic == nullptr || index < 0)
        return;
    m_logic->context.store.config.SetConfig(kGlobal, QString::fromLatin1(OptionKey(id)), box->GetItemData(index));
    Host().QueueTask(Task(PerformanceTask::SendDeviceOptions, TaskArgs{PageProfile(), 0, 0, 0}));
}

void PerformancePage::ApplyRapidTrigger()
{
    // The check states and slider positions are read together, so the mode and travels sent always
    // come from what the controls show.
    const RapidTriggerChoice choice =
        ChooseRapidTrigger(m_rapidTrigger->GetCheck(), m_continuous->GetCheck(), m_separate->GetCheck(),
                           m_sensitivity->GetPos(), m_press->GetPos(), m_release->GetPos());
    ChangeSelectedKeys(perf_change::RapidTrigger(choice.mode, choice.press, choice.release));
    SendKeyPerformance();
}

void PerformancePage::ChangeSelectedKeys(const PerfChange& change)
{
    // Without a picture model nothing changes, since the selection comes from it.
    if (m_pictureModel != nullptr)
        ChangeStoredKeys(m_pictureModel->SelectedKeys(), change);
}

void PerformancePage::ChangeAllKeys(const PerfChange& change)
{
    // std::nullopt stands for every key of the page profile.
    ChangeStoredKeys(std::nullopt, change);
}

void PerformancePage::ChangeStoredKeys(const std::optional<std::vector<int>>& keyCodes, const PerfChange& change)
{
    if (m_logic == nullptr || m_pictureModel == nullptr)
        return;
    // The rows are where the values live; the picture shows them again.
    if (ChangeKeyPerf(m_logic->context.store.keyPerf, PageProfile(), keyCodes, change))
        LoadRowsIntoPicture(m_logic->context.store.keyPerf, PageProfile(), *m_pictureModel);
}

void PerformancePage::SendKeyPerformance()
{
    const int profile = PageProfile();
    // Nothing is sent when the profile has no key rows.
    if (m_logic == nullptr || profile <= 0 || m_logic->context.store.keyPerf.CountKeyPerf(profile) <= 0)
        return;
    m_picture->UpdateControl();
    // The rows hold the bank the keyboard last reported; the task writes that bank only.
    Host().QueueTask(Task(PerformanceTask::SendKeyPerformance, TaskArgs{profile, 0, 0, m_logic->state.currentBank}));
}

} // namespace kx
