// Dialog with controls by kind and id: creation, background, dragging and notification routing.
#include "gui/widgets/m_dialog.h"

#include "gui/widgets/control_factory.h"
#include "gui/widgets/manager.h"
#include "gui/widgets/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>
#include <QWindow>

namespace kx {

namespace {

// Given in design units and scaled at paint time. Only a layered dialog uses the rounded shape.
constexpr int kCornerRadius = 10;

} // namespace

MDialog::MDialog(QWidget* parent) : MWindow(parent), m_backColor(theme::kWindow)
{
}

MDialog::~MDialog()
{
    // The controls report their end to this dialog, so they go while its id table still exists.
    const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        delete child;
    // Clears any entries still present after the child deletions, so the map holds no pointers to
    // deleted controls while the base destructors run.
    m_controls.clear();
}

MControl* MDialog::CreateControl(const QString& kind, int id, const QRect& designRect, MControl* parent,
                                 bool visible, bool enabled)
{
    // A control created inside another control has that control's widget as its Qt parent, so
    // deleting the outer control also deletes the nested ones.
    QWidget* parentWidget = parent != nullptr ? parent->Widget() : this;
    MControl* control = CreateControlOfKind(kind, id, parentWidget);
    if (control == nullptr)
        return nullptr;
    control->SetKind(kind);
    // The owner is set only after construction. Notify or AddMTimer calls made inside a control's
    // constructor reach no dialog, which is why WantsMTimer is checked below.
    control->SetOwner(this);
    control->SetRect(designRect);
    control->SetEnabled(enabled);
    control->SetVisible(visible);
    // A repeated id replaces the map entry. The older control stays alive as a child widget but
    // can no longer be found by id.
    m_controls[id] = control;
    if (control->WantsMTimer())
        UpdateMTimer();
    // A control that goes away must not be found by id any more.
    QObject::connect(control->Widget(), &QObject::destroyed, this, [this, id, control] {
        // Runs when the control's widget is destroyed. The pointer comparison keeps a newer
        // control registered under the same id from being removed when the older one goes.
        const auto it = m_controls.find(id);
        if (it != m_controls.end() && it->second == control)
            m_controls.erase(it);
    });
    return control;
}

MControl* MDialog::CreateArea(int id, const QRect& designRect, MControl* parent, bool visible)
{
    // Areas are always created enabled.
    return CreateControl(QStringLiteral("MArea"), id, designRect, parent, visible, true);
}

MControl* MDialog::GetControl(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

void MDialog::LoadBKImage(const QString& skinFile)
{
    // Only the name is stored. paintEvent fetches the pixmap through Manager::SkinPixmap at the
    // widget's current size and device pixel ratio.
    m_backImageName = skinFile;
    update();
}

void MDialog::SetLayeredWindow(bool layered)
{
    m_layered = layered;
    // A translucent background lets the corners outside the rounded path show what lies behind the
    // window.
    setAttribute(Qt::WA_TranslucentBackground, layered);
    update();
}

void MDialog::SetMTimer(int intervalMs)
{
    // Any running tick is stopped first, so a new interval takes effect. An interval of 0 or less
    // keeps the tick off until SetMTimer is called again.
    if (m_mTimerId != 0) {
        killTimer(m_mTimerId);
        m_mTimerId = 0;
    }
    m_mTimerIntervalMs = intervalMs;
    UpdateMTimer();
}

// Runs the tick only when all four conditions hold. With interval 50, the dialog shown and not
// minimised, and one control that wants the tick, a 50 ms timer starts; if any condition fails, a
// running timer is killed.
void MDialog::UpdateMTimer()
{
    // A minimised window stays visible; it only gets a hide event.
    const bool wanted = m_mTimerIntervalMs > 0 && isVisible() && !isMinimized() && AnyControlWantsMTimer();
    if (wanted && m_mTimerId == 0) {
        m_mTimerId = startTimer(m_mTimerIntervalMs);
    } else if (!wanted && m_mTimerId != 0) {
        killTimer(m_mTimerId);
        m_mTimerId = 0;
    }
}

bool MDialog::AnyControlWantsMTimer() const
{
    for (const auto& [id, control] : m_controls) {
        if (control->WantsMTimer())
            return true;
    }
    return false;
}

void MDialog::SetFocusControl(int id)
{
    if (MControl* control = GetControl(id))
        control->Widget()->setFocus();
}

void MDialog::DispatchNotification(const Notification& notification)
{
    OnMessage(notification.id, notification.code, notification.value, notification.text);
    // This dialog's OnMessage always runs first. The same notification is then forwarded once to
    // the receiver, never to the dialog itself.
    if (m_messageReceiver != nullptr && m_messageReceiver != this)
        m_messageReceiver->DispatchNotification(notification);
}

void MDialog::StartWindowDrag(const QPoint& globalPos)
{
    // A maximised window is not moved.
    if (isMaximized())
        return;
    QWindow* handle = windowHandle();
    // Where the platform's window manager can move the window, it does so. If startSystemMove
    // fails, mouseMoveEvent moves the window by hand using the offset stored below.
    if (handle != nullptr && handle->startSystemMove())
        return;
    m_manualDrag = true;
    // Example: a press at global (500, 300) with the frame at (400, 250) gives offset (100, 50).
    // Moving the mouse to (520, 310) then moves the window to (420, 260).
    m_dragOffset = globalPos - frameGeometry().topLeft();
}

bool MDialog::OnInitDialog()
{
    // The guard makes InitUI run only once, however often OnInitDialog is called.
    if (m_inited)
        return true;
    m_inited = true;
    InitUI();
    // UISize runs after InitUI, so the controls it places already exist. resizeEvent also waits
    // for m_inited.
    UISize();
    return true;
}

void MDialog::OnMessage(int, int, int, const QString&)
{
}

void MDialog::OnLButtonDown(const QPoint& pos)
{
    if (m_dragEnabled)
        StartWindowDrag(mapToGlobal(pos));
}

void MDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    // Rounded only when layered, so the translucent corners fall outside the painted shape.
    if (m_layered)
        shape.addRoundedRect(area, Manager::Scaled(kCornerRadius), Manager::Scaled(kCornerRadius));
    else
        shape.addRect(area);
    // A skin image is clipped to the shape and stretched over the whole widget. Returning early
    // skips the back colour and the border.
    const QPixmap image = Manager::SkinPixmap(m_backImageName, size(), devicePixelRatioF());
    if (!image.isNull()) {
        painter.setClipPath(shape);
        painter.drawPixmap(rect(), image);
        return;
    }
    painter.fillPath(shape, m_backColor);
    if (m_layered) {
        painter.setPen(QPen(theme::kBorder, 1));
        painter.drawPath(shape);
    }
}

void MDialog::mousePressEvent(QMouseEvent* event)
{
    // Only presses that reach the dialog's own handler can start a window drag.
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->position().toPoint());
    MWindow::mousePressEvent(event);
}

void MDialog::mouseMoveEvent(QMouseEvent* event)
{
    // Moves the window only during the fallback manual drag, and only while the left button is
    // held.
    if (m_manualDrag && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    MWindow::mouseMoveEvent(event);
}

void MDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_manualDrag = false;
    MWindow::mouseReleaseEvent(event);
}

void MDialog::resizeEvent(QResizeEvent* event)
{
    MWindow::resizeEvent(event);
    // Before initialisation there are no controls to place.
    if (m_inited)
        UISize();
}

void MDialog::timerEvent(QTimerEvent* event)
{
    // The dialog's own tick is checked first. Any other timer goes to MWindow::timerEvent, which
    // maps its ids to OnTimer.
    if (m_mTimerId != 0 && event->timerId() == m_mTimerId) {
        TickControls();
        return;
    }
    MWindow::timerEvent(event);
}

void MDialog::showEvent(QShowEvent* event)
{
    MWindow::showEvent(event);
    // Showing or hiding changes whether the tick is wanted.
    UpdateMTimer();
}

void MDialog::hideEvent(QHideEvent* event)
{
    MWindow::hideEvent(event);
    UpdateMTimer();
}

void MDialog::TickControls()
{
    bool wanted = false;
    for (const auto& [id, control] : m_controls) {
        if (!control->WantsMTimer())
            continue;
        wanted = true;
        // A hidden control gets no OnMTimer call but still counts as wanting the tick, so the
        // timer keeps running for it.
        if (control->IsVisible())
            control->OnMTimer();
    }
    // The controls that asked for the tick have gone or stopped asking.
    if (!wanted)
        UpdateMTimer();
}

} // namespace kx
