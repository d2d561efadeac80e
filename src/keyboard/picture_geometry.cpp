// Drawing-to-widget mapping of keyboard pictures and legend lines.
#include "keyboard/picture_geometry.h"

#include <algorithm>

namespace kx {

PictureGeometry::PictureGeometry(int drawingWidth, int drawingHeight, const QRectF& area)
    : m_width(drawingWidth), m_height(drawingHeight)
{
    if (drawingWidth <= 0 || drawingHeight <= 0 || area.width() <= 0 || area.height() <= 0) {
        // m_scale stays 0, so IsValid is false and ToWidget returns zero-sized rectangles at the
        // origin.
        return;
    }
    // The smaller ratio wins: a 1000x400 drawing in a 500x500 area gets scale 0.5, is drawn at
    // 500x200 and is offset 150 pixels down to centre it.
    m_scale = std::min(area.width() / drawingWidth, area.height() / drawingHeight);
    m_offset = QPointF(area.left() + (area.width() - drawingWidth * m_scale) / 2,
                       area.top() + (area.height() - drawingHeight * m_scale) / 2);
}

QRectF PictureGeometry::ToWidget(const KeyRect& rect) const
{
    return QRectF(m_offset.x() + rect.left * m_scale, m_offset.y() + rect.top * m_scale,
                  rect.Width() * m_scale, rect.Height() * m_scale);
}

QRectF PictureGeometry::DrawingArea() const
{
    return ToWidget(KeyRect{0, 0, m_width, m_height});
}

QPointF PictureGeometry::ToDrawing(const QPointF& point) const
{
    if (!IsValid()) {
        return QPointF(-1, -1);
    }
    // Inverse of ToWidget: in the example above, widget point (250, 250) maps to drawing point
    // (500, 200).
    return (point - m_offset) / m_scale;
}

QStringList LegendLines(const QString& label)
{
    QStringList lines = label.split(QLatin1Char('\n'));
    if (lines.size() > 2) {
        const QString first = lines.takeFirst();
        // Lines after the first are joined with spaces, so "a\nb\nc" becomes "a" and "b c"; an
        // empty label gives one empty line.
        lines = QStringList{first, lines.join(QLatin1Char(' '))};
    }
    return lines;
}

} // namespace kx
