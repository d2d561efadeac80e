// Check boxes, option buttons and switches.
#include "gui/widgets/check_controls.h"

#include "gui/widgets/manager.h"
#include "gui/widgets/theme.h"

#include <QPainter>
#include <algorithm>
#include <QSignalBlocker>

namespace kx {

namespace {

int IndicatorWidth(CCheckButton::Look look)
{
    // Switches get a 38-pixel track, checks and options an 18-pixel square; the text starts 10
    // scaled pixels after it.
    return Manager::Scaled(look == CCheckButton::Look::Switch ? 38 : 18);
}

} // namespace

CCheckButton::CCheckButton(int id, QWidget* parent, Look look)
    : QAbstractButton(parent), MControlFont(this, id), m_look(look)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // clicked carries the new state, so a user toggle notifies 1 for on and 0 for off.
    connect(this, &QAbstractButton::clicked, this,
            [this](bool checked) { Notify(kNotifyActivated, checked ? 1 : 0); });
}

void CCheckButton::SetTitle(const QString& title)
{
    MControlFont::SetTitle(title);
    setText(title);
    updateGeometry();
}

void CCheckButton::SetCheck(bool checked)
{
    // Blocking signals is what keeps a program-set check from notifying.
    const QSignalBlocker block(this);
    setChecked(checked);
    if (checked && m_look == Look::Radio) {
        // Keep the group consistent when the program picks an option.
        for (CCheckButton* sibling :
             parentWidget()->findChildren<CCheckButton*>(Qt::FindDirectChildrenOnly)) {
            // Only direct children of the same parent with the same group are cleared; every
            // option left at the default group 0 excludes the others at 0.
            if (sibling != this && sibling->m_look == Look::Radio && sibling->m_group == m_group) {
                const QSignalBlocker blockSibling(sibling);
                sibling->setChecked(false);
            }
        }
    }
    update();
}

void CCheckButton::SetGroup(int group)
{
    m_group = group;
}

// Options ignore a click on the checked one and otherwise go through SetCheck to clear the group;
// clicked still fires afterwards, since the blocker inside SetCheck has ended, so a user pick
// notifies.
void CCheckButton::nextCheckState()
{
    if (m_look != Look::Radio) {
        QAbstractButton::nextCheckState();
        return;
    }
    if (isChecked())
        return; // an option button is cleared only by choosing another one
    SetCheck(true);
}

QSize CCheckButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Indicator, 10-pixel gap and text side by side; the height is at least 22 scaled pixels.
    return {IndicatorWidth(m_look) + Manager::Scaled(10) + metrics.horizontalAdvance(text()),
            std::max(metrics.height(), Manager::Scaled(22))};
}

void CCheckButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    const bool enabled = isEnabled();
    const QColor accent = enabled ? theme::kAccent : theme::kTextDisabled;
    const int indicator = IndicatorWidth(m_look);
    const int side = Manager::Scaled(18);
    // The indicator is 18 scaled pixels tall, centred vertically, and inset half a pixel so its
    // 1.2-pixel outline stays crisp.
    const qreal top = (height() - side) / 2.0;
    const QRectF box(0.5, top + 0.5, indicator - 1.0, side - 1.0);

    switch (m_look) {
    case Look::Check:
        painter.setPen(QPen(on ? accent : theme::kBorder, 1.2));
        painter.setBrush(on ? accent : theme::kPanel);
        painter.drawRoundedRect(box, Manager::Scaled(4), Manager::Scaled(4));
        if (on) {
            QPen tick(theme::kAccentText, std::max(1.5, 2.0 * Manager::GetUiScale()));
            tick.setCapStyle(Qt::RoundCap);
            tick.setJoinStyle(Qt::RoundJoin);
            painter.setPen(tick);
            // Tick corners as fractions of the box, so the mark scales with it.
            const QPolygonF mark{QPointF(box.left() + box.width() * 0.24, box.top() + box.height() * 0.52),
                                 QPointF(box.left() + box.width() * 0.43, box.top() + box.height() * 0.72),
                                 QPointF(box.left() + box.width() * 0.78, box.top() + box.height() * 0.3)};
            painter.drawPolyline(mark);
        }
        break;
    case Look::Radio:
        painter.setPen(QPen(on ? accent : theme::kBorder, 1.2));
        painter.setBrush(theme::kPanel);
        painter.drawEllipse(box);
        if (on) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(accent);
            // The inner dot's radius is 27% of the box size.
            painter.drawEllipse(box.center(), box.width() * 0.27, box.height() * 0.27);
        }
        break;
    case Look::Switch: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(on ? accent : theme::kBorder);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        // The knob is 4 scaled pixels smaller than the track height and sits 2 pixels from the
        // right end when on, from the left end when off.
        const qreal knob = box.height() - Manager::Scaled(4);
        const qreal x = on ? box.right() - knob - Manager::Scaled(2) : box.left() + Manager::Scaled(2);
        painter.setBrush(on ? theme::kAccentText : theme::kTextDim);
        painter.drawEllipse(QRectF(x, box.top() + Manager::Scaled(2), knob, knob));
        break;
    }
    }

    QRect textRect = rect().adjusted(indicator + Manager::Scaled(10), 0, 0, 0);
    // An image of at most 24 pixels goes before the text, at 40% opacity when disabled; the text
    // moves right only when the image actually loaded.
    if (!m_image.isEmpty()) {
        const int imageSide = std::min(height(), Manager::Scaled(24));
        const QPixmap image = Manager::SkinPixmap(m_image, QSize(imageSide, imageSide), devicePixelRatioF());
        if (!image.isNull()) {
            painter.setOpacity(enabled ? 1.0 : 0.4);
            painter.drawPixmap(QPoint(textRect.left(), (height() - imageSide) / 2), image);
            painter.setOpacity(1.0);
            textRect.setLeft(textRect.left() + imageSide + Manager::Scaled(6));
        }
    }
    painter.setPen(TextColor());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
}

void CCheckButton::SetImage(const QString& skinName)
{
    m_image = skinName;
    update();
}

} // namespace kx
