// A frameless top-level window with a modal run, numbered timers and window-style helpers.
#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <map>

class QEventLoop;

namespace kx {

// Modal results.
inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;

// Show commands, as the start-up sequence and the tray pass them.
inline constexpr int kShowHide = 0;
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMaximized = 3;
inline constexpr int kShow = 5;
inline constexpr int kShowMinimized = 6;
inline constexpr int kShowRestore = 9;

// Window class name of plain windows of the widget layer.
inline constexpr char kWindowClassName[] = "MWindow";

class MWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MWindow(QWidget* parent = nullptr);
    ~MWindow() override;

    // Sets up the window: owner (may be null), title, place in design units, class name, and
    // whether it is a small tool window (no task-bar entry). Returns false when already created.
    bool Create(QWidget* owner, const QString& title, const QRect& designRect,
                const QString& className = QString::fromLatin1(kWindowClassName), bool toolWindow = false);
    bool IsCreated() const { return m_created; }
    QString ClassName() const { return m_className; }

    // Runs the window modally until DoOK / DoCancel / DestroyWindow; returns the result.
    int ShowModal(int showCommand = kShow);
    int ShowModal2(int showCommand = kShow) { return ShowModal(showCommand); }
    bool IsInModalRun() const { return m_loop != nullptr; }
    // Shows the window without waiting: modal to its owner's windows, ended like a modal run.
    void ShowModeless(int showCommand = kShow);
    // Ends the modal run with a result (also when called before the run started).
    void EndModal(int result);
    int ModalResult() const { return m_result; }

    // Centres over the reference window, or on the screen when there is none.
    void CenterWindow(QWidget* reference = nullptr);
    void ShowWindow(int showCommand);
    void SetWindowPos(const QRect& rect);
    void SetIcon(const QIcon& icon);
    void SetTimer(int timerId, int intervalMs);
    void KillTimer(int timerId);
    bool HasTimer(int timerId) const;
    QWidget* GetSafeHwnd() { return this; }
    QRect GetClientRect() const { return rect(); }
    QPoint ClientToScreen(const QPoint& point) const { return mapToGlobal(point); }
    QPoint ScreenToClient(const QPoint& point) const { return mapFromGlobal(point); }
    void InvalidateRect() { update(); }
    void EnableWindow(bool enabled) { setEnabled(enabled); }
    // Hides the window and ends its modal run; the object stays with its owner.
    void DestroyWindow();

protected:
    // Called once, when the window is first shown by ShowModal.
    virtual bool OnInitDialog() { return true; }
    virtual void OnTimer(int timerId);
    // Window closing (from the window manager or code); the default ends the run with cancel.
    virtual void CloseWindow();

    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_created = false;
    bool m_initialised = false;
    QString m_className = QString::fromLatin1(kWindowClassName);
    QEventLoop* m_loop = nullptr;
    int m_result = 0;
    bool m_ended = false;        // EndModal was called for the current (or coming) run
    std::map<int, int> m_timers; // our timer id -> Qt timer id
};

} // namespace kx
