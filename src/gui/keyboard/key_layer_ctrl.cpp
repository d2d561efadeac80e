// The layer selector's look: a rounded track with the current layer raised in the accent colour.
#include "gui/keyboard/key_layer_ctrl.h"

#include "gui/keyboard/keycap_painter.h"
#include "gui/widgets/manager.h"
#include "gui/widgets/theme.h"

#include <QPainter>

namespace kx {

namespace {

// Without its skin picture a layer shows its number in a small keycap-like square.
void PaintLayerMark(QPainter& painter, const QRectF& box, int layer, bool current)
{
    // Corner radius and pen width follow the square's height, the pen never thinner than one
    // pixel; the current layer uses the accent text colour so it reads on the accent fill.
    const double radius = box.height() * 0.22;
    painter.setPen(QPen(current ? theme::kAccentText : theme::kTextDim, std::max(1.0, box.height() * 0.07)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, radius, radius);
    const FittedLegend legend = FitLegend(QString::number(layer), box.size(), box.height() * 0.62, 5);
    PaintLegend(painter, box, legend, current ? theme::kAccentText : theme::kTextDim);
}

} // namespace

KeyLayerCtrl::KeyLayerCtrl(int id, QWidget* parent) : SegmentStrip(id, parent)
{
}

void KeyLayerCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Inset by half a pixel so the 1-pixel border lies on pixel centres and is not clipped at the
    // widget's edges.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The radius is half the height (a full pill) or the scaled 10 units, whichever is smaller;
    // segment highlights reuse it at 80%.
    const double radius = std::min(track.height() / 2, static_cast<double>(Manager::Scaled(10)));
    painter.setPen(QPen(theme::kBorder, 1));
    painter.setBrush(theme::kPanel);
    painter.drawRoundedRect(track, radius, radius);

    for (int i = 0; i < GetCount(); ++i) {
        const QRectF segment = ItemRect(i).adjusted(3, 3, -3, -3);
        const bool current = i == GetCurSel();
        // The current segment gets the accent fill even when hovered; a hovered segment that is
        // not current gets the hover fill.
        if (current || i == Hovered()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(current ? theme::kAccent : theme::kHover);
            painter.drawRoundedRect(segment, radius * 0.8, radius * 0.8);
        }
        // The mark is 56% of the segment height unless a quarter of the width is smaller: a 100x40
        // segment gives side 22.4 and gap 8.96, leaving the text 100 - 22.4 - 8.96 - 16 = 52.64
        // wide.
        const double side = std::min(segment.height() * 0.56, segment.width() * 0.25);
        const double gap = side * 0.4;
        const QRectF textArea(0, 0, segment.width() - side - gap - segment.height() * 0.4, segment.height());
        const FittedLegend legend = FitLegend(Items()[i].text, textArea.size(), segment.height() * 0.36, 6);
        double textWidth = 0;
        for (const QString& line : legend.lines)
            textWidth = std::max(textWidth, QFontMetricsF(legend.font).horizontalAdvance(line));
        // Mark, gap and widest text line are centred as one group: in that segment, with text 40
        // wide, the group is 71.36 wide and starts 35.68 left of the centre.
        const double left = segment.center().x() - (side + gap + textWidth) / 2;
        const QRectF mark(left, segment.center().y() - side / 2, side, side);
        const QPixmap picture =
            Manager::SkinPixmap(Items()[i].image, mark.size().toSize(), devicePixelRatioF());
        // Without a skin picture for the item, the segment index i is drawn as a numbered square
        // instead.
        if (!picture.isNull())
            painter.drawPixmap(mark, picture, QRectF(picture.rect()));
        else
            PaintLayerMark(painter, mark, i, current);
        const QRectF textBox(mark.right() + gap, segment.top(), textWidth, segment.height());
        PaintLegend(painter, textBox, legend, current ? theme::kAccentText : theme::kText);
    }
}

} // namespace kx
