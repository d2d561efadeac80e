// "KeyStrokeCtrl": the travel gauge of one key. A vertical track from the top of the key (rest)
// to the bottom of its travel shows the actuation point (dragged by the user), the dead zones at
// both ends, and the key's live travel while a key is pressed.
#pragma once

#include "gui/widgets/m_control.h"
#include "keyboard/keyboard_model.h"

#include <QWidget>
#include <atomic>

namespace kx {

// Dragging the actuation point notifies code 1 with each value, releasing it code 2.
class KeyStrokeCtrl : public QWidget, public MControl
{
    Q_OBJECT

public:
    // Live travel runs from 0 (rest) to this (bottom).
    static constexpr int kFullLiveTravel = 40;
    static constexpr int kMaxActuation = 512;

    KeyStrokeCtrl(int id, QWidget* parent);

    // The model's precision: its scale turns a value into hundredths of a millimetre.
    void SetPrecision(const PrecisionRecord& record);
    // The switch kind and its travel length in hundredths of a millimetre.
    void SetKeyStrokeInfo(int kind, int travelLength);
    int Kind() const { return m_kind; }
    int TravelLength() const { return m_travelLength; }
    // The actuation point shown and dragged, in steps of the scale (1 .. the travel).
    void SetCurKeyActuation(int actuation);
    int CurKeyActuation() const { return m_actuation; }
    // Largest actuation the travel allows, in steps.
    int MaxActuation() const;
    void SetDeadzoneValue(int top, int bottom);
    int TopDeadzone() const { return m_top; }
    int BottomDeadzone() const { return m_bottom; }
    void ShowDeadZone(bool shown);
    bool DeadZoneShown() const { return m_deadZoneShown; }
    // Live travel on the gauge on or off.
    void ShowRelkeystroke(bool shown);
    bool LiveTravelShown() const { return m_liveShown; }
    void SetBottomrapidtriggerMode(bool on);
    // The live travel, 0 .. 40. Safe from any thread: the value is kept and a repaint queued.
    void SetLiveTravel(int travel);
    int LiveTravel() const { return m_liveTravel.load(); }
    // How many repaints the live travel asked for (benchmarks and tests).
    int LiveRepaints() const { return m_liveRepaints; }

    // Where on the widget an actuation value sits, and which value a point means.
    double YOfActuation(int actuation) const;
    int ActuationAtY(double y) const;

    QSize sizeHint() const override { return {120, 300}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF Track() const;
    void DragTo(double y, int code);

    PrecisionRecord m_precision{};
    int m_kind = 0;
    int m_travelLength = 330;
    int m_actuation = 75;
    int m_top = 0;
    int m_bottom = 0;
    bool m_deadZoneShown = false;
    bool m_liveShown = false;
    bool m_bottomMode = false;
    bool m_dragging = false;
    std::atomic<int> m_liveTravel{0};
    std::atomic<bool> m_repaintQueued{false};
    int m_liveRepaints = 0;
};

} // namespace kx
