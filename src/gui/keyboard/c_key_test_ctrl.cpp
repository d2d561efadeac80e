// The held-keys list of the key check.
#include "gui/keyboard/c_key_test_ctrl.h"

#include "gui/widgets/manager.h"
#include "gui/widgets/theme.h"

#include <QPainter>
#include <algorithm>

namespace kx {

namespace {

// Design units.
constexpr int kPadding = 14;
// Design sizes, scaled with Manager::Scaled at paint time: caption row height, keycap height,
// narrowest keycap and the gap between caps and between rows.
constexpr int kCaptionHeight = 24;
constexpr int kCapHeight = 56;
constexpr int kCapMinWidth = 64;
constexpr int kCapGap = 8;

// Upper-case hex text of a key code padded to two digits: 4 gives "0x04", 0xE1 gives "0xE1", and a
// wider code keeps all its digits.
QString CodeText(int code)
{
    return QStringLiteral("0x") + QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

} // namespace

CKeyTestCtrl::CKeyTestCtrl(int id, QWidget* parent) : QWidget(parent), MControl(this, id)
{
}

void CKeyTestCtrl::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void CKeyTestCtrl::SetHint(const QString& hint)
{
    m_hint = hint;
    update();
}

void CKeyTestCtrl::AddKey(const QString& name, int code)
{
    // A duplicate code is ignored, so the first name given for a code stays and no repaint
    // happens.
    if (std::any_of(m_keys.begin(), m_keys.end(), [code](const HeldKey& key) { return key.code == code; }))
        return;
    m_keys.push_back(HeldKey{name, code});
    update();
}

void CKeyTestCtrl::RemoveKey(int code)
{
    // remove_if keeps the remaining keys in their press order; when nothing matched, the list and
    // the picture are left as they are.
    const auto gone = std::remove_if(m_keys.begin(), m_keys.end(), [code](const HeldKey& key) { return key.code == code; });
    if (gone == m_keys.end())
        return;
    m_keys.erase(gone, m_keys.end());
    update();
}

void CKeyTestCtrl::ClearList()
{
    // Clearing an empty list skips the repaint.
    if (m_keys.empty())
        return;
    m_keys.clear();
    update();
}

void CKeyTestCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double radius = Manager::Scaled(10);
    painter.setPen(QPen(theme::kBorder, 1));
    painter.setBrush(theme::kPanel);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    const int padding = Manager::Scaled(kPadding);
    const QRect inner = rect().adjusted(padding, padding, -padding, -padding);
    QFont captionFont = font();
    captionFont.setPixelSize(Manager::Scaled(14));
    captionFont.setBold(true);
    painter.setFont(captionFont);
    painter.setPen(theme::kText);
    const QRect captionBox(inner.left(), inner.top(), inner.width(), Manager::Scaled(kCaptionHeight));
    painter.drawText(captionBox, Qt::AlignLeft | Qt::AlignVCenter, m_caption);

    // Keycaps and the hint share the space below the caption row and one gap.
    const QRect area = inner.adjusted(0, captionBox.height() + Manager::Scaled(kCapGap), 0, 0);
    // With no key held, the hint is centred and word-wrapped in that space instead of drawing
    // keycaps.
    if (m_keys.empty()) {
        QFont hintFont = font();
        hintFont.setPixelSize(Manager::Scaled(13));
        painter.setFont(hintFont);
        painter.setPen(theme::kTextDim);
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, m_hint);
        return;
    }

    QFont nameFont = font();
    nameFont.setPixelSize(Manager::Scaled(15));
    nameFont.setBold(true);
    QFont codeFont = font();
    codeFont.setPixelSize(Manager::Scaled(11));
    const QFontMetrics nameMetrics(nameFont);
    const int capHeight = Manager::Scaled(kCapHeight);
    const int gap = Manager::Scaled(kCapGap);
    QPoint at = area.topLeft();
    for (const HeldKey& key : m_keys) {
        // Each cap is as wide as its name plus one gap on each side, but never narrower than the
        // scaled minimum width.
        const int width = std::max(Manager::Scaled(kCapMinWidth), nameMetrics.horizontalAdvance(key.name) + 2 * gap);
        // Start a new row when the cap would pass the right edge; a cap already at the left edge
        // stays there even when wider than the row, so an overwide cap takes a row of its own
        // instead of leaving an empty one.
        if (at.x() + width > area.right() && at.x() > area.left())
            at = QPoint(area.left(), at.y() + capHeight + gap);
        if (at.y() + capHeight > area.bottom())
            break; // more keys held than fit: the first ones show
        // Half-pixel inset so the 1-pixel antialiased border lands on whole pixels.
        const QRectF cap(at.x() + 0.5, at.y() + 0.5, width - 1, capHeight - 1);
        painter.setPen(QPen(theme::kAccent, 1));
        painter.setBrush(theme::kRaised);
        painter.drawRoundedRect(cap, radius * 0.6, radius * 0.6);
        // The name fills the upper 65 percent aligned to its bottom and the code the lower 40
        // percent aligned to its top, so the two meet near the middle of the cap.
        const QRectF nameBox = cap.adjusted(0, 0, 0, -capHeight * 0.35);
        const QRectF codeBox = cap.adjusted(0, capHeight * 0.6, 0, 0);
        painter.setFont(nameFont);
        painter.setPen(theme::kText);
        painter.drawText(nameBox, Qt::AlignHCenter | Qt::AlignBottom, key.name);
        painter.setFont(codeFont);
        painter.setPen(theme::kTextDim);
        painter.drawText(codeBox, Qt::AlignHCenter | Qt::AlignTop, CodeText(key.code));
        at.rx() += width + gap;
    }
}

} // namespace kx
