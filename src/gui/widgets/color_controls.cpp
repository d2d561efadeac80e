// Colour swatches and the colour wheel.
#include "gui/widgets/color_controls.h"

#include "gui/widgets/manager.h"
#include "gui/widgets/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace kx {

int PackColor(const QColor& colour)
{
    // Alpha is dropped; QColor(255, 128, 0) packs to 255 + 128 * 256 = 33023.
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

QColor UnpackColor(int packed)
{
    // Bits above 23 are ignored and the colour comes back fully opaque.
    return QColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
}

CColorButton::CColorButton(int id, QWidget* parent) : QWidget(parent), MControl(this, id)
{
    setCursor(Qt::PointingHandCursor);
}

void CColorButton::SetColor(const QColor& colour)
{
    m_colour = colour;
    update();
}

void CColorButton::SetSelected(bool selected)
{
    m_selected = selected;
    update();
}

void CColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal ring = Manager::Scaled(2);
    const QRectF area = QRectF(rect()).adjusted(ring, ring, -ring, -ring);
    // The selection ring runs along the widget edge; the swatch itself is inset by twice the ring
    // width.
    if (m_selected) {
        painter.setPen(QPen(theme::kAccent, ring));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2),
                                Manager::Scaled(6), Manager::Scaled(6));
    }
    painter.setPen(QPen(theme::kBorder, 1));
    painter.setBrush(m_colour);
    painter.drawRoundedRect(area.adjusted(ring, ring, -ring, -ring), Manager::Scaled(4), Manager::Scaled(4));
}

void CColorButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left release inside the swatch notifies, so dragging off before releasing cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Notify(kNotifyActivated, PackColor(m_colour));
}

CirclePalette::CirclePalette(int id, QWidget* parent) : QWidget(parent), MControl(this, id)
{
    setCursor(Qt::CrossCursor);
}

void CirclePalette::SetColor(const QColor& colour)
{
    m_colour = colour;
    update();
}

QColor CirclePalette::ColorAt(const QPointF& point) const
{
    const qreal radius = std::min(width(), height()) / 2.0;
    // A zero-sized widget, like a point outside the circle, gives an invalid colour.
    if (radius <= 0)
        return {};
    const QPointF offset = point - QRectF(rect()).center();
    const qreal distance = std::hypot(offset.x(), offset.y());
    if (distance > radius)
        return {};
    // The y offset is negated because screen y grows downward; a point straight above the centre
    // gives atan2 of pi/2, hue 0.25, and the hue grows counter-clockwise from the right.
    qreal hue = std::atan2(-offset.y(), offset.x()) / (2 * M_PI);
    if (hue < 0)
        hue += 1.0;
    return QColor::fromHsvF(static_cast<float>(hue), static_cast<float>(std::min(1.0, distance / radius)),
                            1.0f);
}

void CirclePalette::resizeEvent(QResizeEvent*)
{
    // Dropping the cached wheel makes the next paint rebuild it at the new size.
    m_wheel = QImage();
}

void CirclePalette::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    // The per-pixel wheel is rebuilt only when the size in device pixels changes, which includes a
    // change of screen scale.
    if (m_wheel.size() != pixels) {
        m_wheel = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_wheel.fill(Qt::transparent);
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const QColor colour = ColorAt(QPointF(x / ratio, y / ratio));
                if (colour.isValid())
                    m_wheel.setPixelColor(x, y, colour);
            }
        }
        m_wheel.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(QPointF(0, 0), m_wheel);
    // Marker at the current colour.
    const qreal radius = std::min(width(), height()) / 2.0;
    // hsvHueF is -1 for greys, so it is clamped to 0; their saturation of 0 puts the marker at the
    // centre anyway.
    const float hue = std::max(0.0f, m_colour.hsvHueF());
    const qreal angle = hue * 2 * M_PI;
    const qreal distance = m_colour.hsvSaturationF() * radius;
    const QPointF mark =
        QRectF(rect()).center() + QPointF(std::cos(angle) * distance, -std::sin(angle) * distance);
    painter.setPen(QPen(Qt::white, Manager::Scaled(2)));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(mark, Manager::Scaled(6), Manager::Scaled(6));
}

bool CirclePalette::Pick(const QPointF& point, int code)
{
    const QColor colour = ColorAt(point);
    // Points outside the wheel change nothing and send no notification.
    if (!colour.isValid())
        return false;
    m_colour = colour;
    update();
    Notify(code, PackColor(colour));
    return true;
}

void CirclePalette::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Pick(event->position(), kNotifyChanged);
}

void CirclePalette::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        Pick(event->position(), kNotifyChanged);
}

void CirclePalette::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Pick(event->position(), kNotifyActivated);
}

} // namespace kx
