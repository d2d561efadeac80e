// The value list: a grid of tiles, picked by click or dragged onto a key.
#include "gui/keyboard/key_value_list.h"

#include "gui/keyboard/key_drag.h"
#include "gui/keyboard/keycap_painter.h"
#include "gui/widgets/manager.h"
#include "gui/widgets/theme.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace kx {

namespace {

// Tile sizes in design units: the width that decides the column count and the tallest tile.
constexpr int kTileWidth = 132;
constexpr int kTileHeight = 64;
// The space between tiles, both across and down, scaled like the tile sizes.
constexpr int kTileGap = 10;

} // namespace

KeyValueList2::KeyValueList2(int id, QWidget* parent) : QWidget(parent), MControlFont(this, id)
{
    setMouseTracking(true);
}

int KeyValueList2::AddItem(int value, const QString& label, const QString& image)
{
    // The new item is the last, so its index is the count minus one; the current selection is left
    // as it is.
    m_items.push_back(KeyValueEntry{value, label, image});
    update();
    return GetCount() - 1;
}

void KeyValueList2::ResetContent()
{
    m_items.clear();
    // Selection, hover and press indices are reset because they would point at items now gone.
    m_current = -1;
    m_hovered = -1;
    m_pressed = -1;
    update();
}

std::optional<KeyValueEntry> KeyValueList2::GetItem(int index) const
{
    if (index < 0 || index >= GetCount())
        return std::nullopt;
    // An index out of range yields nothing; GetItemValue and GetItemText turn that into -1 and an
    // empty text.
    return m_items[static_cast<std::size_t>(index)];
}

int KeyValueList2::GetItemValue(int index) const
{
    const auto item = GetItem(index);
    return item ? item->value : -1;
}

QString KeyValueList2::GetItemText(int index) const
{
    const auto item = GetItem(index);
    return item ? item->label : QString();
}

void KeyValueList2::SetCurSel(int index)
{
    // Any index outside the items clears the selection; no notification is sent.
    m_current = index >= 0 && index < GetCount() ? index : -1;
    update();
}

void KeyValueList2::SetColumnCount(int columns)
{
    // Negative counts become 0, which hands the column count back to the width.
    m_columns = std::max(0, columns);
    update();
}

int KeyValueList2::Columns() const
{
    if (m_columns > 0)
        return m_columns;
    // How many tiles of the scaled width fit with gaps between them, at least one: if Scaled
    // returns its argument, a 600-wide list gives (600 + 10) / 142 = 4 columns.
    return std::max(1, (width() + Manager::Scaled(kTileGap)) / Manager::Scaled(kTileWidth + kTileGap));
}

QRectF KeyValueList2::ItemRect(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    const int columns = Columns();
    // Rows are rounded up: 10 items in 4 columns make 3 rows, and in a 100-high list with gap 10
    // each gets (100 - 20) / 3 = 26.7 instead of 64.
    const int rows = (GetCount() + columns - 1) / columns;
    const double gap = Manager::Scaled(kTileGap);
    // Tiles stretch to fill the width exactly, so the column count only decides how many tiles
    // share it.
    const double tileWidth = (width() - gap * (columns - 1)) / columns;
    // Rows share the height when they would not fit at full size.
    const double tileHeight =
        std::min<double>(Manager::Scaled(kTileHeight), (height() - gap * (rows - 1)) / std::max(1, rows));
    const int row = index / columns;
    const int column = index % columns;
    // A tile height that came out negative (more gap than height) is clamped to 0, and paintEvent
    // then skips the tile.
    return QRectF(column * (tileWidth + gap), row * (tileHeight + gap), tileWidth, std::max(0.0, tileHeight));
}

int KeyValueList2::ItemAt(const QPointF& point) const
{
    // Checked tile by tile; the first tile containing the point wins, and -1 means the point lies
    // in a gap or past the last tile.
    for (int i = 0; i < GetCount(); ++i) {
        if (ItemRect(i).contains(point))
            return i;
    }
    return -1;
}

void KeyValueList2::StartDrag(int index)
{
    const auto item = GetItem(index);
    if (!item)
        return;
    KeyDragPayload payload;
    payload.source = KeyDragSource::ValueList;
    payload.value = item->value;
    payload.label = item->label;
    // Parented to the list; exec runs the drag until it is dropped or cancelled and offers only a
    // copy, so the list keeps the item.
    auto* drag = new QDrag(this);
    drag->setMimeData(EncodeKeyDrag(payload));
    drag->exec(Qt::CopyAction);
}

void KeyValueList2::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < GetCount(); ++i) {
        const KeyValueEntry& item = m_items[static_cast<std::size_t>(i)];
        const QRectF tile = ItemRect(i);
        // Tiles squeezed to a pixel or less are not drawn.
        if (tile.height() <= 1)
            continue;
        const bool selected = i == m_current;
        const double radius = std::min(tile.height(), tile.width()) * 0.16;
        painter.setPen(QPen(selected ? theme::kAccent : theme::kBorder, selected ? 2 : 1));
        // Hovered and pressed tiles share the hover fill; the selected tile gets a 2-pixel accent
        // border.
        painter.setBrush(i == m_hovered || i == m_pressed ? theme::kHover : theme::kRaised);
        painter.drawRoundedRect(tile.adjusted(1, 1, -1, -1), radius, radius);
        QRectF textBox = tile.adjusted(tile.height() * 0.12, tile.height() * 0.08, -tile.height() * 0.12,
                                       -tile.height() * 0.08);
        // A skin picture takes a square half the text box's height, centred at its top; the label
        // is fitted to what is left below it.
        const QPixmap picture =
            item.image.isEmpty()
                ? QPixmap()
                : Manager::SkinPixmap(item.image,
                                      QSize(int(textBox.height() * 0.5), int(textBox.height() * 0.5)),
                                      devicePixelRatioF());
        if (!picture.isNull()) {
            const double side = textBox.height() * 0.5;
            painter.drawPixmap(QRectF(textBox.center().x() - side / 2, textBox.top(), side, side), picture,
                               QRectF(picture.rect()));
            textBox.setTop(textBox.top() + side);
        }
        const FittedLegend legend = FitLegend(item.label, textBox.size(), textBox.height() * 0.32, 6);
        PaintLegend(painter, textBox, legend, selected ? theme::kAccent : theme::kText);
    }
}

void KeyValueList2::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = ItemAt(event->position());
    m_pressPoint = event->position();
    update();
}

void KeyValueList2::mouseMoveEvent(QMouseEvent* event)
{
    // Once the pointer has moved the system drag distance with the button held, the press turns
    // into a drag; clearing m_pressed first keeps the later release from picking the item.
    if (m_pressed >= 0 && (event->buttons() & Qt::LeftButton) &&
        (event->position() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        const int index = m_pressed;
        m_pressed = -1;
        update();
        StartDrag(index);
        return;
    }
    const int hovered = ItemAt(event->position());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
}

void KeyValueList2::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int pressed = m_pressed;
    m_pressed = -1;
    update();
    // A release counts as a pick only over the tile that was pressed, so sliding off before
    // letting go cancels it.
    if (pressed < 0 || ItemAt(event->position()) != pressed)
        return;
    SetCurSel(pressed);
    // A copy: the page may refill the list while it handles the pick.
    const KeyValueEntry item = m_items[static_cast<std::size_t>(pressed)];
    Notify(kNotifyActivated, item.value, item.label);
}

void KeyValueList2::leaveEvent(QEvent* event)
{
    // Leaving clears the hover highlight, since no further move reaches the widget.
    m_hovered = -1;
    update();
    QWidget::leaveEvent(event);
}

} // namespace kx
