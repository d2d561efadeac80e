// A row of equal segments, each a text with an optional picture: the layer selector's and the
// category tabs' shared item list, hit test and notification.
#pragma once

#include "gui/widgets/m_control.h"

#include <QWidget>
#include <vector>

namespace kx {

// A click on a segment makes it current and notifies code 2 with its index and text; SetCurSel
// from the program does not notify.
class SegmentStrip : public QWidget, public MControlFont
{
    Q_OBJECT

public:
    SegmentStrip(int id, QWidget* parent);

    // Appends an item; returns its index.
    int AddItem(const QString& text, const QString& image = {});
    bool SetItemText(int index, const QString& text);
    QString GetItemText(int index) const;
    int GetCount() const { return static_cast<int>(m_items.size()); }
    void ResetContent();
    int GetCurSel() const { return m_current; }
    void SetCurSel(int index);
    QRectF ItemRect(int index) const;

protected:
    struct Item
    {
        QString text;
        QString image;
    };
    const std::vector<Item>& Items() const { return m_items; }
    int Hovered() const { return m_hovered; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int ItemAt(const QPointF& point) const;

    std::vector<Item> m_items;
    int m_current = -1;
    int m_hovered = -1;
};

} // namespace kx
