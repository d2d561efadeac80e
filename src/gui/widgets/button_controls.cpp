// Push buttons painted by the theme or from skin images.
#include "gui/widgets/button_controls.h"

#include "gui/widgets/manager.h"
#include "gui/widgets/theme.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace kx {

// A click notifies activated with 1 when the button is checked and 0 otherwise; NoFocus keeps a
// click from taking keyboard focus.
MButton::MButton(int id, QWidget* parent, Look look)
    : QAbstractButton(parent), MControlFont(this, id), m_look(look)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    m_hAlign = Qt::AlignHCenter;
    connect(this, &QAbstractButton::clicked, this, [this] { Notify(kNotifyActivated, isChecked() ? 1 : 0); });
}

// The title is kept both in the control-font base and in the button's own text, which sizeHint and
// paintEvent read; updateGeometry lets the layout pick up the new width.
void MButton::SetTitle(const QString& title)
{
    MControlFont::SetTitle(title);
    setText(title);
    updateGeometry();
}

void MButton::SetImage(const QString& skinFile, int stateCount)
{
    m_image = skinFile;
    // Clamped to at least 1 because paintEvent divides the sheet width by it; a 120-pixel sheet
    // with 4 states gives 30-pixel frames.
    m_stateCount = std::max(1, stateCount);
    update();
}

void MButton::SetIcon(const QString& skinFile)
{
    m_icon = skinFile;
    // An icon widens sizeHint, so the layout has to be told as well as the widget repainted.
    updateGeometry();
    update();
}

void MButton::SetLook(Look look)
{
    m_look = look;
    update();
}

void MButton::SetSelected(bool selected)
{
    m_selected = selected;
    update();
}

QSize MButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Text width plus 24 scaled pixels of padding, 24 more with an icon; the height is the font
    // height plus 12, but never under 32 scaled pixels.
    int width = metrics.horizontalAdvance(text()) + Manager::Scaled(24);
    if (!m_icon.isEmpty())
        width += Manager::Scaled(24);
    return {width, std::max(metrics.height() + Manager::Scaled(12), Manager::Scaled(32))};
}

void MButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void MButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel antialiased border inside the widget.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A selected button is painted exactly like one held down.
    const bool pressed = isDown() || m_selected;
    const bool enabled = isEnabled();

    // A skin image wins when it exists; with several states side by side pick the one we are in.
    const QString imagePath = Manager::SkinFile(m_image);
    // Only raster sheets are drawn here; an SVG path falls through to the theme painting, and for
    // the Icon look to the scaled drawing further down.
    if (!imagePath.isEmpty() && !imagePath.endsWith(QStringLiteral(".svg"))) {
        const QPixmap sheet(imagePath);
        if (!sheet.isNull()) {
            const int stateWidth = sheet.width() / m_stateCount;
            // Frames run normal, hover, pressed, disabled, and each is used only when the sheet
            // has that many; with 2 frames a pressed, hovered button shows frame 1, and when not
            // hovered frame 0.
            int state = 0;
            if (!enabled && m_stateCount >= 4)
                state = 3;
            else if (pressed && m_stateCount >= 3)
                state = 2;
            else if (m_hovered && m_stateCount >= 2)
                state = 1;
            painter.drawPixmap(rect(), sheet, QRect(state * stateWidth, 0, stateWidth, sheet.height()));
        }
    } else if (m_look != Look::Icon) {
        // Filled uses the accent, Outline a raised fill with an accent border on hover or press,
        // Flat only a hover tint.
        const qreal radius = Manager::Scaled(6);
        QColor fill = theme::kRaised;
        QColor border = theme::kBorder;
        if (m_look == Look::Filled) {
            fill = pressed ? theme::kAccent.darker(115)
                           : (m_hovered ? theme::kAccent.lighter(112) : theme::kAccent);
            border = fill;
        } else if (m_look == Look::Outline) {
            fill = pressed ? theme::kHover : (m_hovered ? theme::kRaised.lighter(115) : theme::kRaised);
            border = m_hovered || pressed ? theme::kAccent : theme::kBorder;
        } else {
            fill = pressed || m_hovered ? theme::kHover : Qt::transparent;
            border = Qt::transparent;
        }
        // Disabled buttons of every theme look drop back to the plain raised fill and border.
        if (!enabled) {
            fill = theme::kRaised;
            border = theme::kBorder;
        }
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(area, radius, radius);
    } else if (m_hovered || pressed) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(pressed ? theme::kHover.lighter(120) : theme::kHover);
        painter.drawRoundedRect(area, Manager::Scaled(6), Manager::Scaled(6));
    }

    // Icon-only buttons: the skin's drawing, or a glyph of our own.
    if (m_look == Look::Icon && (imagePath.isEmpty() || imagePath.endsWith(QStringLiteral(".svg")))) {
        // The drawing takes three fifths of the shorter side, centred; a 40 by 40 button gets a
        // 24-pixel icon, and no text is drawn.
        const int side = std::min(width(), height()) * 3 / 5;
        const QRect iconRect(QPoint(0, 0), QSize(side, side));
        QRect placed = iconRect;
        placed.moveCenter(rect().center());
        const QPixmap icon = Manager::SkinPixmap(m_image, QSize(side, side), devicePixelRatioF());
        if (!icon.isNull())
            painter.drawPixmap(placed, icon);
        else
            DrawFallbackGlyph(painter, QRectF(placed));
        return;
    }

    QColor textColour = TextColor();
    // Filled buttons use the accent text colour unless a text colour was set explicitly.
    if (m_look == Look::Filled && enabled && !m_hasTextColor)
        textColour = theme::kAccentText;
    QRect textRect = rect().adjusted(Manager::Scaled(8), 0, -Manager::Scaled(8), 0);
    if (!m_icon.isEmpty()) {
        const int side = Manager::Scaled(18);
        const QPixmap icon = Manager::SkinPixmap(m_icon, QSize(side, side), devicePixelRatioF());
        const int textWidth = fontMetrics().horizontalAdvance(text());
        const int total = side + Manager::Scaled(8) + textWidth;
        // Icon, 8-pixel gap and text are centred as a group unless left-aligned, never starting
        // before the 8-pixel margin; the text is then cut to one line with an ellipsis.
        int left = (m_hAlign & Qt::AlignLeft) ? textRect.left() : rect().center().x() - total / 2;
        left = std::max(left, textRect.left());
        const QRect iconRect(left, (height() - side) / 2, side, side);
        if (!icon.isNull())
            painter.drawPixmap(iconRect, icon);
        textRect.setLeft(iconRect.right() + Manager::Scaled(8));
        painter.setPen(textColour);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
        return;
    }
    painter.setPen(textColour);
    // Without an icon the text wraps and follows the control's own alignment.
    painter.drawText(textRect, Alignment() | Qt::TextWordWrap, text());
}

void MButton::DrawFallbackGlyph(QPainter& painter, const QRectF& area) const
{
    // A clean mark derived from the image's name, so a missing file never shows a broken picture.
    const QString name = QFileInfo(m_image).completeBaseName();
    // The stroke scales with the UI but is never thinner than 1.5 pixels.
    QPen pen(isEnabled() ? theme::kText : theme::kTextDisabled, std::max(1.5, Manager::GetUiScale() * 1.6));
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The mark is inset by a fifth of the area on every side.
    const QRectF box =
        area.adjusted(area.width() * 0.2, area.height() * 0.2, -area.width() * 0.2, -area.height() * 0.2);
    if (name.contains(QStringLiteral("close"))) {
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
    } else if (name.contains(QStringLiteral("min"))) {
        painter.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
    } else if (name.contains(QStringLiteral("max"))) {
        painter.drawRect(box);
    } else {
        painter.drawEllipse(box);
    }
}

} // namespace kx
