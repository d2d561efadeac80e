// "KeyValueList2": a grid of value items (media keys, functions, macros ...) to pick or drag.
#pragma once

#include "gui/widgets/m_control.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace kx {

// One item: the value the page stores, the label drawn on the key (a line break draws it on two
// lines) and an optional skin picture shown above the label.
struct KeyValueEntry
{
    int value = 0;
    QString label;
    QString image;
};

// A click on an item selects it and notifies code 2 with the item's value and label; dragging an
// item onto a key of a keyboard picture drops it there. SetCurSel from the program does not notify.
class KeyValueList2 : public QWidget, public MControlFont
{
    Q_OBJECT

public:
    KeyValueList2(int id, QWidget* parent);

    // Appends an item; returns its index.
    int AddItem(int value, const QString& label, const QString& image = {});
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    std::optional<KeyValueEntry> GetItem(int index) const;
    int GetItemValue(int index) const;
    QString GetItemText(int index) const;
    int GetCurSel() const { return m_current; }
    void SetCurSel(int index);
    // Items per row; 0 lets the width decide.
    void SetColumnCount(int columns);

    QRectF ItemRect(int index) const;
    int ItemAt(const QPointF& point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int Columns() const;
    void StartDrag(int index);

    std::vector<KeyValueEntry> m_items;
    int m_columns = 0;
    int m_current = -1;
    int m_hovered = -1;
    int m_pressed = -1;
    QPointF m_pressPoint;
};

} // namespace kx
