// Pictures, animations and grouping areas.
#include "gui/widgets/picture_controls.h"

#include "gui/widgets/manager.h"
#include "gui/widgets/theme.h"

#include <QMovie>
#include <QPainter>
#include <QTimerEvent>

namespace kx {

namespace {

// One tick per 16 ms at 8 degrees per tick makes a full turn every 45 ticks, about 720 ms.
constexpr int kSpinIntervalMs = 16;
constexpr int kSpinStepDegrees = 8;

} // namespace

MPicture::MPicture(int id, QWidget* parent) : QWidget(parent), MControl(this, id)
{
}

void MPicture::SetImage(const QString& skinFile)
{
    m_image = skinFile;
    update();
}

// Draws through DrawSkinPixmap, not the cache, so the memory is held only by m_drawing. It redraws
// when nothing is held or when the image, fallback, size or pixel ratio changed. When neither
// image exists, the lookup runs again on every paint.
const QPixmap& MPicture::Drawing()
{
    const DrawnFor wanted{m_image, m_fallback, size(), devicePixelRatioF()};
    if (m_drawing.isNull() || wanted != m_drawnFor) {
        m_drawing = Manager::DrawSkinPixmap(m_image, size(), devicePixelRatioF());
        if (m_drawing.isNull())
            m_drawing = Manager::DrawSkinPixmap(m_fallback, size(), devicePixelRatioF());
        m_drawnFor = wanted;
    }
    return m_drawing;
}

void MPicture::LetDrawingGo()
{
    m_drawing = QPixmap();
}

// Frees the drawing on hide; the next paint after showing draws it again.
void MPicture::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    LetDrawingGo();
}

void MPicture::paintEvent(QPaintEvent*)
{
    // image is a separate handle to the pixmap, so letting m_drawing go below does not spoil this
    // paint.
    const QPixmap image = Drawing();
    // Drawn while hidden (a grab of a page not on show): nothing is kept for later.
    if (!isVisible())
        LetDrawingGo();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF logical = image.deviceIndependentSize();
    // Fits the pixmap's device-independent size into the control and centres it. A 200x100 drawing
    // in a 100x100 control lands at 100x50, from y 25 to 75.
    QSizeF fitted = logical.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), fitted);
    target.moveCenter(QRectF(rect()).center());
    painter.drawPixmap(target, image, QRectF(QPointF(0, 0), QSizeF(image.size())));
}

CGifPicture::CGifPicture(int id, QWidget* parent) : QWidget(parent), MControl(this, id)
{
}

CGifPicture::~CGifPicture()
{
    delete m_movie;
}

// Only a skin file that resolves to a .gif becomes a movie. An SVG fallback or an invalid file
// leaves m_movie null, which means the spinning arc. A running animation restarts with whatever
// was loaded.
void CGifPicture::SetGif(const QString& skinFile)
{
    delete m_movie;
    m_movie = nullptr;
    const QString path = Manager::SkinFile(skinFile);
    if (!path.isEmpty() && path.endsWith(QStringLiteral(".gif"), Qt::CaseInsensitive)) {
        m_movie = new QMovie(path);
        if (!m_movie->isValid()) {
            delete m_movie;
            m_movie = nullptr;
        } else {
            // qOverload<> selects the argument-less update, so each new frame schedules a repaint.
            connect(m_movie, &QMovie::frameChanged, this, qOverload<>(&QWidget::update));
        }
    }
    if (m_running)
        Start();
}

// A movie plays by its own timing; only the arc needs the tick timer. The m_timerId check keeps
// repeated Start calls from stacking timers.
void CGifPicture::Start()
{
    m_running = true;
    if (m_movie != nullptr) {
        m_movie->start();
        return;
    }
    if (m_timerId == 0)
        m_timerId = startTimer(kSpinIntervalMs);
}

void CGifPicture::Stop()
{
    m_running = false;
    if (m_movie != nullptr)
        m_movie->stop();
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

void CGifPicture::OnMTimer()
{
    if (!m_running)
        return;
    // Wraps at a full turn: 352 + 8 gives 0.
    m_angle = (m_angle + kSpinStepDegrees) % 360;
    update();
}

void CGifPicture::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timerId) {
        OnMTimer();
        return;
    }
    QWidget::timerEvent(event);
}

void CGifPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The movie frame is stretched to the whole control, without keeping proportions.
    if (m_movie != nullptr) {
        const QPixmap frame = m_movie->currentPixmap();
        painter.drawPixmap(rect(), frame);
        return;
    }
    // For example, a 50x50 control gives a thickness of 4 (8 percent, never under 2) and a 42x42
    // ring centred in it. The pen stroke straddles the ring's edge, so the inset of one thickness
    // on each side keeps it inside.
    const int side = std::min(width(), height());
    const qreal thickness = std::max(2.0, side * 0.08);
    QRectF ring(0, 0, side - thickness * 2, side - thickness * 2);
    ring.moveCenter(QRectF(rect()).center());
    painter.setPen(QPen(theme::kBorder, thickness));
    painter.drawEllipse(ring);
    QPen arc(theme::kAccent, thickness);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Qt angles are in 1/16 degree, counter-clockwise; spin clockwise.
    painter.drawArc(ring, -m_angle * 16, 100 * 16);
}

// With drawPanel false nothing is painted, so the area only groups its children.
CRoundArea::CRoundArea(int id, QWidget* parent, bool drawPanel)
    : QWidget(parent), MControl(this, id), m_drawPanel(drawPanel), m_colour(theme::kPanel)
{
}

void CRoundArea::paintEvent(QPaintEvent*)
{
    if (!m_drawPanel)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme::kBorder, 1));
    painter.setBrush(m_colour);
    const qreal radius = Manager::Scaled(10);
    // The half-pixel inset keeps the one-pixel border fully inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace kx
