// The category tabs' look: texts on a line, the current one bold with an accent bar under it.
#include "gui/keyboard/key_type_tab.h"

#include "gui/keyboard/keycap_painter.h"
#include "gui/widgets/theme.h"

#include <QPainter>

namespace kx {

KeyTypeTab::KeyTypeTab(int id, QWidget* parent) : SegmentStrip(id, parent)
{
}

void KeyTypeTab::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(theme::kBorder, 1));
    // Half a pixel up so the 1-pixel baseline fills the bottom pixel row exactly.
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    // The accent bar's thickness: 7% of the height but at least 2, e.g. 2.8 for a 40-high strip.
    const double bar = std::max(2.0, height() * 0.07);
    for (int i = 0; i < GetCount(); ++i) {
        const QRectF area = ItemRect(i);
        const bool current = i == GetCurSel();
        // The current tab shows its bar instead, so the hover fill goes only on other tabs and
        // stops above the bar's band.
        if (i == Hovered() && !current) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme::kHover);
            painter.drawRoundedRect(area.adjusted(2, 3, -2, -bar - 2), 6, 6);
        }
        // Text is inset by 20% of the height on each side and kept clear of the bar; bold is
        // applied to the fitted font for the current tab.
        const QRectF textBox = area.adjusted(area.height() * 0.2, 0, -area.height() * 0.2, -bar);
        FittedLegend legend = FitLegend(Items()[i].text, textBox.size(), area.height() * 0.4, 6);
        legend.font.setBold(current);
        PaintLegend(painter, textBox, legend, current ? theme::kText : theme::kTextDim);
        if (current) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme::kAccent);
            // The bar spans the middle 60% of the tab, its ends rounded by half its thickness.
            painter.drawRoundedRect(
                QRectF(area.left() + area.width() * 0.2, height() - bar, area.width() * 0.6, bar), bar / 2,
                bar / 2);
        }
    }
}

} // namespace kx
