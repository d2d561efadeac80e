// Page tabs and page containers.
#include "gui/widgets/tab_controls.h"

#include "gui/widgets/manager.h"
#include "gui/widgets/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace kx {

MTabLayout::MTabLayout(int id, QWidget* parent) : QWidget(parent), MControl(this, id)
{
}

MTabCtrl::MTabCtrl(int id, QWidget* parent) : QWidget(parent), MControlFont(this, id)
{
    // Tracking delivers moves without a pressed button, which the hover highlight needs.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

// The new page starts hidden, and ShowCurrentPage then shows only the current one. The first tab
// inserted becomes current. Item ids are not checked for duplicates, so FindItem gives the first
// match.
int MTabCtrl::InsertItem(int itemId, const QString& text, const QString& iconFile, MTabLayout* page)
{
    m_items.push_back(Item{itemId, text, iconFile, page});
    if (page != nullptr)
        page->setVisible(false);
    if (m_current < 0)
        m_current = 0;
    ShowCurrentPage();
    update();
    return GetItemCount() - 1;
}

bool MTabCtrl::SetItemText(int index, const QString& text)
{
    if (index < 0 || index >= GetItemCount())
        return false;
    m_items[index].text = text;
    update();
    return true;
}

QString MTabCtrl::GetItemText(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[index].text : QString();
}

int MTabCtrl::GetItemId(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[index].itemId : -1;
}

int MTabCtrl::FindItem(int itemId) const
{
    for (int i = 0; i < GetItemCount(); ++i) {
        if (m_items[i].itemId == itemId)
            return i;
    }
    return -1;
}

MTabLayout* MTabCtrl::GetItemLayout(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[index].page : nullptr;
}

// An index out of range is ignored. No notification is sent, unlike a click.
void MTabCtrl::SetCurSel(int index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    m_current = index;
    ShowCurrentPage();
    update();
}

// Tabs share the width equally. Integer division spreads the rounding: 100 pixels over three tabs
// gives widths 33, 33 and 34.
QRect MTabCtrl::TabRect(int index) const
{
    const int count = GetItemCount();
    if (index < 0 || index >= count)
        return {};
    const int left = width() * index / count;
    const int right = width() * (index + 1) / count;
    return {left, 0, right - left, height()};
}

void MTabCtrl::ShowCurrentPage()
{
    // isHidden reflects only this strip being hidden explicitly. A strip that is not yet on
    // screen, because an ancestor is not shown, still marks its current page visible.
    const bool shown = !isHidden();
    for (int i = 0; i < GetItemCount(); ++i) {
        if (m_items[i].page != nullptr)
            m_items[i].page->setVisible(shown && i == m_current);
    }
}

void MTabCtrl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ShowCurrentPage();
}

void MTabCtrl::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hide caused by an ancestor leaves the pages as they are; only hiding the strip itself
    // hides every page.
    if (isHidden()) {
        for (const Item& item : m_items) {
            if (item.page != nullptr)
                item.page->setVisible(false);
        }
    }
}

void MTabCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme::kBorder, 1));
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    const int iconSide = Manager::Scaled(22);
    const int gap = Manager::Scaled(8);
    for (int i = 0; i < GetItemCount(); ++i) {
        const Item& item = m_items[i];
        const QRect area = TabRect(i);
        const bool selected = i == m_current;
        if (i == m_hovered && !selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme::kHover);
            painter.drawRoundedRect(QRectF(area).adjusted(2, 4, -2, -4), Manager::Scaled(6),
                                    Manager::Scaled(6));
        }
        // Fit the text: shrink the font a little before eliding, so long translations stay whole.
        QFont textFont = font();
        textFont.setBold(selected);
        // Room for the text after the icon, the gap and some padding. At scale 1, a tab 200 wide
        // leaves 154.
        const int available = area.width() - iconSide - gap - Manager::Scaled(16);
        // Only a font sized in pixels shrinks, one pixel at a time, down to Scaled(11). A
        // point-sized font reports -1 and goes straight to eliding.
        while (textFont.pixelSize() > Manager::Scaled(11) &&
               QFontMetrics(textFont).horizontalAdvance(item.text) > available)
            textFont.setPixelSize(textFont.pixelSize() - 1);
        const QFontMetrics metrics(textFont);
        const QString shown = metrics.elidedText(item.text, Qt::ElideRight, available);
        const int contentWidth = iconSide + gap + metrics.horizontalAdvance(shown);
        // The icon and text are centred together as one block in the tab.
        const int left = area.center().x() - contentWidth / 2;
        const QRect iconRect(left, area.center().y() - iconSide / 2, iconSide, iconSide);
        QPixmap icon = Manager::SkinPixmap(item.icon, QSize(iconSide, iconSide), devicePixelRatioF());
        if (!icon.isNull()) {
            if (selected) {
                QPainter tint(&icon);
                // SourceIn keeps the icon's shape and replaces its colours with the accent.
                tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
                tint.fillRect(icon.rect(), theme::kAccent);
            }
            painter.drawPixmap(iconRect, icon);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(selected ? theme::kAccent : theme::kTextDim);
            // With no icon, a dot 40 percent of the icon side stands in, e.g. 8.8 for 22.
            painter.drawEllipse(
                QRectF(iconRect).adjusted(iconSide * 0.3, iconSide * 0.3, -iconSide * 0.3, -iconSide * 0.3));
        }
        painter.setFont(textFont);
        painter.setPen(selected ? theme::kText : theme::kTextDim);
        painter.drawText(
            QRect(iconRect.right() + gap, area.top(), area.right() - iconRect.right() - gap, area.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        if (selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme::kAccent);
            const int bar = Manager::Scaled(3);
            // The selection bar spans the middle 70 percent of the tab along the bottom edge.
            painter.drawRoundedRect(
                QRectF(area.left() + area.width() * 0.15, height() - bar, area.width() * 0.7, bar), bar / 2.0,
                bar / 2.0);
        }
    }
}

void MTabCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Clicking the tab that is already current still notifies.
    for (int i = 0; i < GetItemCount(); ++i) {
        if (TabRect(i).contains(event->position().toPoint())) {
            SetCurSel(i);
            Notify(kNotifyActivated, i, m_items[i].text);
            return;
        }
    }
}

void MTabCtrl::mouseMoveEvent(QMouseEvent* event)
{
    int hovered = -1;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (TabRect(i).contains(event->position().toPoint()))
            hovered = i;
    }
    // Repaints only when the hovered tab changes, not on every move.
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
}

void MTabCtrl::leaveEvent(QEvent* event)
{
    // Leaving the strip clears the highlight, which no move event would do.
    m_hovered = -1;
    update();
    QWidget::leaveEvent(event);
}

} // namespace kx
