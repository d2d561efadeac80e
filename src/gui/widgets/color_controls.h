// Colour kinds: "CColorButton" (a swatch) and "CirclePalette" (a colour wheel). Colours travel in
// notifications packed as red in bits 0-7, green in 8-15 and blue in 16-23.
#pragma once

#include "gui/widgets/m_control.h"

#include <QColor>
#include <QWidget>

namespace kx {

int PackColor(const QColor& colour);
QColor UnpackColor(int packed);

// A colour swatch; a click notifies code 2 with its packed colour.
class CColorButton : public QWidget, public MControl
{
    Q_OBJECT

public:
    CColorButton(int id, QWidget* parent);

    void SetColor(const QColor& colour);
    QColor GetColor() const { return m_colour; }
    void SetSelected(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor m_colour{Qt::red};
    bool m_selected = false;
};

// A hue and saturation wheel at full value. Dragging notifies code 1, the release code 2, both
// with the packed colour under the pointer.
class CirclePalette : public QWidget, public MControl
{
    Q_OBJECT

public:
    CirclePalette(int id, QWidget* parent);

    void SetColor(const QColor& colour);
    QColor GetColor() const { return m_colour; }
    // The colour at a point of the widget; invalid outside the wheel.
    QColor ColorAt(const QPointF& point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool Pick(const QPointF& point, int code);

    QColor m_colour{Qt::red};
    QImage m_wheel;
};

} // namespace kx
