// Picture kinds: "MPicture", "CGifPicture" (animation), "CRoundArea" (rounded panel) and the
// plain grouping area.
#pragma once

#include "gui/widgets/m_control.h"

#include <QPixmap>
#include <QWidget>

class QMovie;

namespace kx {

// A skin image, scaled into the control keeping its proportions; nothing is drawn without one.
class MPicture : public QWidget, public MControl
{
    Q_OBJECT

public:
    MPicture(int id, QWidget* parent);

    void SetImage(const QString& skinFile);
    QString Image() const { return m_image; }
    // The drawing used when the skin has no such image (a skin file name or empty).
    void SetFallbackImage(const QString& skinFile)
    {
        m_fallback = skinFile;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // What a drawing was made for.
    struct DrawnFor
    {
        QString image;
        QString fallback;
        QSize size;
        qreal ratio = 0;
        bool operator==(const DrawnFor& other) const = default;
    };

    // The image (else the fallback) drawn at the widget's size; drawn again when any of those
    // changed.
    const QPixmap& Drawing();
    void LetDrawingGo();

    QString m_image;
    QString m_fallback;
    // A picture keeps its drawing while it is shown and lets it go when hidden: the home view's
    // picture (over a megabyte) would otherwise stay in the shared image cache all session.
    QPixmap m_drawing;
    DrawnFor m_drawnFor;
};

// An animation: plays the skin's animated image when there is one, else a spinning arc.
class CGifPicture : public QWidget, public MControl
{
    Q_OBJECT

public:
    CGifPicture(int id, QWidget* parent);
    ~CGifPicture() override;

    void SetGif(const QString& skinFile);
    void Start();
    void Stop();
    bool IsRunning() const { return m_running; }
    // Angle of the spinning arc, in degrees (advances on every tick).
    int Angle() const { return m_angle; }
    void OnMTimer() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QMovie* m_movie = nullptr;
    bool m_running = false;
    int m_angle = 0;
    int m_timerId = 0;
};

// A rounded panel that groups controls.
class CRoundArea : public QWidget, public MControl
{
    Q_OBJECT

public:
    CRoundArea(int id, QWidget* parent, bool drawPanel = true);
    void SetColor(const QColor& colour)
    {
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_drawPanel;
    QColor m_colour;
};

} // namespace kx
