// The advanced-key editor window.
#include "app/pages/advanced_key/custom_key_dks_dlg.h"

#include "app/pages/advanced_key/advanced_key_ids.h"
#include "app/pages/advanced_key/custom_key_dks_tips_dlg.h"
#include "features/advanced/advanced_key_kinds.h"
#include "features/performance/perf_precision.h"
#include "gui/dialogs/custom_key_stroke_dlg.h"
#include "gui/keyboard/key_func_control.h"
#include "gui/widgets/button_controls.h"
#include "gui/widgets/check_controls.h"
#include "gui/widgets/range_controls.h"
#include "gui/widgets/text_controls.h"
#include "keyboard/key_chooser.h"
#include "keyboard/key_name.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <algorithm>

namespace kx {

namespace {

namespace id = advanced_editor_id;

// Used both as the window's class name and as its title in the Create call.
constexpr char kClassName[] = "CustomKeyDKSDlg";
// Design units: kind controls on the left, the key chooser on the right.
constexpr QRect kWindowRect(0, 0, 1240, 400);
constexpr QRect kTitleRect(16, 12, 300, 28);
constexpr QRect kKeysRect(16, 44, 700, 28);
constexpr QRect kHelpRect(1100, 8, 120, 32);
constexpr QRect kOkRect(980, 352, 120, 36);
constexpr QRect kCancelRect(1110, 352, 120, 36);
constexpr QRect kChooserRect(400, 50, 830, 290);
// Sliders, key slots and dynamic keystroke action rows start at kRowTop and step down by kRowStep;
// for example, the second row sits at 84 + 52 = 136.
constexpr int kRowTop = 84;
constexpr int kRowStep = 52;
constexpr int kSlotWidth = 180;
constexpr int kControlHeight = 40;
// The dynamic keystroke grid: a column per travel point, two edge toggles in each.
constexpr int kGridLeft = 104;
// Each travel point owns a column. Its point button is 6 narrower (66), and its two edge toggles
// take kEdgeWidth each. So point 1's up toggle starts at 104 + 72 + 34 = 210.
constexpr int kGridColumn = 72;
constexpr int kEdgeWidth = 34;
// An action's trigger toggles form one block of ids of this size. A toggle's id therefore splits
// back into action, point and edge by division and remainder.
constexpr int kTriggersPerAction = kDksPointCount * 2;
// A travel point in tenths of a millimetre for the picker's gauge: one step is ten hundredths.
constexpr int kTenthsScale = 10;
constexpr int kPointTravelHundredths = 400;

// Converts tenths of a millimetre with one decimal: 15 gives "1.5mm".
QString PointText(int tenths)
{
    return QString::asprintf("%0.1fmm", tenths / 10.0);
}

// Slider values count fiftieths of a millimetre: 40 gives "0.80mm" and 1 gives "0.02mm".
QString FiftiethsText(int value)
{
    return QString::asprintf("%0.2fmm", value / 50.0);
}

// A key with an empty name shows as a dash, so the key and slot texts never show an empty
// placeholder.
QString NameOrDash(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("\u2014") : name;
}

// Only the dynamic keystroke, mod-tap and toggle kinds get the key chooser; every other kind is
// built without one.
bool UsesChooser(int macroType)
{
    return macroType == assignment_kind::kDks || macroType == assignment_kind::kMt ||
           macroType == assignment_kind::kTgl;
}

} // namespace

// The initializer list sets the draft, edit id and hooks before Create and OnInitDialog run, so
// anything that builds controls can already read them.
CustomKeyDKSDlg::CustomKeyDKSDlg(QWidget* owner, const AdvancedKeyDraft& draft, int editId, AdvancedEditorHooks hooks)
    : m_draft(draft), m_editId(editId), m_hooks(std::move(hooks))
{
    Create(owner, QString::fromLatin1(kClassName), kWindowRect, QString::fromLatin1(kClassName), true);
    OnInitDialog();
}

MControl* CustomKeyDKSDlg::Make(const char* kind, int controlId, const QRect& rect)
{
    return CreateControl(QString::fromLatin1(kind), controlId, rect);
}

void CustomKeyDKSDlg::InitUI()
{
    m_building = true;
    CreateCommon();
    // Any kind other than dynamic keystroke, mod-tap or toggle is built as a pair kind with
    // sliders.
    switch (m_draft.macroType) {
    case assignment_kind::kDks:
        CreateDks();
        break;
    case assignment_kind::kMt:
    case assignment_kind::kTgl:
        CreateKeySlots();
        break;
    default:
        CreatePairControls();
        break;
    }
    m_building = false;
    // The Create functions leave most titles empty. These three calls fill texts and selection
    // from m_draft, and they run again whenever the draft changes.
    ShowKeys();
    ShowSlots();
    ShowSliderLabels();
}

void CustomKeyDKSDlg::CreateCommon()
{
    // Make's result is cast to the expected class and checked; when the cast gives null, that
    // control just stays untitled.
    if (auto* title = dynamic_cast<MText*>(Make("MText", id::kTitle, kTitleRect))) {
        title->SetTitle(AdvancedKindLabel(m_draft.macroType));
        title->SetFont(QString(), 14, kFontBold);
    }
    Make("MText", id::kKeys, kKeysRect);
    // The Help button is made only for kinds that have tips, so the kHelp notification cannot
    // arrive for the others.
    if (HasAdvancedKeyTips(m_draft.macroType)) {
        if (auto* help = dynamic_cast<MButton*>(Make("MButton", id::kHelp, kHelpRect)))
            help->SetTitle(GetText(text_id::kAdvancedHelp));
    }
    if (auto* ok = dynamic_cast<MButton*>(Make("MButton", id::kOk, kOkRect)))
        ok->SetTitle(GetText(text_id::kMessageBoxOk));
    if (auto* cancel = dynamic_cast<MButton*>(Make("MButton", id::kCancel, kCancelRect)))
        cancel->SetTitle(GetText(text_id::kMessageBoxCancel));
    // m_chooser stays null for pair kinds, and also when the cast fails. The kChooser case checks
    // for this before using it.
    if (UsesChooser(m_draft.macroType))
        m_chooser = dynamic_cast<KeyFuncControl*>(Make("KeyFuncControl2", id::kChooser, kChooserRect));
}

void CustomKeyDKSDlg::CreateKeySlots()
{
    // The first slot is the toggle key or the mod-tap's tap key. Toggle stops here with one slot
    // and no hold slider.
    Make("MButton", id::kFirstSlot, QRect(16, kRowTop, kSlotWidth, kControlHeight));
    if (m_draft.macroType != assignment_kind::kMt)
        return;
    // The hold key's slot sits 8 to the right of the first slot. The hold slider goes one row
    // lower plus 8, at y = 84 + 52 + 8 = 144.
    Make("MButton", id::kSecondSlot, QRect(16 + kSlotWidth + 8, kRowTop, kSlotWidth, kControlHeight));
    CreateSlider(id::kHoldSlider, id::kHoldLabel, kRowTop + kRowStep + 8, text_id::kAdvancedHoldTime,
                 advanced_range::kHoldMin, advanced_range::kHoldMax, m_draft.holdSteps);
}

void CustomKeyDKSDlg::CreateDks()
{
    // The top row has one button per travel point at x = 104 + point * 72; their titles come from
    // ShowSlots.
    for (int point = 0; point < kDksPointCount; ++point)
        Make("MButton", id::kPointFirst + point,
               QRect(kGridLeft + point * kGridColumn, kRowTop, kGridColumn - 6, kControlHeight));
    for (int action = 0; action < kDksActionCount; ++action) {
        // Action rows start one row below the point buttons, so action 0 is at 84 + 52 = 136.
        const int top = kRowTop + (action + 1) * kRowStep;
        // The action button fills the space left of the grid (80 wide); clicking it makes that
        // action the chooser's target.
        Make("MButton", id::kActionFirst + action, QRect(16, top, kGridLeft - 24, kControlHeight));
        for (int point = 0; point < kDksPointCount; ++point) {
            for (int edge = 0; edge < 2; ++edge) {
                // Example: action 1, point 2, up edge gets kTriggerFirst + kTriggersPerAction + 5.
                // ShowSlots and OnMessage decode ids with this same layout.
                const int toggleId = id::kTriggerFirst + action * kTriggersPerAction + point * 2 + edge;
                auto* toggle = dynamic_cast<MButton*>(Make(
                    "MButton", toggleId,
                    QRect(kGridLeft + point * kGridColumn + edge * kEdgeWidth, top, kEdgeWidth - 2, kControlHeight)));
                if (toggle != nullptr)
                    toggle->SetTitle(edge == 0 ? QStringLiteral("\u2193") : QStringLiteral("\u2191"));
            }
        }
    }
}

MSlider* CustomKeyDKSDlg::CreateSlider(int sliderId, int labelId, int y, int captionTextId, int minimum,
                                       int maximum, int value)
{
    // The caption is fixed at x 16, the slider at x 170, and the value label at x 326. The label's
    // text comes from ShowSliderLabels.
    if (auto* caption = dynamic_cast<MText*>(Make("MText", 0, QRect(16, y, 150, 28))))
        caption->SetTitle(GetText(captionTextId));
    auto* slider = dynamic_cast<MSlider*>(Make("MSlider", sliderId, QRect(170, y, 150, 28)));
    // The slider may be null; the callers here ignore the returned pointer.
    if (slider != nullptr) {
        slider->SetRange(minimum, maximum);
        slider->SetPos(value);
    }
    Make("MText", labelId, QRect(326, y, 70, 28));
    return slider;
}

void CustomKeyDKSDlg::CreatePairControls()
{
    using namespace advanced_range;
    // SOCD gets the press-sensitivity caption, the separate switch and the release slider.
    // Rapid-trigger-style RS stops after two sliders. The other pair kinds get the one-key switch
    // modes.
    const bool socd = m_draft.macroType == assignment_kind::kSocd;
    int y = kRowTop;
    CreateSlider(id::kSensitivity, id::kSensitivityLabel, y, socd ? text_id::kPerfPressSensitivity : text_id::kPerfSensitivity,
                 kSensitivityMin, kSensitivityMax, m_draft.sensitivity);
    y += kRowStep;
    CreateSlider(id::kActuation, id::kActuationLabel, y, text_id::kPerfActuationPoint, kActuationMin, kActuationMax,
                 m_draft.actuation);
    y += kRowStep;
    // Trace of y for SOCD: sensitivity 84, actuation 136, switch 188, release 228 (the switch row
    // adds 40, not 52).
    if (socd) {
        if (auto* separate = dynamic_cast<CCheckButton*>(Make("CSwitchButton", id::kSeparate, QRect(16, y, 380, 28)))) {
            separate->SetTitle(GetText(text_id::kPerfSeparateSensitivity));
            separate->SetCheck(m_draft.separateSensitivity);
        }
        y += 40;
        CreateSlider(id::kRelease, id::kReleaseLabel, y, text_id::kPerfReleaseSensitivity, kSensitivityMin,
                     kSensitivityMax, m_draft.releaseSensitivity);
        // The release slider and its label always exist but stay hidden until separate sensitivity
        // is on; the kSeparate case in OnMessage shows or hides them.
        for (int controlId : {id::kRelease, id::kReleaseLabel}) {
            if (MControl* control = GetControl(controlId))
                control->SetVisible(m_draft.separateSensitivity);
        }
        y += kRowStep;
    }
    // RS has no modes.
    if (m_draft.macroType == assignment_kind::kRs)
        return;
    if (auto* caption = dynamic_cast<MText*>(Make("MText", id::kModeCaption, QRect(400, kRowTop, 300, 28))))
        caption->SetTitle(GetText(text_id::kAdvancedKeyModeCaption));
    // SOCD offers modes 0 .. 3; the one-key switch 1 .. 3 (none chosen is mode 0).
    const int firstMode = socd ? 0 : 1;
    // Text and hint ids are indexed by mode, not by position, so the one-key switch's first radio
    // uses firstText + 1.
    const int firstText = socd ? text_id::kSocdModeFirst : text_id::kOksModeFirst;
    const int firstHint = socd ? text_id::kSocdModeHintFirst : text_id::kOksModeHintFirst;
    for (int mode = firstMode; mode < kModeCount; ++mode) {
        auto* radio = dynamic_cast<CCheckButton*>(
            Make("CRadioButton", id::kModeFirst + mode, QRect(400, kRowTop + 36 + (mode - firstMode) * 44, 500, 36)));
        if (radio == nullptr)
            continue;
        radio->SetGroup(1);
        radio->SetTitle(GetText(firstText + mode));
        radio->SetTooltip(GetText(firstHint + mode));
        // A draft mode outside the shown range leaves no radio checked; for example, mode 0 for
        // the one-key switch.
        radio->SetCheck(m_draft.mode == mode);
    }
}

void CustomKeyDKSDlg::ShowKeys()
{
    auto* keys = GetControlAs<MText>(id::kKeys);
    if (keys == nullptr)
        return;
    // Pair kinds show both keys, and other kinds show one. A key code of 0 or below shows as a
    // dash.
    if (IsPairKind(m_draft.macroType)) {
        const QString first = m_draft.pairFirst > 0 ? KeyName(m_draft.pairFirst) : QString();
        const QString second = m_draft.pairSecond > 0 ? KeyName(m_draft.pairSecond) : QString();
        keys->SetTitle(GetText(text_id::kAdvancedPickPair).arg(NameOrDash(first), NameOrDash(second)));
    } else {
        keys->SetTitle(GetText(text_id::kAdvancedPickKey).arg(NameOrDash(m_draft.keyCode > 0 ? KeyName(m_draft.keyCode) : QString())));
    }
}

void CustomKeyDKSDlg::ShowSlots()
{
    // Sets a button's title and selection, and skips ids this kind never created.
    const auto title = [this](int controlId, const QString& text, bool selected) {
        if (auto* button = GetControlAs<MButton>(controlId)) {
            button->SetTitle(text);
            button->SetSelected(selected);
        }
    };
    // For mod-tap, the slot the chooser fills is highlighted. For toggle, the only slot is always
    // highlighted.
    if (m_draft.macroType == assignment_kind::kMt) {
        title(id::kFirstSlot, GetText(text_id::kAdvancedTapKey).arg(NameOrDash(m_draft.firstName)), m_slot == 0);
        title(id::kSecondSlot, GetText(text_id::kAdvancedHoldKey).arg(NameOrDash(m_draft.secondName)), m_slot == 1);
    } else if (m_draft.macroType == assignment_kind::kTgl) {
        title(id::kFirstSlot, GetText(text_id::kAdvancedToggleKey).arg(NameOrDash(m_draft.firstName)), true);
    } else if (m_draft.macroType == assignment_kind::kDks) {
        // Point titles show travel in tenths, so 20 reads "2.0mm". Point buttons are never shown
        // selected.
        for (int point = 0; point < kDksPointCount; ++point)
            title(id::kPointFirst + point, PointText(m_draft.points[static_cast<std::size_t>(point)]), false);
        for (int action = 0; action < kDksActionCount; ++action) {
            const DksKeyAction& item = m_draft.actions[static_cast<std::size_t>(action)];
            title(id::kActionFirst + action, NameOrDash(item.keyName), m_slot == action);
            // The bits walk the toggle block in creation order: bit / 2 is the point, and an even
            // bit is the down edge. Each toggle is shown selected when its bit is set in the
            // action's mask.
            for (int bit = 0; bit < kTriggersPerAction; ++bit) {
                const int mask = DksTriggerBit(bit / 2, bit % 2 == 0 ? DksEdge::Down : DksEdge::Up);
                if (auto* toggle = GetControlAs<MButton>(id::kTriggerFirst + action * kTriggersPerAction + bit))
                    toggle->SetSelected((item.triggerMask & mask) != 0);
            }
        }
    }
}

void CustomKeyDKSDlg::ShowSliderLabels()
{
    const auto label = [this](int labelId, const QString& text) {
        if (auto* control = GetControlAs<MText>(labelId))
            control->SetTitle(text);
    };
    label(id::kHoldLabel, QStringLiteral("%1ms").arg(m_draft.holdSteps * advanced_range::kHoldStepMs));
    label(id::kSensitivityLabel, FiftiethsText(m_draft.sensitivity));
    label(id::kActuationLabel, FiftiethsText(m_draft.actuation));
    label(id::kReleaseLabel, FiftiethsText(m_draft.releaseSensitivity));
}

void CustomKeyDKSDlg::SelectSlot(int slot)
{
    m_slot = slot;
    ShowSlots();
}

void CustomKeyDKSDlg::OnPictureKey(int keyCode)
{
    // Only codes 1 to kPairHalfMask are taken; anything else returns without redrawing.
    if (keyCode <= 0 || keyCode > kPairHalfMask)
        return;
    if (!IsPairKind(m_draft.macroType)) {
        // Editing keeps the key the record was made for.
        if (m_editId < 1)
            m_draft.keyCode = keyCode;
    } else if (m_editId < 1) {
        // For a new pair, clicks alternate. A then B gives (A, B). A following C gives (C, 0) and
        // waits for the second key again. While waiting, clicking A again is ignored and it keeps
        // waiting. When editing, both keys are kept, but the text is still redrawn.
        if (m_pairNextFirst) {
            m_draft.pairFirst = keyCode;
            m_draft.pairSecond = 0;
        } else if (keyCode != m_draft.pairFirst) {
            m_draft.pairSecond = keyCode;
        } else {
            return; // the same key twice is no pair
        }
        m_pairNextFirst = !m_pairNextFirst;
    }
    ShowKeys();
}

void CustomKeyDKSDlg::OnKeyChosen(const KeyChoice& choice)
{
    // A choice with no key code leaves the draft unchanged.
    if (choice.keyCode <= 0)
        return;
    // The tables carry one key code per action; the name is the key's own.
    const QString name = KeyName(choice.keyCode);
    if (m_draft.macroType == assignment_kind::kDks) {
        // The slot is clamped to 0 .. kDksActionCount - 1, so the index always stays inside the
        // actions array.
        DksKeyAction& action = m_draft.actions[static_cast<std::size_t>(std::clamp(m_slot, 0, kDksActionCount - 1))];
        action.keyCode = choice.keyCode;
        action.keyName = name;
    } else if (m_draft.macroType == assignment_kind::kMt && m_slot == 1) {
        m_draft.secondKey = choice.keyCode;
        m_draft.secondName = name;
    } else if (m_draft.macroType == assignment_kind::kMt || m_draft.macroType == assignment_kind::kTgl) {
        m_draft.firstKey = choice.keyCode;
        m_draft.firstName = name;
        // Tap chosen: the hold key comes next.
        if (m_draft.macroType == assignment_kind::kMt)
            m_slot = 1;
    }
    ShowSlots();
}

void CustomKeyDKSDlg::PickPoint(int point)
{
    // This is a reference into the draft, so a picked value is written straight into the point.
    int& value = m_draft.points[static_cast<std::size_t>(point)];
    std::optional<int> picked;
    if (m_hooks.pickTravel) {
        picked = m_hooks.pickTravel(value);
    } else {
        // Uses the precision record of model 0 with its scale slot set to kTenthsScale, so the
        // picker works in tenths like the points.
        PrecisionRecord precision = PrecisionForModel(0);
        precision[static_cast<std::size_t>(precision_slot::kScale)] = kTenthsScale;
        CustomKeyStrokeDlg picker(this, value, precision, kPointTravelHundredths);
        // The picker opens just below the point's button, at its lower left corner in screen
        // coordinates.
        if (MControl* button = GetControl(id::kPointFirst + point))
            picker.move(button->Widget()->mapToGlobal(QPoint(0, button->Widget()->height())));
        if (picker.ShowModal() == kModalOk)
            picked = picker.Value();
    }
    // A cancelled pick leaves the point as it was. A picked value is clamped to kPointMin ..
    // kPointMax. The slots are redrawn either way.
    if (picked)
        value = std::clamp(*picked, advanced_range::kPointMin, advanced_range::kPointMax);
    ShowSlots();
}

void CustomKeyDKSDlg::OnMessage(int controlId, int code, int value, const QString&)
{
    // Notifications raised while the controls are being built are ignored.
    if (m_building)
        return;
    if (controlId == id::kHoldSlider || controlId == id::kSensitivity || controlId == id::kActuation ||
        controlId == id::kRelease) {
        // Sliders accept both changed and activated notifications. The value goes into the
        // matching draft field and the labels are redrawn; for example, hold value 3 shows 3 *
        // kHoldStepMs ms.
        if (code != kNotifyChanged && code != kNotifyActivated)
            return;
        int& target = controlId == id::kHoldSlider    ? m_draft.holdSteps
                      : controlId == id::kSensitivity ? m_draft.sensitivity
                      : controlId == id::kActuation   ? m_draft.actuation
                                                      : m_draft.releaseSensitivity;
        target = value;
        ShowSliderLabels();
        return;
    }
    // Every other control acts only on activation.
    if (code != kNotifyActivated)
        return;
    if (controlId >= id::kTriggerFirst && controlId <= id::kTriggerLast) {
        // Example: index kTriggersPerAction + 5 is action 1, bit 5, which is point 2, up edge. XOR
        // flips only that edge, and SelectSlot makes the row's action current and redraws its
        // toggles.
        const int index = controlId - id::kTriggerFirst;
        const int action = index / kTriggersPerAction;
        const int bit = index % kTriggersPerAction;
        m_draft.actions[static_cast<std::size_t>(action)].triggerMask ^=
            DksTriggerBit(bit / 2, bit % 2 == 0 ? DksEdge::Down : DksEdge::Up);
        SelectSlot(action);
        return;
    }
    if (controlId >= id::kPointFirst && controlId < id::kPointFirst + kDksPointCount) {
        PickPoint(controlId - id::kPointFirst);
        return;
    }
    if (controlId >= id::kActionFirst && controlId < id::kActionFirst + kDksActionCount) {
        SelectSlot(controlId - id::kActionFirst);
        return;
    }
    if (controlId >= id::kModeFirst && controlId < id::kModeFirst + advanced_range::kModeCount) {
        // Only a nonzero value sets the mode; a notification with value 0 leaves it unchanged.
        if (value != 0)
            m_draft.mode = controlId - id::kModeFirst;
        return;
    }
    switch (controlId) {
    case id::kFirstSlot:
        SelectSlot(0);
        break;
    case id::kSecondSlot:
        SelectSlot(1);
        break;
    case id::kChooser:
        // Activation reads the chooser's current choice; if there is none, nothing happens.
        if (m_chooser != nullptr) {
            if (const std::optional<KeyChoice> choice = m_chooser->GetKeyChoice())
                OnKeyChosen(*choice);
        }
        break;
    case id::kSeparate:
        // Shows or hides the release slider and its label; the draft keeps its release value
        // either way.
        m_draft.separateSensitivity = value != 0;
        for (int shown : {id::kRelease, id::kReleaseLabel}) {
            if (MControl* control = GetControl(shown))
                control->SetVisible(m_draft.separateSensitivity);
        }
        break;
    case id::kHelp:
        ShowHelp();
        break;
    case id::kOk:
        Accept();
        break;
    case id::kCancel:
        Cancel();
        break;
    default:
        break;
    }
}

void CustomKeyDKSDlg::ShowHelp()
{
    ShowAdvancedKeyTips(this, m_draft.macroType);
}

void CustomKeyDKSDlg::Accept()
{
    // After the editor has finished, a late OK does nothing. If the accept hook returns false, the
    // editor stays open with its draft. If the hook is unset, OK closes straight away.
    if (m_finished)
        return;
    if (m_hooks.accept && !m_hooks.accept(m_draft, m_editId))
        return;
    Finish();
}

void CustomKeyDKSDlg::Cancel()
{
    // Cancel and close finish without calling the accept hook.
    Finish();
}

void CustomKeyDKSDlg::CloseWindow()
{
    Finish();
}

void CustomKeyDKSDlg::Finish()
{
    // Runs only once, so later OK, cancel or close calls do nothing. The window is hidden before
    // the closed hook runs.
    if (m_finished)
        return;
    m_finished = true;
    hide();
    if (m_hooks.closed)
        m_hooks.closed();
}

} // namespace kx
