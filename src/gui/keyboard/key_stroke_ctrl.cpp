// The travel gauge: track, dead zones, actuation handle and live travel.
#include "gui/keyboard/key_stroke_ctrl.h"

#include "gui/widgets/theme.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace kx {

namespace {

int Scale(const PrecisionRecord& record)
{
    // The record's second entry is the step size in hundredths of a millimetre; zero or less falls
    // back to 1, so nothing divides by zero.
    return record[1] > 0 ? record[1] : 1;
}

QString Millimetres(int value, int scale)
{
    // Steps times the scale give hundredths of a millimetre: 75 steps at scale 4 is 300, shown as
    // "3.00 mm".
    return QString::asprintf("%0.2f mm", value * scale / 100.0);
}

} // namespace

KeyStrokeCtrl::KeyStrokeCtrl(int id, QWidget* parent) : QWidget(parent), MControl(this, id)
{
    setMouseTracking(false);
    // Scale 1 until the model's precision arrives, so one step is a hundredth of a millimetre.
    m_precision[1] = 1;
}

void KeyStrokeCtrl::SetPrecision(const PrecisionRecord& record)
{
    m_precision = record;
    // A new scale changes how many steps the travel holds, so the actuation is clamped again to
    // stay on the track.
    m_actuation = std::clamp(m_actuation, 1, MaxActuation());
    update();
}

void KeyStrokeCtrl::SetKeyStrokeInfo(int kind, int travelLength)
{
    m_kind = kind;
    m_travelLength = std::max(travelLength, 1);
    m_actuation = std::clamp(m_actuation, 1, MaxActuation());
    update();
}

int KeyStrokeCtrl::MaxActuation() const
{
    // Travel over scale, kept between 1 and 512: a travel of 330 gives 330 steps at scale 1 and 82
    // at scale 4 (integer division).
    return std::clamp(m_travelLength / Scale(m_precision), 1, kMaxActuation);
}

void KeyStrokeCtrl::SetCurKeyActuation(int actuation)
{
    m_actuation = std::clamp(actuation, 1, MaxActuation());
    update();
}

void KeyStrokeCtrl::SetDeadzoneValue(int top, int bottom)
{
    // Negative dead zones are stored as 0; values past the travel are clamped when YOfActuation
    // places them.
    m_top = std::max(top, 0);
    m_bottom = std::max(bottom, 0);
    update();
}

void KeyStrokeCtrl::ShowDeadZone(bool shown)
{
    m_deadZoneShown = shown;
    update();
}

void KeyStrokeCtrl::ShowRelkeystroke(bool shown)
{
    m_liveShown = shown;
    update();
}

void KeyStrokeCtrl::SetBottomrapidtriggerMode(bool on)
{
    m_bottomMode = on;
    update();
}

void KeyStrokeCtrl::SetLiveTravel(int travel)
{
    // Held in an atomic, so any thread can write it while the GUI thread paints.
    m_liveTravel = std::clamp(travel, 0, kFullLiveTravel);
    // Reports may come faster than the screen; one queued repaint takes the latest value.
    if (m_repaintQueued.exchange(true))
        return;
    // Posted to the widget's own thread; the flag is cleared there before update, so a value
    // arriving after that queues a new repaint.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_repaintQueued = false;
            ++m_liveRepaints;
            update();
        },
        Qt::QueuedConnection);
}

QRectF KeyStrokeCtrl::Track() const
{
    // The track is at most 36 wide and 30% of the widget, centred at a quarter of the width, with
    // 24 left free above and below for labels; a 120x300 widget gives a 36x252 track starting at x
    // 12.
    const double trackWidth = std::min(36.0, width() * 0.3);
    return {width() * 0.25 - trackWidth / 2, 24.0, trackWidth, std::max(10.0, height() - 48.0)};
}

double KeyStrokeCtrl::YOfActuation(int actuation) const
{
    const QRectF track = Track();
    // Linear from the track top (0) to its bottom (MaxActuation); with 330 steps, 165 sits half
    // way down.
    return track.top() + track.height() * std::clamp(actuation, 0, MaxActuation()) / MaxActuation();
}

int KeyStrokeCtrl::ActuationAtY(double y) const
{
    const QRectF track = Track();
    const double share = (y - track.top()) / track.height();
    // Rounds to the nearest step and never yields 0, so a press above the track picks 1.
    return std::clamp(static_cast<int>(share * MaxActuation() + 0.5), 1, MaxActuation());
}

void KeyStrokeCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF track = Track();
    const int scale = Scale(m_precision);
    const double radius = track.width() / 2;
    painter.setPen(QPen(theme::kBorder, 1));
    painter.setBrush(theme::kPanel);
    painter.drawRoundedRect(track, radius, radius);

    if (m_deadZoneShown) {
        painter.setPen(Qt::NoPen);
        QColor zone = theme::kTextDisabled;
        zone.setAlpha(160);
        painter.setBrush(zone);
        const double topEnd = YOfActuation(m_top);
        // The bottom zone starts m_bottom steps above the end of travel and runs to the track
        // bottom.
        const double bottomStart = YOfActuation(MaxActuation() - m_bottom);
        painter.drawRect(QRectF(track.left(), track.top(), track.width(), topEnd - track.top()));
        painter.drawRect(QRectF(track.left(), bottomStart, track.width(), track.bottom() - bottomStart));
    }

    if (m_liveShown) {
        // The live fill grows down from the top: a live travel of 20 of 40 covers half the track.
        const double depth = track.height() * m_liveTravel.load() / kFullLiveTravel;
        QColor fill = theme::kAccent;
        fill.setAlpha(110);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(track.left(), track.top(), track.width(), depth), radius, radius);
    }

    // The actuation handle across the track with its value beside it.
    const double y = YOfActuation(m_actuation);
    // The handle turns to the danger colour while the bottom mode set by SetBottomrapidtriggerMode
    // is on.
    painter.setPen(QPen(m_bottomMode ? theme::kDanger : theme::kAccent, 3));
    painter.drawLine(QPointF(track.left() - 8, y), QPointF(track.right() + 8, y));
    painter.setPen(theme::kText);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    painter.drawText(QRectF(track.right() + 14, y - 12, width() - track.right() - 14, 24),
                     Qt::AlignLeft | Qt::AlignVCenter, Millimetres(m_actuation, scale));
    painter.setPen(theme::kTextDim);
    painter.drawText(QRectF(track.right() + 14, track.top() - 20, 200, 18), Qt::AlignLeft, Millimetres(0, scale));
    // The bottom label shows the travel length itself, already in hundredths, so it is not
    // multiplied by the scale.
    painter.drawText(QRectF(track.right() + 14, track.bottom() + 2, 200, 18), Qt::AlignLeft,
                     QString::asprintf("%0.2f mm", m_travelLength / 100.0));
}

void KeyStrokeCtrl::DragTo(double y, int code)
{
    const int value = ActuationAtY(y);
    // Moves that keep the same step notify nothing; the release always notifies, so the final
    // value is reported even when unchanged.
    if (value != m_actuation || code == kNotifyActivated) {
        m_actuation = value;
        update();
        Notify(code, value);
    }
}

void KeyStrokeCtrl::mousePressEvent(QMouseEvent* event)
{
    // A disabled gauge ignores presses, so no drag starts and nothing is notified.
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    m_dragging = true;
    DragTo(event->position().y(), kNotifyChanged);
}

void KeyStrokeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // Acts only while a drag runs; with mouse tracking off, moves arrive only while a button is
    // held.
    if (m_dragging)
        DragTo(event->position().y(), kNotifyChanged);
}

void KeyStrokeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // A release that does not end this gauge's left-button drag is ignored.
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    DragTo(event->position().y(), kNotifyActivated);
}

} // namespace kx
