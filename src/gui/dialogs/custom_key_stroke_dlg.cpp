// The travel picker pop-up.
#include "gui/dialogs/custom_key_stroke_dlg.h"

#include "gui/keyboard/key_stroke_ctrl.h"
#include "gui/widgets/button_controls.h"
#include "gui/widgets/text_controls.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <QEvent>

namespace kx {

namespace {

constexpr char kClassName[] = "CustomKeyStrokeDlg";
// Rectangles inside the 260 x 400 window; the reset and apply buttons share the bottom strip, each
// 110 wide with an 8-unit gap between them (16 + 110 + 8 = 134).
constexpr QRect kWindowRect(0, 0, 260, 400);
constexpr QRect kTitleRect(16, 12, 228, 28);
constexpr QRect kGaugeRect(16, 48, 228, 280);
constexpr QRect kResetRect(16, 344, 110, 40);
constexpr QRect kApplyRect(134, 344, 110, 40);

} // namespace

CustomKeyStrokeDlg::CustomKeyStrokeDlg(QWidget* owner, int value, const PrecisionRecord& precision, int travelLength)
    : m_precision(precision), m_travelLength(travelLength), m_value(value)
{
    Create(owner, QString::fromLatin1(kClassName), kWindowRect, QString::fromLatin1(kClassName), true);
    // Shown as a pop-up; changeEvent closes it as cancelled when it stops being the active window.
    setWindowFlag(Qt::Popup);
}

void CustomKeyStrokeDlg::InitUI()
{
    if (auto* title = dynamic_cast<MText*>(CreateControl(QStringLiteral("MText"), travel_picker::kTitle, kTitleRect)))
        title->SetTitle(GetText(text_id::kTravelPickerTitle));
    // m_gauge stays null when the control cannot be made; reset then does nothing, and Value keeps
    // the constructor's value.
    m_gauge = dynamic_cast<KeyStrokeCtrl*>(CreateControl(QStringLiteral("KeyStrokeCtrl"), travel_picker::kGauge, kGaugeRect));
    if (m_gauge != nullptr) {
        m_gauge->SetPrecision(m_precision);
        // The gauge runs from 0 to the model's travel length.
        m_gauge->SetKeyStrokeInfo(0, m_travelLength);
        m_gauge->SetCurKeyActuation(m_value);
        // Read back after setting, so m_value holds what the gauge actually keeps rather than the
        // raw start value.
        m_value = m_gauge->CurKeyActuation();
    }
    if (auto* reset = dynamic_cast<MButton*>(CreateControl(QStringLiteral("MButton"), travel_picker::kReset, kResetRect)))
        reset->SetTitle(GetText(text_id::kButtonReset));
    if (auto* apply = dynamic_cast<MButton*>(CreateControl(QStringLiteral("MButton"), travel_picker::kApply, kApplyRect)))
        apply->SetTitle(GetText(text_id::kButtonApply));
}

void CustomKeyStrokeDlg::OnMessage(int id, int code, int value, const QString&)
{
    switch (id) {
    case travel_picker::kGauge:
        // Both change notices track the gauge's value; any other code from the gauge is ignored.
        if (code == kNotifyChanged || code == kNotifyActivated)
            m_value = value;
        break;
    case travel_picker::kReset:
        if (m_gauge != nullptr) {
            // Reset goes to travel_picker::kResetValue, not to the caller's start value, and reads
            // the gauge back just as InitUI does.
            m_gauge->SetCurKeyActuation(travel_picker::kResetValue);
            m_value = m_gauge->CurKeyActuation();
        }
        break;
    case travel_picker::kApply:
        DoOK();
        break;
    default:
        break;
    }
}

void CustomKeyStrokeDlg::changeEvent(QEvent* event)
{
    // The base runs first; losing activation only cancels while the modal run is going, so a hide
    // or close that is already under way is not cancelled a second time.
    MDialog::changeEvent(event);
    // Clicking anywhere else closes the picker without a choice.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && IsInModalRun())
        DoCancel();
}

} // namespace kx
