// "CustomKeyStrokeDlg": the small travel picker of the advanced-key editor. A borderless pop-up
// with a gauge that starts at the caller's value; apply closes it with OK, the reset button puts
// the value back to its start point, and clicking elsewhere closes it as cancelled.
#pragma once

#include "gui/widgets/m_dialog.h"
#include "keyboard/keyboard_model.h"

namespace kx {

class KeyStrokeCtrl;

namespace travel_picker {
inline constexpr int kGauge = 33;
inline constexpr int kReset = 34;
inline constexpr int kApply = 35;
inline constexpr int kTitle = 36;
// The value the reset button puts back.
inline constexpr int kResetValue = 36;
} // namespace travel_picker

class CustomKeyStrokeDlg : public MDialog
{
    Q_OBJECT

public:
    // value: the travel point to start at; precision and travelLength: the model's, for the gauge.
    CustomKeyStrokeDlg(QWidget* owner, int value, const PrecisionRecord& precision, int travelLength);

    // The chosen travel point (read after an OK result).
    int Value() const { return m_value; }

protected:
    void InitUI() override;
    void OnMessage(int id, int code, int value, const QString& text) override;
    void changeEvent(QEvent* event) override;

private:
    KeyStrokeCtrl* m_gauge = nullptr;
    PrecisionRecord m_precision;
    int m_travelLength = 0;
    int m_value = 0;
};

} // namespace kx
