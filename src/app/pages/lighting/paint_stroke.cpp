// Painting strokes over the keyboard picture.
#include "app/pages/lighting/paint_stroke.h"

#include "gui/keyboard/keyboard_ctrl.h"

#include <QMouseEvent>

namespace kx {

// With the picture as QObject parent, the stroke is destroyed together with the picture, and the
// filter is removed in the destructor.
PaintStroke::PaintStroke(KeyboardCtrl& picture, std::function<void(int)> onKey, std::function<void()> onEnd)
    : QObject(&picture), m_picture(picture), m_onKey(std::move(onKey)), m_onEnd(std::move(onEnd))
{
    m_picture.installEventFilter(this);
}

PaintStroke::~PaintStroke()
{
    m_picture.removeEventFilter(this);
}

void PaintStroke::Touch(int index)
{
    // An index below zero (the pointer is over no key) is skipped, and a failed insert means the
    // key was already painted in this stroke, so a drag back and forth reports each key only once.
    if (index < 0 || !m_touched.insert(index).second)
        return;
    const std::vector<KeyView> keys = m_picture.Model().Keys();
    if (index < static_cast<int>(keys.size()))
        m_onKey(keys[static_cast<std::size_t>(index)].item.keyCode);
}

bool PaintStroke::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_picture)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A press is only taken while armed and with the left button; every other press reaches
        // the picture unchanged.
        if (!m_armed || mouse->button() != Qt::LeftButton)
            return false;
        const int index = m_picture.KeyIndexAtPoint(mouse->position());
        if (index < 0)
            return false; // empty space: the rubber band
        m_inStroke = true;
        m_touched.clear();
        Touch(index);
        // Returning true consumes the press, so the picture does not act on a press that started a
        // stroke.
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_inStroke)
            return false;
        // Every move during a stroke is consumed; Touch skips the points that are over no key.
        Touch(m_picture.KeyIndexAtPoint(static_cast<QMouseEvent*>(event)->position()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // Only the left button's release ends the stroke; the clear lets the next stroke paint the
        // same keys again.
        if (!m_inStroke || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        m_inStroke = false;
        m_touched.clear();
        m_onEnd();
        return true;
    }
    default:
        return false;
    }
}

} // namespace kx
