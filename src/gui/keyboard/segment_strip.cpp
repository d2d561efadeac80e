// The shared item row of the layer selector and the category tabs.
#include "gui/keyboard/segment_strip.h"

#include <QMouseEvent>

namespace kx {

SegmentStrip::SegmentStrip(int id, QWidget* parent) : QWidget(parent), MControlFont(this, id)
{
    // Mouse tracking delivers mouseMoveEvent with no button held, which the hover highlight needs.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

int SegmentStrip::AddItem(const QString& text, const QString& image)
{
    m_items.push_back(Item{text, image});
    // The first item added becomes current, so a strip with items has a selection until
    // ResetContent sets it back to -1.
    if (m_current < 0)
        m_current = 0;
    update();
    // Items are only appended, so the last index is the new item's.
    return GetCount() - 1;
}

bool SegmentStrip::SetItemText(int index, const QString& text)
{
    if (index < 0 || index >= GetCount())
        return false;
    m_items[static_cast<std::size_t>(index)].text = text;
    update();
    return true;
}

QString SegmentStrip::GetItemText(int index) const
{
    // An index out of range gives an empty string rather than failing.
    return index >= 0 && index < GetCount() ? m_items[static_cast<std::size_t>(index)].text : QString();
}

void SegmentStrip::ResetContent()
{
    m_items.clear();
    m_current = -1;
    m_hovered = -1;
    update();
}

void SegmentStrip::SetCurSel(int index)
{
    // An out-of-range index is ignored and the current item stays.
    if (index < 0 || index >= GetCount())
        return;
    m_current = index;
    update();
}

QRectF SegmentStrip::ItemRect(int index) const
{
    const int count = GetCount();
    if (index < 0 || index >= count)
        return {};
    // Segments share the width evenly, and each edge is computed from its own fraction so rounding
    // does not add up. For example, with width 100 and 3 items, item 1 spans 33.33 to 66.67. An
    // invalid index gives an empty rect.
    const double left = static_cast<double>(width()) * index / count;
    const double right = static_cast<double>(width()) * (index + 1) / count;
    return QRectF(left, 0, right - left, height());
}

int SegmentStrip::ItemAt(const QPointF& point) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (ItemRect(i).contains(point))
            return i;
    }
    return -1;
}

void SegmentStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int index = ItemAt(event->position());
    // A click outside every segment, such as on an empty strip, does nothing.
    if (index < 0)
        return;
    SetCurSel(index);
    // The selection changes before the notification, so a handler that reads GetCurSel sees the
    // clicked index.
    Notify(kNotifyActivated, index, GetItemText(index));
}

void SegmentStrip::mouseMoveEvent(QMouseEvent* event)
{
    const int hovered = ItemAt(event->position());
    // The strip repaints only when the pointer crosses into another segment, or off all of them
    // (-1).
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
}

void SegmentStrip::leaveEvent(QEvent* event)
{
    // Leaving the widget clears the hover, so no segment stays lit.
    m_hovered = -1;
    update();
    QWidget::leaveEvent(event);
}

} // namespace kx
