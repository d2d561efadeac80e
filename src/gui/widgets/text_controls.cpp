// Labels and one-line entries.
#include "gui/widgets/text_controls.h"

#include "gui/widgets/manager.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

namespace kx {

MText::MText(int id, QWidget* parent) : QWidget(parent), MControlFont(this, id)
{
    // Mouse events are kept on so that a release reaches mouseReleaseEvent and a click can notify.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void MText::SetWordWrap(bool wrap)
{
    m_wrap = wrap;
    update();
}

QSize MText::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The width is the title's one-line advance plus 2 pixels. The height is one line even when
    // word wrap is on.
    return {metrics.horizontalAdvance(m_title) + 2, metrics.height()};
}

void MText::paintEvent(QPaintEvent*)
{
    if (m_title.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(TextColor());
    QFont drawFont = font();
    if (m_wrap) {
        // Shrink a wrapped text that would still overflow the height.
        for (int step = 0; step < 8 && m_shrink; ++step) {
            const QRect needed =
                QFontMetrics(drawFont).boundingRect(rect(), Qt::TextWordWrap | Alignment(), m_title);
            if (needed.height() <= height())
                break;
            // Each step keeps 92 % of the size, with a floor of 8 px, for at most 8 steps. A 20 px
            // font goes 18, 16, 14, 12, 11, 10, 9, 8. Text that is still too tall after that is
            // drawn anyway.
            drawFont.setPixelSize(std::max(8, drawFont.pixelSize() * 92 / 100));
        }
        painter.setFont(drawFont);
        painter.drawText(rect(), Alignment() | Qt::TextWordWrap, m_title);
        return;
    }
    // pixelSize() is -1 for a font set in points, so only pixel-sized fonts shrink. The size drops
    // 1 px at a time down to 60 %, never below 8 px: a 20 px font stops at 12 px.
    if (m_shrink && drawFont.pixelSize() > 0) {
        const int smallest = std::max(8, drawFont.pixelSize() * 60 / 100);
        while (drawFont.pixelSize() > smallest && QFontMetrics(drawFont).horizontalAdvance(m_title) > width())
            drawFont.setPixelSize(drawFont.pixelSize() - 1);
    }
    painter.setFont(drawFont);
    const QFontMetrics metrics(drawFont);
    // Whatever is still too wide after shrinking is elided at the right.
    painter.drawText(rect(), Alignment() | Qt::TextSingleLine,
                     metrics.elidedText(m_title, Qt::ElideRight, width()));
}

void MText::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left release inside the label counts, so pressing and then dragging off the label
    // sends nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Notify(kNotifyActivated, 0, m_title);
    QWidget::mouseReleaseEvent(event);
}

MEdit::MEdit(int id, QWidget* parent) : QLineEdit(parent), MControlFont(this, id)
{
    connect(this, &QLineEdit::textEdited, this,
            [this](const QString& text) { Notify(kNotifyChanged, 0, text); });
    // textEdited fires only for user edits, so setText from code never reports a change.
    // editingFinished covers Enter and leaving the entry.
    connect(this, &QLineEdit::editingFinished, this, [this] { Notify(kNotifyActivated, 0, text()); });
}

void MEdit::SetTitle(const QString& title)
{
    MControlFont::SetTitle(title);
    // Signals are blocked while the text is replaced, so a title set in code does not reach
    // textChanged listeners.
    const QSignalBlocker block(this);
    setText(title);
}

} // namespace kx
