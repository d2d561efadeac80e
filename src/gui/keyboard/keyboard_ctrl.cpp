// The keyboard picture widget: painting from a snapshot, clicks, hover, rubber band and drops.
#include "gui/keyboard/keyboard_ctrl.h"

#include "gui/keyboard/keyboard_picture.h"
#include "gui/widgets/theme.h"

#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

namespace kx {

namespace {

// About 30 repaints a second while live values stream in.
constexpr int kPollIntervalMs = 33;
// When many keys change at once (the live colour mirror recolours every key each frame), they
// are painted this many at a time, one paint per turn of the event loop: a key takes about
// 0.02 ms from its sprite here (0.05 ms drawn shape by shape in the live displays) and a few
// times that on a slow machine, so the window keeps answering within a frame at 120 Hz however
// large the keyboard.
constexpr int kKeysPerPaint = 32;
// A press that moves less than this over empty space is a click, not a band.
constexpr double kBandThreshold = 4.0;

bool ExtendsSelection(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
}

// The key index under a drawing point, the keys' rectangles having whole-pixel edges.
int IndexAtDrawingPoint(KeyboardModel& model, const QPointF& point)
{
    if (point.x() < 0 || point.y() < 0)
        return -1;
    return model.KeyIndexAt(static_cast<int>(std::floor(point.x())), static_cast<int>(std::floor(point.y())));
}

} // namespace

KeyboardCtrl::KeyboardCtrl(int id, QWidget* parent, std::shared_ptr<KeyboardModel> model)
    : QWidget(parent), MControl(this, id),
      m_model(model ? std::move(model) : std::make_shared<KeyboardModel>())
{
    setMouseTracking(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_poll.setInterval(kPollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, &KeyboardCtrl::Poll);
    ListenTo(*m_model);
}

KeyboardCtrl::~KeyboardCtrl()
{
    // After this no change calls into the widget; a resume already posted goes with it.
    m_model->RemoveChangeListener(m_listenerKey);
}

void KeyboardCtrl::SetModel(std::shared_ptr<KeyboardModel> model)
{
    if (!model)
        return;
    m_model->RemoveChangeListener(m_listenerKey);
    m_model = std::move(model);
    ListenTo(*m_model);
    m_paintedRevision = ~std::uint64_t{0};
    m_shownValid = false;
    update();
    ResumePolling();
}

void KeyboardCtrl::ListenTo(KeyboardModel& model)
{
    m_listenerKey = model.AddChangeListener([this] {
        if (m_wakeOnChange.exchange(false))
            QMetaObject::invokeMethod(this, &KeyboardCtrl::ResumePolling, Qt::QueuedConnection);
    });
}

bool KeyboardCtrl::OnScreen() const
{
    // A minimised window keeps its widgets visible; they only get a hide event.
    return isVisible() && !window()->isMinimized();
}

void KeyboardCtrl::Poll()
{
    if (!OnScreen()) {
        m_poll.stop();
        return;
    }
    // Armed before the look, so a change made after it is not missed when the poll stops.
    m_wakeOnChange = true;
    if (m_model->Revision() == m_paintedRevision) {
        m_poll.stop();
        return;
    }
    m_wakeOnChange = false;
    RefreshIfChanged();
}

void KeyboardCtrl::ResumePolling()
{
    if (!OnScreen())
        return; // the show event resumes
    RefreshIfChanged();
    if (!m_poll.isActive())
        m_poll.start();
}

void KeyboardCtrl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ResumePolling();
}

void KeyboardCtrl::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_poll.stop();
    m_wakeOnChange = false;
    m_keySprites.Clear();
}

void KeyboardCtrl::RefreshIfChanged()
{
    if (m_model->Revision() == m_paintedRevision)
        return;
    if (!m_shownValid) {
        update();
        return;
    }
    const PictureSnapshot now = TakeSnapshot(*m_model);
    const QRegion changed = ChangedRegion(m_shown, now, QRectF(rect()), kKeysPerPaint);
    if (changed.isEmpty())
        m_paintedRevision = now.revision; // counted, but nothing shown differs
    else
        update(changed);
}

QRectF KeyboardCtrl::KeyRectOnWidget(int keyCode) const
{
    const PictureSnapshot snapshot = TakeSnapshot(*m_model);
    const PictureGeometry geometry = PictureGeometryFor(snapshot, QRectF(rect()));
    if (!geometry.IsValid())
        return {};
    for (const KeyView& key : snapshot.keys) {
        if (key.item.keyCode == keyCode)
            return geometry.ToWidget(key.item.rect);
    }
    return {};
}

int KeyboardCtrl::KeyIndexAtPoint(const QPointF& point) const
{
    // Width and height are read under the same lock as the keys they place.
    m_model->EnterCriSec();
    PictureSnapshot size;
    size.width = m_model->Width();
    size.height = m_model->Height();
    if (size.width <= 0 || size.height <= 0)
        size.keys = m_model->Keys();
    const PictureGeometry geometry = PictureGeometryFor(size, QRectF(rect()));
    const int index = geometry.IsValid() ? IndexAtDrawingPoint(*m_model, geometry.ToDrawing(point)) : -1;
    m_model->LeaveCriSec();
    return index;
}

void KeyboardCtrl::paintEvent(QPaintEvent* event)
{
    PictureSnapshot snapshot = TakeSnapshot(*m_model);
    const QRectF area(rect());
    const bool whole = event->region().boundingRect() == rect();
    const QRegion region = whole ? QRegion() : event->region();
    QPainter painter(this);
    // Drawn while hidden (a grab of a page not on show), the keys are painted shape by shape:
    // a picture off screen keeps no key pictures.
    PaintKeyboardPicture(painter, snapshot, area, m_dropIndex, region, isVisible() ? &m_keySprites : nullptr);
    if (m_shownValid || whole)
        m_shownValid = TakePaintedKeys(m_shown, snapshot, area, region);
    // What this paint did not reach (more keys changed than one paint takes, or the system asked
    // for a part only) comes in the next paint, after the event loop has had its turn.
    const QRegion rest = m_shownValid ? ChangedRegion(m_shown, snapshot, area, kKeysPerPaint) : QRegion(rect());
    if (rest.isEmpty())
        m_paintedRevision = snapshot.revision;
    else
        update(rest);
    if (m_banding && !m_band.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = theme::kAccent;
        fill.setAlpha(36);
        painter.setPen(QPen(theme::kAccent, 1, Qt::DashLine));
        painter.setBrush(fill);
        painter.drawRect(m_band);
    }
}

void KeyboardCtrl::ClickKeyAt(int index, bool extend)
{
    m_model->EnterCriSec();
    // A plain click in a multiple-selection picture starts a new selection with this key; with
    // ctrl or shift it adds the key or takes it away.
    if (m_model->GetSelectionMode() == SelectionMode::Multiple && !extend)
        m_model->ResetAllItemCheck(false);
    const int keyCode = m_model->ClickKey(index);
    const std::optional<KeyView> key = m_model->Key(keyCode);
    m_model->LeaveCriSec();
    update();
    if (keyCode != 0)
        Notify(kNotifyActivated, keyCode, key ? key->item.label : QString());
}

void KeyboardCtrl::SelectInBand(const QRectF& band, bool extend)
{
    const PictureSnapshot snapshot = TakeSnapshot(*m_model);
    const PictureGeometry geometry = PictureGeometryFor(snapshot, QRectF(rect()));
    if (!geometry.IsValid())
        return;
    m_model->EnterCriSec();
    if (!extend)
        m_model->ResetAllItemCheck(false);
    for (const KeyView& key : snapshot.keys) {
        if (geometry.ToWidget(key.item.rect).intersects(band))
            m_model->SetKeySelected(key.item.keyCode, true);
    }
    const int first = m_model->GetSelectKey();
    m_model->LeaveCriSec();
    update();
    Notify(kNotifyActivated, first);
}

void KeyboardCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int index = KeyIndexAtPoint(event->position());
    if (index >= 0) {
        ClickKeyAt(index, ExtendsSelection(event->modifiers()));
        return;
    }
    if (m_model->GetSelectionMode() == SelectionMode::Multiple) {
        m_banding = true;
        m_bandStart = event->position();
        m_band = QRectF();
    }
}

void KeyboardCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (m_banding) {
        m_band = QRectF(m_bandStart, event->position()).normalized();
        update();
        return;
    }
    const int hover = KeyIndexAtPoint(event->position());
    if (hover != m_model->HoverIndex()) {
        m_model->SetHoverIndex(hover);
        RefreshIfChanged(); // at once, not at the next poll: the highlight follows the mouse
    }
}

void KeyboardCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_banding || event->button() != Qt::LeftButton)
        return;
    m_banding = false;
    const QRectF band = QRectF(m_bandStart, event->position()).normalized();
    m_band = QRectF();
    if (band.width() >= kBandThreshold || band.height() >= kBandThreshold)
        SelectInBand(band, ExtendsSelection(event->modifiers()));
    update();
}

void KeyboardCtrl::leaveEvent(QEvent* event)
{
    m_model->SetHoverIndex(-1);
    RefreshIfChanged();
    QWidget::leaveEvent(event);
}

void KeyboardCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    if (DecodeKeyDrag(event->mimeData()))
        event->acceptProposedAction();
}

void KeyboardCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    const int index = KeyIndexAtPoint(event->position());
    if (index != m_dropIndex) {
        m_dropIndex = index;
        update();
    }
    if (index >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void KeyboardCtrl::dragLeaveEvent(QDragLeaveEvent*)
{
    m_dropIndex = -1;
    update();
}

void KeyboardCtrl::dropEvent(QDropEvent* event)
{
    m_dropIndex = -1;
    update();
    const std::optional<KeyDragPayload> payload = DecodeKeyDrag(event->mimeData());
    const int index = KeyIndexAtPoint(event->position());
    if (!payload || index < 0) {
        event->ignore();
        return;
    }
    const std::vector<KeyView> keys = m_model->Keys();
    if (index >= static_cast<int>(keys.size())) {
        event->ignore();
        return;
    }
    const int keyCode = keys[static_cast<std::size_t>(index)].item.keyCode;
    m_lastDrop = KeyDrop{keyCode, *payload};
    event->acceptProposedAction();
    // The page may open a message box or rewrite the pictures: let the drag end first.
    const QString label = payload->label;
    QMetaObject::invokeMethod(
        this, [this, keyCode, label] { Notify(kNotifyValueDropped, keyCode, label); }, Qt::QueuedConnection);
}

bool KeyboardCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = KeyIndexAtPoint(help->pos());
        const std::vector<KeyView> keys = m_model->Keys();
        if (index >= 0 && index < static_cast<int>(keys.size()) &&
            !keys[static_cast<std::size_t>(index)].item.desc.isEmpty())
            QToolTip::showText(help->globalPos(), keys[static_cast<std::size_t>(index)].item.desc, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace kx
