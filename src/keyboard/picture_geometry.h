// Places a keyboard drawing inside a widget: uniform scale, centred, and the way back for clicks.
#pragma once

#include "keyboard/key_item.h"

#include <QPointF>
#include <QRectF>
#include <QStringList>

namespace kx {

// Maps drawing coordinates (the layout's pixels) to widget coordinates with one scale for both
// axes, so keycaps keep their shape at any widget size, and centres the drawing.
class PictureGeometry
{
public:
    PictureGeometry() = default;
    // A drawing of width x height shown in a widget area; an empty drawing or area maps nothing.
    PictureGeometry(int drawingWidth, int drawingHeight, const QRectF& area);

    bool IsValid() const { return m_scale > 0; }
    double Scale() const { return m_scale; }
    QRectF ToWidget(const KeyRect& rect) const;
    QRectF DrawingArea() const;
    // The drawing point under a widget point; nothing sensible when the geometry is not valid.
    QPointF ToDrawing(const QPointF& point) const;

private:
    double m_scale = 0;
    QPointF m_offset;
    int m_width = 0;
    int m_height = 0;
};

// The lines of a key legend: "!\n1" is drawn as two lines, shifted symbol on top; more than two
// lines are joined into the second one so nothing is lost.
QStringList LegendLines(const QString& label);

} // namespace kx
