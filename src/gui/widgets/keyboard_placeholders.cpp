// A clean empty panel for keyboard kinds that have no widget of their own yet.
#include "gui/widgets/keyboard_placeholders.h"

#include "gui/widgets/manager.h"
#include "gui/widgets/theme.h"

#include <QPainter>

namespace kx {

// Passes this as the MControl widget. The panel has no children and sends no notifications; it
// only paints.
KeyboardPlaceholder::KeyboardPlaceholder(int id, QWidget* parent) : QWidget(parent), MControl(this, id)
{
}

void KeyboardPlaceholder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(theme::kBorder, 1, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(theme::kPanel);
    // The half-pixel inset puts the 1-pixel antialiased dashed border on pixel centres, so the
    // edges are not clipped. The corner radius of 10 design units goes through Manager::Scaled,
    // like the dialog's rounded corners.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Manager::Scaled(10),
                            Manager::Scaled(10));
}

const QStringList& KeyboardKindNames()
{
    // The factory maps each of these names to KeyboardPlaceholder. Adding a name here is enough to
    // make it a creatable kind.
    static const QStringList names{
        QStringLiteral("KeyboardCtrl"),   QStringLiteral("KeyboardTestCtrl"), QStringLiteral("CKeyTestCtrl"),
        QStringLiteral("KeyLayerCtrl"),   QStringLiteral("KeyTypeTab"),       QStringLiteral("KeyValueList2"),
        QStringLiteral("KeyFuncControl"), QStringLiteral("KeyFuncControl2"),  QStringLiteral("KeyDKSCtrl"),
        QStringLiteral("KeyDKSCtrlEx"),   QStringLiteral("KeyMTCtrl"),        QStringLiteral("KeySOCDCtrl"),
        QStringLiteral("KeyStrokeCtrl")};
    return names;
}

} // namespace kx
