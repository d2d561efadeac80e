// Common behaviour of all controls: visibility, place, tooltip, title and font.
#include "gui/widgets/m_control.h"

#include "gui/widgets/m_dialog.h"
#include "gui/widgets/manager.h"
#include "gui/widgets/theme.h"

#include <QWidget>

namespace kx {

// m_widget is the QWidget that the derived control also is; derived constructors pass this.
// MControl does not delete it.
MControl::MControl(QWidget* widget, int id) : m_widget(widget), m_id(id)
{
}

void MControl::SetVisible(bool visible)
{
    m_widget->setVisible(visible);
}

bool MControl::IsVisible() const
{
    // Tests the control's own hidden flag, so it stays true while a parent area or the dialog is
    // hidden. MDialog::TickControls relies on this.
    return !m_widget->isHidden();
}

void MControl::SetEnabled(bool enabled)
{
    m_widget->setEnabled(enabled);
}

bool MControl::IsEnabled() const
{
    return m_widget->isEnabled();
}

void MControl::SetRect(const QRect& designRect)
{
    // The unscaled design rectangle is kept, so GetRect returns the numbers it was given. If
    // Scaled doubled its input, (10, 20, 100, 30) would give pixel geometry (20, 40, 200, 60).
    m_rect = designRect;
    m_widget->setGeometry(Manager::Scaled(designRect.x()), Manager::Scaled(designRect.y()),
                          Manager::Scaled(designRect.width()), Manager::Scaled(designRect.height()));
}

void MControl::SetTooltip(const QString& text)
{
    m_widget->setToolTip(text);
}

QString MControl::GetTooltip() const
{
    return m_widget->toolTip();
}

void MControl::UpdateControl()
{
    m_widget->update();
}

void MControl::AddMTimer(bool enabled)
{
    // The flag is always stored. Without an owner, for example during construction, nothing else
    // happens; MDialog::CreateControl checks WantsMTimer after setting the owner.
    m_wantsTick = enabled;
    if (m_owner != nullptr)
        m_owner->UpdateMTimer();
}

void MControl::Notify(int code, int value, const QString& text)
{
    // Events raised before SetOwner, or by a control with no dialog, are dropped.
    if (m_owner != nullptr)
        m_owner->DispatchNotification(Notification{m_id, code, value, text});
}

void MControlFont::SetTitle(const QString& title)
{
    m_title = title;
    Widget()->update();
}

void MControlFont::SetFont(const QString& face, int size, int style)
{
    // Bold comes from bit 1 of style and italic from bit 2. kFontBold | kFontItalic (3) gives
    // both.
    QFont font = theme::Font(size, (style & kFontBold) != 0);
    if (!face.isEmpty()) {
        QStringList families = theme::FontFamilies();
        // The requested face comes first, and the theme's families stay as fallbacks.
        families.prepend(face);
        font.setFamilies(families);
    }
    font.setItalic((style & kFontItalic) != 0);
    Widget()->setFont(font);
    // The size hint can change with the font, so layouts are told to recompute it.
    Widget()->updateGeometry();
}

void MControlFont::SetAlignment(Qt::Alignment horizontal)
{
    // Only the horizontal bits are kept, so Qt::AlignCenter is stored as Qt::AlignHCenter.
    // Alignment() recombines both halves.
    m_hAlign = horizontal & Qt::AlignHorizontal_Mask;
    Widget()->update();
}

void MControlFont::SetVAlignment(Qt::Alignment vertical)
{
    m_vAlign = vertical & Qt::AlignVertical_Mask;
    Widget()->update();
}

void MControlFont::SetTextColor(const QColor& colour)
{
    m_hasTextColor = true;
    m_textColor = colour.rgba();
    Widget()->update();
}

QColor MControlFont::TextColor() const
{
    // After SetTextColor, the explicit colour is used even when the control is disabled. Otherwise
    // the theme colour follows the enabled state.
    if (m_hasTextColor)
        return QColor::fromRgba(m_textColor);
    return Widget()->isEnabled() ? theme::kText : theme::kTextDisabled;
}

} // namespace kx
