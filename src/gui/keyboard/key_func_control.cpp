// The key chooser: drawing its board and toggles, picking and dragging keys.
#include "gui/keyboard/key_func_control.h"

#include "gui/keyboard/key_drag.h"
#include "gui/keyboard/keycap_painter.h"
#include "gui/widgets/theme.h"
#include "keyboard/picture_geometry.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QPainter>
#include <array>
#include <cmath>

namespace kx {

namespace {

// Stands for the disable button in KeyAt, m_hoverKey and m_pressedKey; 0 in those places means no
// key at all.
constexpr int kDisableEntry = -1;

struct ModifierToggle
{
    int bit;
    const char* text;
};

// The toggles are laid out left to right in this order; ModifierRect uses each entry's index as
// its slot.
constexpr std::array<ModifierToggle, 4> kToggles{
    {{kChooserCtrl, "Ctrl"}, {kChooserShift, "Shift"}, {kChooserAlt, "Alt"}, {kChooserWin, "Win"}}};

// The toolbar takes this part of the height, within limits that keep its text readable.
constexpr double kToolbarShare = 0.1;
constexpr double kToolbarMinPx = 18;
constexpr double kToolbarMaxPx = 30;

// Maps the chooser drawing, from the origin to the extent's right and bottom, into the given
// widget area.
PictureGeometry ChooserGeometry(const QRectF& area)
{
    const KeyRect extent = ChooserExtent();
    return PictureGeometry(extent.right, extent.bottom, area);
}

// A pill-shaped button, its corner radius half its height; save and restore keep its pen, brush
// and hints from leaking into the caller's painter.
void PaintToggle(QPainter& painter, const QRectF& box, const QString& text, bool on, bool hovered)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = box.height() / 2;
    painter.setPen(QPen(on ? theme::kAccent : theme::kBorder, 1));
    painter.setBrush(on ? theme::kAccent : (hovered ? theme::kHover : theme::kRaised));
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // The legend is fitted into the pill less 0.6 of the radius on each side.
    const FittedLegend legend =
        FitLegend(text, box.adjusted(radius * 0.6, 0, -radius * 0.6, 0).size(), box.height() * 0.46, 5);
    PaintLegend(painter, box, legend, on ? theme::kAccentText : theme::kText);
    painter.restore();
}

// One keycap of the board in its state, with its legend.
void PaintChooserKey(QPainter& painter, const KeySpriteLook& key)
{
    KeycapLook look;
    look.cap = KeycapBaseColor();
    look.legend = key.accentLegend ? theme::kAccent : KeycapLegendColor();
    look.hovered = key.hovered;
    look.selected = key.selected;
    look.pressed = key.pressed;
    const QRectF top = PaintKeycap(painter, key.rect, look);
    // The legend box is inset from the top face by 8 percent of its shorter side.
    const double pad = std::min(top.width(), top.height()) * 0.08;
    const QRectF box = top.adjusted(pad, pad, -pad, -pad);
    const FittedLegend legend = FitLegend(key.label, box.size(), top.height() * 0.36, 5);
    PaintLegend(painter, box, legend, look.legend);
}

} // namespace

KeyFuncControl::KeyFuncControl(int id, QWidget* parent)
    : QWidget(parent), MControlFont(this, id), m_disableText(QStringLiteral("Disable"))
{
    setMouseTracking(true);
}

void KeyFuncControl::SetModifiers(int modifiers)
{
    // Bits outside the modifier mask are dropped, so stray bits never reach ComposeKeyChoice or
    // the toggle states.
    m_modifiers = modifiers & kChooserModifierMask;
    update();
}

void KeyFuncControl::SetDisableText(const QString& text)
{
    m_disableText = text;
    update();
}

void KeyFuncControl::SetCurrentKey(int keyCode)
{
    m_currentKey = keyCode;
    update();
}

QRectF KeyFuncControl::ToolbarRect() const
{
    // The bar is a tenth of the height, held between 18 and 30 pixels: height 400 gives 40, capped
    // at 30; height 150 gives 15, raised to 18.
    const double height = std::clamp(this->height() * kToolbarShare, kToolbarMinPx, kToolbarMaxPx);
    return QRectF(0, 0, width(), height);
}

QRectF KeyFuncControl::KeysArea() const
{
    const QRectF bar = ToolbarRect();
    // The board starts 0.4 bar heights below the bar, 12 pixels for a 30-pixel bar, and its height
    // never drops below zero on a tiny widget.
    const double gap = bar.height() * 0.4;
    return QRectF(0, bar.bottom() + gap, width(), std::max(0.0, height() - bar.bottom() - gap));
}

QRectF KeyFuncControl::ModifierRect(int modifierBit) const
{
    const QRectF bar = ToolbarRect();
    // Each toggle is 2.6 bar heights wide with 0.3 between them: with a 30-pixel bar they are 78
    // wide and 9 apart, so the third toggle, Alt, starts at x 174. An unknown bit gives an empty
    // rectangle.
    const double buttonWidth = bar.height() * 2.6;
    const double gap = bar.height() * 0.3;
    for (std::size_t i = 0; i < kToggles.size(); ++i) {
        if (kToggles[i].bit == modifierBit)
            return QRectF(bar.left() + i * (buttonWidth + gap), bar.top(), buttonWidth, bar.height());
    }
    return {};
}

QRectF KeyFuncControl::DisableRect() const
{
    const QRectF bar = ToolbarRect();
    const double buttonWidth = bar.height() * 3.6;
    // The disable button is pinned to the bar's right end, 3.6 bar heights wide.
    return QRectF(bar.right() - buttonWidth, bar.top(), buttonWidth, bar.height());
}

QRectF KeyFuncControl::KeyRectOnWidget(int keyCode) const
{
    const PictureGeometry geometry = ChooserGeometry(KeysArea());
    for (const ChooserKey& key : ChooserKeys()) {
        if (key.keyCode == keyCode)
            return geometry.ToWidget(key.rect);
    }
    return {};
}

int KeyFuncControl::KeyAt(const QPointF& point) const
{
    // The disable button is tested first; a point on no key, or a board without valid geometry,
    // gives 0.
    if (DisableRect().contains(point))
        return kDisableEntry;
    const PictureGeometry geometry = ChooserGeometry(KeysArea());
    if (!geometry.IsValid())
        return 0;
    // Rectangles are in quarter key units, so the fractional part matters here.
    const QPointF drawing = geometry.ToDrawing(point);
    for (const ChooserKey& key : ChooserKeys()) {
        const KeyRect& r = key.rect;
        // Half-open test: a point on an edge shared by two keys belongs to the key whose left or
        // top edge it is, and the first match in the list wins.
        if (drawing.x() >= r.left && drawing.x() < r.right && drawing.y() >= r.top && drawing.y() < r.bottom)
            return key.keyCode;
    }
    return 0;
}

KeyChoice KeyFuncControl::ChoiceFor(int keyCode) const
{
    if (keyCode == kDisableEntry) {
        // Disabling takes no modifiers: with one it would be a combination, not "disabled".
        KeyChoice choice;
        // Only the key code and label are set; the modifier and third values stay as a
        // default-constructed KeyChoice has them.
        choice.keyCode = kDisableKeyCode;
        choice.label = m_disableText;
        return choice;
    }
    return ComposeKeyChoice(keyCode, m_modifiers);
}

void KeyFuncControl::Pick(const KeyChoice& choice)
{
    // The pick also becomes the marked current key before the page is notified with its code and
    // label.
    m_choice = choice;
    m_currentKey = choice.keyCode;
    update();
    Notify(kNotifyActivated, choice.keyCode, choice.label);
}

void KeyFuncControl::StartDrag(int keyCode)
{
    const KeyChoice choice = ChoiceFor(keyCode);
    KeyDragPayload payload;
    payload.source = KeyDragSource::KeyChooser;
    payload.value = choice.keyCode;
    payload.modifierValue = choice.modifierValue;
    payload.thirdValue = choice.thirdValue;
    payload.label = choice.label;
    // The drag is parented to the control and takes the encoded mime data; exec blocks until the
    // drop ends and offers only a copy.
    auto* drag = new QDrag(this);
    drag->setMimeData(EncodeKeyDrag(payload));
    drag->exec(Qt::CopyAction);
}

void KeyFuncControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const ModifierToggle& toggle : kToggles) {
        const QRectF box = ModifierRect(toggle.bit);
        // Modifier toggles are never shown hovered; only the disable button reacts to hover.
        PaintToggle(painter, box, QString::fromLatin1(toggle.text), (m_modifiers & toggle.bit) != 0, false);
    }
    PaintToggle(painter, DisableRect(), m_disableText, m_currentKey == kDisableKeyCode,
                m_hoverKey == kDisableEntry);

    const PictureGeometry geometry = ChooserGeometry(KeysArea());
    if (!geometry.IsValid())
        return;
    // Each keycap is inset by 12 percent of the drawing scale, at least 1 pixel, to leave air
    // between neighbours.
    const double air = std::max(1.0, geometry.Scale() * 0.12);
    // The board repaints whole (hover, a keyboard's arrival): its keycaps come from sprites. Drawn
    // while hidden (a grab of a page not on show) it paints them shape by shape and keeps none.
    const bool useSprites = isVisible() && KeySprites::Suits(painter);
    for (const ChooserKey& key : ChooserKeys()) {
        const QRectF rect = geometry.ToWidget(key.rect).adjusted(air, air, -air, -air);
        KeySpriteLook look{rect, ChooserLegend(key.keyCode)};
        look.hovered = key.keyCode == m_hoverKey;
        look.selected = key.keyCode == m_currentKey;
        look.pressed = key.keyCode == m_pressedKey;
        // Codes 0xE0 to 0xE7 light their legend when the bit they map to is on: (code - 0xE0) % 4
        // gives 0 to 3, so 0xE1 and 0xE5 both test 1 << 1.
        look.accentLegend = key.keyCode >= 0xE0 && key.keyCode <= 0xE7 &&
                            (m_modifiers & (1 << ((key.keyCode - 0xE0) % 4))) != 0;
        look.pixelRatio = devicePixelRatioF();
        if (!useSprites) {
            PaintChooserKey(painter, look);
            continue;
        }
        const QRect bounds = rect.toAlignedRect();
        // A look not cached yet is rendered once with PaintChooserKey into a sprite for these
        // bounds, then drawn from the cache.
        if (!m_keySprites.Holds(look))
            m_keySprites.Add(bounds, look, [&look](QPainter& spritePainter, const QColor&) {
                PaintChooserKey(spritePainter, look);
            });
        m_keySprites.Draw(painter, bounds, look, QColor());
    }
}

void KeyFuncControl::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Off screen the board keeps no key pictures; they are drawn again when it is next painted.
    m_keySprites.Clear();
}

void KeyFuncControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    for (const ModifierToggle& toggle : kToggles) {
        if (ModifierRect(toggle.bit).contains(event->position())) {
            // A click on a toggle flips its bit and presses no key.
            SetModifiers(m_modifiers ^ toggle.bit);
            return;
        }
    }
    // The press records the key under the cursor, possibly 0 or the disable entry, and the point
    // where it happened for the drag threshold.
    m_pressedKey = KeyAt(event->position());
    m_pressPoint = event->position();
    update();
}

void KeyFuncControl::mouseMoveEvent(QMouseEvent* event)
{
    // Only a real key starts a drag, not the disable button or empty space, and only once the
    // cursor has moved the system drag distance in Manhattan length.
    if (m_pressedKey > 0 && (event->buttons() & Qt::LeftButton) &&
        (event->position() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        const int keyCode = m_pressedKey;
        // Clearing the press first means the later release cannot also pick the dragged key.
        m_pressedKey = 0;
        update();
        StartDrag(keyCode);
        return;
    }
    const int hover = KeyAt(event->position());
    if (hover != m_hoverKey) {
        m_hoverKey = hover;
        update();
    }
}

void KeyFuncControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int pressed = m_pressedKey;
    m_pressedKey = 0;
    update();
    // A click picks only when released over the key it started on, so sliding off cancels; the
    // disable button picks this way too.
    if (pressed != 0 && KeyAt(event->position()) == pressed)
        Pick(ChoiceFor(pressed));
}

void KeyFuncControl::leaveEvent(QEvent* event)
{
    m_hoverKey = 0;
    update();
    QWidget::leaveEvent(event);
}

} // namespace kx
