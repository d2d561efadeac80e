// Range kinds: "MSlider", "MProgress" (bar) and "MLevelCtrl" (stepped level).
#pragma once

#include "gui/widgets/m_control.h"

#include <QSlider>
#include <QWidget>

namespace kx {

// A slider. Dragging notifies code 1 with each value, the end of a change code 2.
class MSlider : public QSlider, public MControl
{
    Q_OBJECT

public:
    MSlider(int id, QWidget* parent, Qt::Orientation orientation = Qt::Horizontal);

    void SetRange(int minimum, int maximum) { setRange(minimum, maximum); }
    void SetPos(int value);
    int GetPos() const { return value(); }
};

// A progress bar from a minimum to a maximum (0 to 100 unless set).
class MProgress : public QWidget, public MControl
{
    Q_OBJECT

public:
    MProgress(int id, QWidget* parent);

    void SetRange(int minimum, int maximum);
    void SetPos(int value);
    int GetPos() const { return m_value; }
    int Maximum() const { return m_maximum; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_minimum = 0;
    int m_maximum = 100;
    int m_value = 0;
};

// A row of steps (levels 0..count); a click picks the clicked step's level, or one less when that
// step is the highest lit one, and notifies code 2 with it.
class MLevelCtrl : public QWidget, public MControl
{
    Q_OBJECT

public:
    MLevelCtrl(int id, QWidget* parent);

    void SetLevelCount(int count);
    int LevelCount() const { return m_count; }
    void SetLevel(int level);
    int GetLevel() const { return m_level; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_count = 5;
    int m_level = 0;
};

} // namespace kx
