// Sliders, progress bars and level steps.
#include "gui/widgets/range_controls.h"

#include "gui/widgets/manager.h"
#include "gui/widgets/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

namespace kx {

MSlider::MSlider(int id, QWidget* parent, Qt::Orientation orientation)
    : QSlider(orientation, parent), MControl(this, id)
{
    setCursor(Qt::PointingHandCursor);
    // With no focus, the keyboard never changes the value; only the mouse and wheel do.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QSlider::sliderMoved, this, [this](int value) { Notify(kNotifyChanged, value); });
    connect(this, &QSlider::sliderReleased, this, [this] { Notify(kNotifyActivated, value()); });
    // Clicks on the groove and wheel steps change the value without a drag.
    connect(this, &QSlider::valueChanged, this, [this](int value) {
        // During a drag the handle is down, so only sliderMoved and sliderReleased notify; that
        // avoids a second activation per step.
        if (!isSliderDown())
            Notify(kNotifyActivated, value);
    });
}

// Blocking every signal of the slider means a position set by code sends no notification.
void MSlider::SetPos(int value)
{
    const QSignalBlocker block(this);
    setValue(value);
}

MProgress::MProgress(int id, QWidget* parent) : QWidget(parent), MControl(this, id)
{
}

// A maximum below the minimum collapses to the minimum. The current value is clamped again, so
// value 80 becomes 50 after SetRange(0, 50).
void MProgress::SetRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximum);
    SetPos(m_value);
}

void MProgress::SetPos(int value)
{
    m_value = std::clamp(value, m_minimum, m_maximum);
    update();
}

void MProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A slim track centred in the control, whatever height the control was given.
    const qreal thickness = std::min<qreal>(height(), Manager::Scaled(10));
    const QRectF track(0, (height() - thickness) / 2, width(), thickness);
    const qreal radius = std::min(track.height() / 2, qreal(Manager::Scaled(6)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::kBorder);
    painter.drawRoundedRect(track, radius, radius);
    // With no span, or the value at the minimum, only the empty track is drawn. Otherwise the fill
    // is proportional: width 200, range 0..100 and value 25 give 50.
    const int span = m_maximum - m_minimum;
    if (span <= 0 || m_value <= m_minimum)
        return;
    QRectF filled = track;
    filled.setWidth(track.width() * (m_value - m_minimum) / span);
    painter.setBrush(theme::kAccent);
    painter.drawRoundedRect(filled, radius, radius);
}

MLevelCtrl::MLevelCtrl(int id, QWidget* parent) : QWidget(parent), MControl(this, id)
{
    setCursor(Qt::PointingHandCursor);
}

// At least one step. The level is kept within 0..count, so shrinking the count can lower it.
void MLevelCtrl::SetLevelCount(int count)
{
    m_count = std::max(1, count);
    m_level = std::clamp(m_level, 0, m_count);
    update();
}

void MLevelCtrl::SetLevel(int level)
{
    m_level = std::clamp(level, 0, m_count);
    update();
}

void MLevelCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal gap = Manager::Scaled(4);
    // Equal steps share the width left after the gaps. For example, width 100, five steps and gap
    // 4 give steps of 16.8.
    const qreal step = (width() - gap * (m_count - 1)) / m_count;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < m_count; ++i) {
        const QRectF cell(i * (step + gap), 0, step, height());
        // Steps below the level are lit, in a dimmed colour while the control is disabled.
        painter.setBrush(i < m_level ? (isEnabled() ? theme::kAccent : theme::kTextDisabled)
                                     : theme::kBorder);
        painter.drawRoundedRect(cell, Manager::Scaled(3), Manager::Scaled(3));
    }
}

void MLevelCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || width() <= 0)
        return;
    // x * count / width is computed in floating point before truncation. At width 100 with five
    // steps, x = 30 gives 1.5, so 1, so step 2. The clamp keeps clicks at the edges within
    // 1..count.
    const int cell = std::clamp(static_cast<int>(event->position().x() * m_count / width()) + 1, 1, m_count);
    // The highest lit step, clicked, goes out: so level 0 (speed 0, a black background) can be
    // picked too.
    const int level = cell == m_level ? cell - 1 : cell;
    SetLevel(level);
    Notify(kNotifyActivated, level);
}

} // namespace kx
