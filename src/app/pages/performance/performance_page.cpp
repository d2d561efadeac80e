// The performance page: its controls, loading it from the store, and its place in the window.
#include "app/pages/performance/performance_page.h"

#include "app/pages/performance/performance_ids.h"
#include "app/pages/performance/performance_page_views.h"
#include "device/model_table.h"
#include "features/performance/perf_config_keys.h"
#include "features/performance/perf_precision.h"
#include "features/performance/performance_logic.h"
#include "features/performance/performance_tasks.h"
#include "gui/keyboard/key_stroke_ctrl.h"
#include "gui/keyboard/keyboard_ctrl.h"
#include "gui/profile_bar/profile_row.h"
#include "gui/widgets/button_controls.h"
#include "gui/widgets/check_controls.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/range_controls.h"
#include "gui/widgets/tab_controls.h"
#include "gui/widgets/text_controls.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <algorithm>

namespace kx {

using namespace perf_control;

namespace {

// The page, in design units: the profile row, the picture with its selection buttons, then the
// gauge on the left, the switch settings in the middle and rapid trigger on the right.
constexpr int kPageWidth = 1552;
// Standard row height for buttons and boxes; every rectangle here is in the same design units as
// kPageWidth.
constexpr int kRow = 40;
constexpr QRect kPresetRect(360, 0, 260, kRow);
// Right-aligned: x = 1552 - 200 = 1352, so the calibration button ends at the page edge. The reset
// button at 1552 - 420 = 1132 ends at 1342, 10 units to its left.
constexpr QRect kCalibrationRect(kPageWidth - 200, 0, 200, kRow);
constexpr QRect kResetPerformanceRect(kPageWidth - 420, 0, 210, kRow);
// The picture spans y 52 to 436, and kBelowPicture at 448 leaves a 12-unit gap before the
// selection buttons.
constexpr QRect kPictureRect(0, 52, kPageWidth, 384);
constexpr int kBelowPicture = 448;
// Selection buttons are 150 wide at x 0, 160 and 320, 10 apart. The notice starts 20 units after
// the last one and runs to 1190.
constexpr QRect kSelectAllRect(0, kBelowPicture, 150, 36);
constexpr QRect kClearRect(160, kBelowPicture, 150, 36);
constexpr QRect kInvertRect(320, kBelowPicture, 150, 36);
constexpr QRect kNoticeRect(490, kBelowPicture, 700, 36);
// Top of the three control columns: 448 + 36 + 8, just under the selection buttons.
constexpr int kControls = 492;
constexpr QRect kActuationLabelRect(0, kControls, 150, 28);
constexpr QRect kLiveTravelRect(150, kControls, 170, 28);
// The gauge runs from 524 to 760, the same bottom edge as the rapid-trigger area (530 + 230).
constexpr QRect kGaugeRect(0, kControls + 32, 320, 236);
constexpr QRect kSwitchTypeLabelRect(340, kControls, 300, 28);
// The middle column stacks downward: box at 522, reset at 570, quick actuation at 612, dead zones
// at 660 and bottom rapid trigger at 698, with gaps of 8 to 14 units.
constexpr QRect kSwitchTypeRect(340, kControls + 30, 300, kRow);
constexpr QRect kResetSwitchTypeRect(340, kControls + 78, 300, 34);
constexpr QRect kQuickActuationRect(340, kControls + 120, 300, 34);
constexpr QRect kDeadZoneRect(340, kControls + 168, 300, 30);
constexpr QRect kBottomRect(340, kControls + 206, 300, 30);
constexpr QRect kRapidTriggerRect(700, kControls, 400, 30);
// Width 852 = 1552 - 700, so the area reaches the page's right edge. The rectangles listed after
// it are relative to the area.
constexpr QRect kRapidTriggerAreaRect(700, kControls + 38, 852, 230);
// The second select-all, beside the rapid-trigger settings it most often precedes.
constexpr QRect kSelectAllSecondRect(kPageWidth - 150, kControls, 150, 30);
// Inside the rapid-trigger area.
constexpr QRect kSeparateRect(0, 0, 400, 30);
constexpr QRect kContinuousRect(420, 0, 400, 30);
// Both slider groups get this same rectangle under the two switches, and only one of them is
// visible at a time.
constexpr QRect kGroupRect(0, 40, 852, 190);
// Inside a slider group: caption, minimum button, slider, value.
constexpr int kSliderRowHeight = 74;
// Row r starts at 74·r. The caption takes the top 26 units, and the other three controls sit 30
// units down and are 34 high. Row 1 thus spans 74 to 138, inside the group's 190.
QRect CaptionRect(int row) { return {0, row * kSliderRowHeight, 400, 26}; }
QRect MinimumRect(int row) { return {0, row * kSliderRowHeight + 30, 80, 34}; }
// The slider runs from x 96 to 656 and the value from 672 to 832, both within the group's 852
// width.
QRect SliderRect(int row) { return {96, row * kSliderRowHeight + 30, 560, 34}; }
QRect ValueRect(int row) { return {672, row * kSliderRowHeight + 30, 160, 34}; }

// Profile the device options are read from, once for every profile. Store never writes it, because
// Store requires a page profile above 0.
constexpr int kGlobal = 0;
// Text colour of the calibration button while a calibration runs; EndCalibration goes back to a
// default QColor.
constexpr QRgb kCalibratingTextColour = 0xFF1EFFFF;

// Pairs a window option box with the config key its stored value is kept under.
struct OptionBox
{
    int id;
    const char* key;
};
// The four device-option boxes walked by SelectStoredDeviceOptions.
constexpr OptionBox kOptionBoxes[] = {
    {kTickRateBox, perf_key::kTickRate},
    {kDebounceBox, perf_key::kDebounce},
    {kReportRateBox, perf_key::kReportRate},
    {kTachyonBox, perf_key::kTachyon},
};

} // namespace

// All four pointers may be null, and the page deletes none of them.
PerformancePage::PerformancePage(PageHost& host, KeyboardModel* picture, PerformanceLogic* logic,
                                 PerformancePageViews* views)
    : ShellPage(host), m_pictureModel(picture), m_logic(logic), m_views(views)
{
    // Gives SetModel a valid previous precision, so its first call converts slider positions from
    // model 0's scale.
    m_precision = PrecisionForModel(0);
}

PerformancePage::~PerformancePage()
{
    // After detaching, the views' posted SetModel and Reload calls find no page, so work queued
    // after destruction does not reach this object.
    if (m_views != nullptr)
        m_views->Attach(nullptr);
}

MControl* PerformancePage::Create(const char* kind, int id, const QRect& rect, MControl* parent)
{
    // Controls are built by kind name. Callers dynamic_cast the result, so a kind that yields some
    // other class leaves the member null.
    return Host().Dialog().CreateControl(QString::fromLatin1(kind), id, rect, parent);
}

void PerformancePage::InitUI(MTabLayout& layout)
{
    m_layout = &layout;
    CreateProfileRow(Host().Dialog(), layout, kOtherProfileRows[3]);
    // Texts come after every control exists, because ApplyTexts looks controls up by id.
    // ApplyTexts also runs SetModel with the current model id, still 0 on a fresh page.
    CreateControls(layout);
    ApplyTexts();
    // A page built after the keyboard was read shows the model and the stored values at once.
    if (m_views != nullptr)
        m_modelId = m_views->Model();
    // Runs even without views, keeping model 0, so slider ranges and the switch-type box are
    // rebuilt either way.
    SetModel(m_modelId);
    // Attached only now: the views call SetModel and Reload on the page, and both need the
    // controls created above.
    if (m_views != nullptr)
        m_views->Attach(this);
    // Profile 0 means no page profile, so nothing stored is loaded.
    if (PageProfile() > 0)
        Reload();
}

void PerformancePage::CreateControls(MTabLayout& layout)
{
    MDialog& dialog = Host().Dialog();
    m_picture = dynamic_cast<KeyboardCtrl*>(Create("KeyboardCtrl", kPicture, kPictureRect, &layout));
    if (m_picture != nullptr && m_pictureModel != nullptr) {
        // Lent, not owned: the wiring keeps the model for the program's run.
        m_picture->SetModel(std::shared_ptr<KeyboardModel>(m_pictureModel, [](KeyboardModel*) {}));
        m_picture->SetSelectionMode(SelectionMode::Multiple);
        // Performance mode until StartCalibration switches to calibration mode; EndCalibration
        // sets it back.
        m_picture->SetKeyboardCtrlMode(PictureMode::Performance);
    }
    m_presetBox = dynamic_cast<MComboBox*>(Create("MComboBox3", kPresetBox, kPresetRect, &layout));
    m_calibrationButton = dynamic_cast<MButton*>(Create("MButton", kCalibration, kCalibrationRect, &layout));
    // Buttons kept without a member are found later by id through the dialog, as ApplyTexts and
    // SetControlsEnabled do.
    Create("MButton", kResetPerformance, kResetPerformanceRect, &layout);
    Create("MButton", kSelectAll, kSelectAllRect, &layout);
    Create("MButton", kClearSelection, kClearRect, &layout);
    Create("MButton", kInvertSelection, kInvertRect, &layout);
    Create("MButton", kSelectAllSecond, kSelectAllSecondRect, &layout);
    m_notice = dynamic_cast<MText*>(Create("MText", kNotice, kNoticeRect, &layout));

    Create("MText", kActuationLabel, kActuationLabelRect, &layout);
    m_gauge = dynamic_cast<KeyStrokeCtrl*>(Create("KeyStrokeCtrl", kGauge, kGaugeRect, &layout));
    m_liveTravel = dynamic_cast<CCheckButton*>(Create("CSwitchButton", kLiveTravel, kLiveTravelRect, &layout));
    Create("MText", kSwitchTypeLabel, kSwitchTypeLabelRect, &layout);
    m_switchTypeBox = dynamic_cast<MComboBox*>(Create("MComboBox", kSwitchTypeBox, kSwitchTypeRect, &layout));
    Create("MButton", kResetSwitchType, kResetSwitchTypeRect, &layout);
    Create("MButton", kQuickActuation, kQuickActuationRect, &layout);
    m_deadZone = dynamic_cast<CCheckButton*>(Create("CSwitchButton", kDeadZone, kDeadZoneRect, &layout));
    m_bottom = dynamic_cast<CCheckButton*>(Create("CSwitchButton", kBottomRapidTrigger, kBottomRect, &layout));

    m_rapidTrigger = dynamic_cast<CCheckButton*>(Create("CSwitchButton", kRapidTrigger, kRapidTriggerRect, &layout));
    // The area's children are placed relative to it, so hiding it hides both switches and both
    // slider groups in one step.
    MControl* area = dialog.CreateArea(kRapidTriggerArea, kRapidTriggerAreaRect, &layout);
    m_separate = dynamic_cast<CCheckButton*>(Create("CSwitchButton", kSeparate, kSeparateRect, area));
    m_continuous = dynamic_cast<CCheckButton*>(Create("CSwitchButton", kContinuous, kContinuousRect, area));
    // single and separate share kGroupRect; ShowRapidTriggerControls keeps exactly one of them
    // visible.
    MControl* single = dialog.CreateArea(kSingleArea, kGroupRect, area);
    MControl* separate = dialog.CreateArea(kSeparateArea, kGroupRect, area, false);
    // Each group has rows of caption, minimum button, slider and value. The single group has one
    // row; the separate group has press on row 0 and release on row 1.
    Create("MText", kSensitivityCaption, CaptionRect(0), single);
    Create("MButton", kSensitivityMinimum, MinimumRect(0), single);
    m_sensitivity = dynamic_cast<MSlider*>(Create("MSlider", kSensitivity, SliderRect(0), single));
    Create("MText", kSensitivityValue, ValueRect(0), single);
    Create("MText", kPressCaption, CaptionRect(0), separate);
    Create("MButton", kPressMinimum, MinimumRect(0), separate);
    m_press = dynamic_cast<MSlider*>(Create("MSlider", kPress, SliderRect(0), separate));
    Create("MText", kPressValue, ValueRect(0), separate);
    Create("MText", kReleaseCaption, CaptionRect(1), separate);
    Create("MButton", kReleaseMinimum, MinimumRect(1), separate);
    m_release = dynamic_cast<MSlider*>(Create("MSlider", kRelease, SliderRect(1), separate));
    Create("MText", kReleaseValue, ValueRect(1), separate);
}

void PerformancePage::ApplyTexts()
{
    MDialog& dialog = Host().Dialog();
    // Pairs of control id and text id. Both select-all buttons get the same text, and the
    // calibration title follows m_calibrating, so a language change during a calibration still
    // shows the stop text.
    const std::pair<int, int> titles[] = {
        {kSelectAll, text_id::kSelectAllKeys},
        {kSelectAllSecond, text_id::kSelectAllKeys},
        {kClearSelection, text_id::kClearKeySelection},
        {kInvertSelection, text_id::kInvertKeySelection},
        {kResetPerformance, text_id::kPerfResetPerformance},
        {kActuationLabel, text_id::kPerfActuationPoint},
        {kLiveTravel, text_id::kPerfLiveTravel},
        {kSwitchTypeLabel, text_id::kPerfSwitchType},
        {kResetSwitchType, text_id::kPerfResetSwitchType},
        {kQuickActuation, text_id::kPerfQuickActuation},
        {kDeadZone, text_id::kPerfDeadZones},
        {kBottomRapidTrigger, text_id::kPerfBottomRapidTrigger},
        {kRapidTrigger, text_id::kPerfRapidTrigger},
        {kSeparate, text_id::kPerfSeparateSensitivity},
        {kContinuous, text_id::kPerfContinuousRapidTrigger},
        {kSensitivityCaption, text_id::kPerfSensitivity},
        {kPressCaption, text_id::kPerfPressSensitivity},
        {kReleaseCaption, text_id::kPerfReleaseSensitivity},
        {kSensitivityMinimum, text_id::kPerfMinimum},
        {kPressMinimum, text_id::kPerfMinimum},
        {kReleaseMinimum, text_id::kPerfMinimum},
        {kCalibration, m_calibrating ? text_id::kCalibrationStop : text_id::kCalibrationStart},
    };
    for (const auto& [id, textId] : titles) {
        // Ids that are missing, or whose control is not an MControlFont, are skipped.
        if (auto* control = dynamic_cast<MControlFont*>(dialog.GetControl(id)))
            control->SetTitle(GetText(textId));
    }
    if (m_presetBox != nullptr) {
        // The index is saved because refilling the box clears it, so the same preset stays
        // selected in the new language.
        const int selected = m_presetBox->GetCurSel();
        m_presetBox->ResetContent();
        for (int i = 0; i < text_id::kPerfPresetCount; ++i)
            m_presetBox->AddItem(GetText(text_id::kPerfPresetFirst + i), 201 + i);
        m_presetBox->SetCurSel(selected);
        m_presetBox->setPlaceholderText(GetText(text_id::kPerfPresetPlaceholder));
    }
    // Rebuilds the switch-type box with translated text and redraws the slider value labels.
    SetModel(m_modelId);
}

void PerformancePage::SetModel(int modelId)
{
    m_modelId = modelId;
    // The old record is kept to know which scale the slider positions are currently in.
    const PrecisionRecord old = m_precision;
    m_precision = PrecisionForModel(modelId);
    const int oldScale = PrecisionScale(old);
    const int newScale = PrecisionScale(m_precision);
    if (m_picture != nullptr)
        m_picture->SetPrecision(m_precision);
    if (m_gauge != nullptr) {
        m_gauge->SetPrecision(m_precision);
        const GaugeTravel travel = GaugeTravelForModel(modelId);
        m_gauge->SetKeyStrokeInfo(travel.kind, travel.length);
    }
    for (MSlider* slider : {m_sensitivity, m_press, m_release}) {
        if (slider == nullptr)
            continue;
        // The shown millimetres stay when the scale changes.
        const int position = RescaledPosition(slider->GetPos(), oldScale, newScale);
        slider->SetRange(m_precision[precision_slot::kSliderMinimum], m_precision[precision_slot::kSliderMaximum]);
        slider->SetPos(position);
        // The label text depends on the scale, so it is redrawn even if the position did not move.
        ShowSliderLabel(slider->GetId());
    }
    if (m_switchTypeBox != nullptr) {
        const SwitchTypeItem item = SwitchTypeItemForModel(modelId);
        // The box holds at most one item, the model's switch type; a text id of 0 leaves it empty.
        m_switchTypeBox->ResetContent();
        if (item.textId != 0)
            m_switchTypeBox->AddItem(GetText(item.textId), item.data);
        m_switchTypeBox->SetCurSel(0);
    }
}

int PerformancePage::PageProfile() const
{
    // Returns 0 when there is no logic or no pageProfile callback; callers treat 0 as no page
    // profile.
    return m_logic != nullptr && m_logic->context.pageProfile ? m_logic->context.pageProfile() : 0;
}

QString PerformancePage::Stored(const char* key) const
{
    // Returned unchanged when there is no logic, so Reload's checks against "1" read every switch
    // as off.
    QString value;
    if (m_logic != nullptr)
        m_logic->context.store.config.GetConfig(PageProfile(), QString::fromLatin1(key), value);
    return value;
}

int PerformancePage::StoredNumber(const char* key) const
{
    // Returns 0 without logic; Reload raises a slider value of 0 to the slider minimum.
    return m_logic != nullptr ? m_logic->context.store.config.GetConfigNumber(PageProfile(), QString::fromLatin1(key)) : 0;
}

void PerformancePage::Store(const char* key, const QString& value)
{
    // Nothing is written without a page profile above 0, so the page never writes profile 0, where
    // the device options are read from.
    if (m_logic != nullptr && PageProfile() > 0)
        m_logic->context.store.config.SetConfig(PageProfile(), QString::fromLatin1(key), value);
}

void PerformancePage::Store(const char* key, int value)
{
    // Stored as decimal text (35 becomes "35"), which StoredNumber reads back.
    Store(key, QString::number(value));
}

void PerformancePage::Reload()
{
    // Without logic or gauge, the page keeps whatever it shows.
    if (m_logic == nullptr || m_gauge == nullptr)
        return;
    const bool rapidTrigger = Stored(perf_key::kRapidTriggerMode) == QLatin1String("1");
    // Inverted: sensitivity mode 1 means one shared sensitivity, and any other value shows the
    // separate press and release sliders.
    const bool separate = Stored(perf_key::kSensitivityMode) != QLatin1String("1");
    m_rapidTrigger->SetCheck(rapidTrigger);
    m_separate->SetCheck(separate);
    m_continuous->SetCheck(Stored(perf_key::kContinuousMode) == QLatin1String("1"));
    const bool bottom = Stored(perf_key::kBottomMode) == QLatin1String("1");
    m_bottom->SetCheck(bottom);
    m_gauge->SetBottomrapidtriggerMode(bottom);
    // Area and group visibility follow the two values read above.
    ShowRapidTriggerControls(rapidTrigger, separate);
    // The actuation point stored for the page profile is shown on the gauge.
    m_gauge->SetCurKeyActuation(StoredNumber(perf_key::kActuation));
    const std::pair<MSlider*, const char*> sliders[] = {
        {m_sensitivity, perf_key::kSensitivity}, {m_press, perf_key::kPress}, {m_release, perf_key::kRelease}};
    for (const auto& [slider, key] : sliders) {
        // A stored value below the slider minimum is raised to it: with a minimum of 3, a stored 0
        // shows 3.
        slider->SetPos(std::max(StoredNumber(key), SliderMinimum()));
        ShowSliderLabel(slider->GetId());
    }
    const bool deadZones = Stored(perf_key::kDeadZone) == QLatin1String("1");
    m_deadZone->SetCheck(deadZones);
    // Dead-zone values are set even when dead zones are off; ShowDeadZone only decides whether the
    // gauge shows them.
    m_gauge->SetDeadzoneValue(StoredNumber(perf_key::kDeadZoneTop), StoredNumber(perf_key::kDeadZoneBottom));
    m_gauge->ShowDeadZone(deadZones);
    // The switch type always returns to the box's first and only item.
    m_switchTypeBox->SetCurSel(0);
    const GaugeTravel travel = GaugeTravelForModel(m_modelId);
    m_gauge->SetKeyStrokeInfo(travel.kind, travel.length);
    // During a calibration, StartCalibration already turned live travel on, and it is left alone.
    // Otherwise a reload turns it on and records that in the logic's state, which EndCalibration
    // restores from.
    if (!m_calibrating) {
        m_liveTravel->SetCheck(true);
        m_gauge->ShowRelkeystroke(true);
        m_logic->state.liveTravel = true;
    }
    if (m_pictureModel != nullptr)
        LoadRowsIntoPicture(m_logic->context.store.keyPerf, PageProfile(), *m_pictureModel);
    // Last, the window's device-option boxes are set from profile 0.
    SelectStoredOptions();
}

void SelectStoredDeviceOptions(MDialog& dialog, ConfigStore& config)
{
    // Takes the dialog and the store directly, so it needs no page instance.
    for (const OptionBox& option : kOptionBoxes) {
        auto* box = dialog.GetControlAs<MComboBox>(option.id);
        if (box == nullptr)
            continue;
        // Selects the item whose data equals the stored number. A value no item carries (index -1)
        // leaves the current selection.
        const int index = box->FindData(config.GetConfigNumber(kGlobal, QString::fromLatin1(option.key)));
        if (index >= 0)
            box->SetCurSel(index);
    }
}

void PerformancePage::SelectStoredOptions()
{
    if (m_logic != nullptr)
        SelectStoredDeviceOptions(Host().Dialog(), m_logic->context.store.config);
}

// The key code is unused: the views already wrote the travel into the picture's model, so only the
// gauge is updated.
void PerformancePage::ShowTravel(int, int travel)
{
    if (m_gauge != nullptr)
        m_gauge->SetLiveTravel(travel);
}

void PerformancePage::OnEnter()
{
    // pageShown is set before the device options are queued; OnLeave clears it in the same order.
    if (m_logic != nullptr)
        m_logic->state.pageShown = true;
    QueueDeviceOptions();
}

void PerformancePage::OnLeave()
{
    // The keys are kept from other programs only while the page shows the calibration.
    if (m_calibrating)
        EndCalibration();
    if (m_logic != nullptr)
        m_logic->state.pageShown = false;
    // Queued with the page profile, as on entry.
    QueueDeviceOptions();
}

void PerformancePage::CloseTools()
{
    // Closing tools ends a running calibration, which also releases the keyboard.
    if (m_calibrating)
        EndCalibration();
}

void PerformancePage::QueueDeviceOptions()
{
    // Carries the current page profile, 0 when there is none.
    Host().QueueTask(Task(PerformanceTask::SendDeviceOptions, TaskArgs{PageProfile(), 0, 0, 0}));
}

void PerformancePage::StartCalibration()
{
    // The page's flag and the logic's state are set together here and cleared together in
    // EndCalibration.
    m_calibrating = true;
    if (m_logic != nullptr)
        m_logic->state.calibrating = true;
    if (m_calibrationButton != nullptr) {
        m_calibrationButton->SetTitle(GetText(text_id::kCalibrationStop));
        m_calibrationButton->SetTextColor(QColor::fromRgba(kCalibratingTextColour));
    }
    if (m_picture != nullptr) {
        m_picture->SetKeyboardCtrlMode(PictureMode::Calibration);
        m_picture->ResetKeyCalibration();
    }
    // The keys pressed for the calibration reach no other program.
    Host().Dialog().grabKeyboard();
    // The calibration button is not among the disabled controls, so it stays usable to stop the
    // run.
    SetControlsEnabled(false);
    // Live travel is forced on without changing state.liveTravel, which lets EndCalibration
    // restore the earlier choice.
    if (m_liveTravel != nullptr)
        m_liveTravel->SetCheck(true);
    if (m_gauge != nullptr)
        m_gauge->ShowRelkeystroke(true);
    if (m_picture != nullptr)
        m_picture->UpdateControl();
    // Queued last, after the page is in calibration mode.
    Host().QueueTask(Task(PerformanceTask::CalibrationMode));
}

void PerformancePage::EndCalibration()
{
    m_calibrating = false;
    if (m_logic != nullptr)
        m_logic->state.calibrating = false;
    if (m_calibrationButton != nullptr) {
        m_calibrationButton->SetTitle(GetText(text_id::kCalibrationStart));
        m_calibrationButton->SetTextColor(QColor());
    }
    if (m_picture != nullptr)
        m_picture->SetKeyboardCtrlMode(PictureMode::Performance);
    // Paired with grabKeyboard in StartCalibration; OnLeave and CloseTools come through here, so
    // leaving the page or closing tools releases the keyboard.
    Host().Dialog().releaseKeyboard();
    SetControlsEnabled(true);
    // Restores the live-travel choice kept in the logic; with no logic, live travel is on.
    const bool live = m_logic == nullptr || m_logic->state.liveTravel;
    if (m_liveTravel != nullptr)
        m_liveTravel->SetCheck(live);
    if (m_gauge != nullptr)
        m_gauge->ShowRelkeystroke(live);
    if (m_picture != nullptr)
        m_picture->UpdateControl();
    // The same task as at the start, queued with both flags already false; the follow-up task is
    // queued after it.
    Host().QueueTask(Task(PerformanceTask::CalibrationMode));
    Host().QueueTask(Task(PerformanceTask::CalibrationEndFollowUp));
}

void PerformancePage::SetControlsEnabled(bool enabled)
{
    // The kCalibration button and the window's device-option boxes are absent from this list and
    // stay enabled.
    for (int id : {kPresetBox, kSelectAll, kSelectAllSecond, kClearSelection, kInvertSelection, kResetPerformance,
                   kGauge, kLiveTravel, kSwitchTypeBox, kResetSwitchType, kQuickActuation, kDeadZone, kBottomRapidTrigger, kRapidTrigger,
                   kRapidTriggerArea}) {
        if (MControl* control = Host().Dialog().GetControl(id))
            control->SetEnabled(enabled);
    }
}

int PerformancePage::SliderMinimum() const
{
    // Read from the current precision record, so it changes with SetModel.
    return m_precision[precision_slot::kSliderMinimum];
}

void PerformancePage::ShowSliderLabel(int sliderId)
{
    // Any id other than kSensitivity or kPress maps to the release label.
    const int labelId = sliderId == kSensitivity ? kSensitivityValue : sliderId == kPress ? kPressValue : kReleaseValue;
    auto* slider = Host().Dialog().GetControlAs<MSlider>(sliderId);
    auto* label = Host().Dialog().GetControlAs<MText>(labelId);
    if (slider != nullptr && label != nullptr)
        label->SetTitle(MillimetreText(slider->GetPos(), PrecisionScale(m_precision)));
}

void PerformancePage::ShowRapidTriggerControls(bool shown, bool separate)
{
    MDialog& dialog = Host().Dialog();
    // Hiding the whole area hides both switches and both groups inside it. The group choice below
    // still applies, so the right group shows when the area returns.
    if (MControl* area = dialog.GetControl(kRapidTriggerArea))
        area->SetVisible(shown);
    // Exactly one group is visible inside the area: separate on shows press and release, and off
    // shows the single sensitivity.
    if (MControl* single = dialog.GetControl(kSingleArea))
        single->SetVisible(!separate);
    if (MControl* both = dialog.GetControl(kSeparateArea))
        both->SetVisible(separate);
}

void PerformancePage::SetNotice(const QString& text)
{
    // Without a notice control, the text is dropped.
    if (m_notice != nullptr)
        m_notice->SetTitle(text);
}

} // namespace kx
