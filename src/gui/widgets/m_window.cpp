// Frameless top-level windows: creation, modal run, placement and timers.
#include "gui/widgets/m_window.h"

#include "gui/widgets/manager.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimerEvent>

namespace kx {

// Starts as a frameless top-level window; Create can change the flags later.
MWindow::MWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
}

MWindow::~MWindow()
{
    // If the window is destroyed during a modal run, the run is ended with kModalCancel so
    // ShowModal can return.
    if (m_loop != nullptr)
        m_loop->exit(kModalCancel);
}

bool MWindow::Create(QWidget* owner, const QString& title, const QRect& designRect, const QString& className,
                     bool toolWindow)
{
    // Create works once; a second call returns false and changes nothing.
    if (m_created)
        return false;
    m_created = true;
    m_className = className;
    setObjectName(className);
    Qt::WindowFlags flags = Qt::FramelessWindowHint | (toolWindow ? Qt::Tool : Qt::Window);
    // Parenting to the owner's top-level window keeps this window tied to it. The window flags
    // keep it a separate top-level window.
    if (owner != nullptr)
        setParent(owner->window(), flags);
    else
        setWindowFlags(flags);
    setWindowTitle(title);
    // The rectangle here is in design units and gets scaled, unlike SetWindowPos, which takes
    // pixels.
    setGeometry(Manager::Scaled(designRect.x()), Manager::Scaled(designRect.y()),
                Manager::Scaled(designRect.width()), Manager::Scaled(designRect.height()));
    return true;
}

int MWindow::ShowModal(int showCommand)
{
    // OnInitDialog runs on the first show only. The m_initialised flag is shared by ShowModal and
    // ShowModeless.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    // If EndModal was already called, the window is not shown and that result is returned. m_ended
    // is reset so a later run works.
    if (m_ended) { // ended before the run started (during initialisation, for example)
        m_ended = false;
        return m_result;
    }
    // The window becomes application-modal only when it has a parent.
    if (parentWidget() != nullptr)
        setWindowModality(Qt::ApplicationModal);
    ShowWindow(showCommand);
    QEventLoop loop;
    m_loop = &loop;
    // If the window is deleted during the run, its destructor ends the loop. The QPointer detects
    // this so no member is touched afterwards.
    const QPointer<MWindow> self(this);
    // The result is the code given to exit(): EndModal's result, or kModalCancel when
    // DestroyWindow or the destructor ends the run without an earlier EndModal.
    const int result = loop.exec(QEventLoop::DialogExec);
    if (self.isNull())
        return result;
    m_loop = nullptr;
    m_ended = false;
    return result;
}

void MWindow::ShowModeless(int showCommand)
{
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    if (parentWidget() != nullptr)
        setWindowModality(Qt::ApplicationModal);
    ShowWindow(showCommand);
}

void MWindow::EndModal(int result)
{
    m_result = result;
    m_ended = true;
    // Outside a run, only the result and the ended flag are recorded, and ShowModal's check above
    // uses them.
    if (m_loop != nullptr)
        m_loop->exit(result);
}

void MWindow::CenterWindow(QWidget* reference)
{
    QRect area;
    // Centres on the reference's top-level window when it is visible. Otherwise it centres on the
    // available geometry of this window's screen, or of the primary screen.
    if (reference != nullptr && reference->window()->isVisible()) {
        const QWidget* top = reference->window();
        area = QRect(top->mapToGlobal(QPoint(0, 0)), top->size());
    } else {
        QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
        if (screen == nullptr)
            return;
        area = screen->availableGeometry();
    }
    QRect frame = geometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

void MWindow::ShowWindow(int showCommand)
{
    switch (showCommand) {
    case kShowHide:
        hide();
        break;
    case kShowMinimized:
        showMinimized();
        break;
    case kShowMaximized:
        showMaximized();
        break;
    default:
        // Any other command shows the window normally, restoring it first if it is minimised.
        if (isMinimized())
            showNormal();
        else
            show();
        break;
    }
}

void MWindow::SetWindowPos(const QRect& rect)
{
    // Takes pixels directly, with no design-unit scaling.
    setGeometry(rect);
}

void MWindow::SetIcon(const QIcon& icon)
{
    setWindowIcon(icon);
}

void MWindow::SetTimer(int timerId, int intervalMs)
{
    // Reusing an id replaces that id's previous timer, so each caller id has at most one Qt timer.
    KillTimer(timerId);
    const int qtId = startTimer(intervalMs);
    // startTimer returns 0 on failure. The id then has no timer, and HasTimer reports false.
    if (qtId != 0)
        m_timers[timerId] = qtId;
}

void MWindow::KillTimer(int timerId)
{
    const auto it = m_timers.find(timerId);
    if (it == m_timers.end())
        return;
    killTimer(it->second);
    m_timers.erase(it);
}

bool MWindow::HasTimer(int timerId) const
{
    return m_timers.count(timerId) != 0;
}

void MWindow::DestroyWindow()
{
    // The window is hidden and its timers stopped, but it is not deleted. A running modal loop
    // exits with EndModal's result if one was set, else with kModalCancel. DoOK calls EndModal
    // first, so its run returns kModalOk.
    for (const auto& [ours, qtId] : m_timers)
        killTimer(qtId);
    m_timers.clear();
    hide();
    if (m_loop != nullptr)
        m_loop->exit(m_ended ? m_result : kModalCancel);
}

void MWindow::OnTimer(int)
{
}

void MWindow::CloseWindow()
{
    EndModal(kModalCancel);
    DestroyWindow();
}

void MWindow::timerEvent(QTimerEvent* event)
{
    // Maps the Qt timer id back to the caller's id for OnTimer.
    for (const auto& [ours, qtId] : m_timers) {
        if (qtId == event->timerId()) {
            OnTimer(ours);
            return;
        }
    }
    QWidget::timerEvent(event);
}

void MWindow::closeEvent(QCloseEvent* event)
{
    // Closing always goes through CloseWindow, which decides what the window does.
    event->ignore();
    // The default CloseWindow hides the window and ends any modal run with kModalCancel; the
    // object stays alive.
    CloseWindow();
}

} // namespace kx
