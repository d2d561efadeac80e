// A window whose controls are created by kind name and numeric id, with notifications routed to
// one virtual handler.
#pragma once

#include "gui/widgets/m_control.h"
#include "gui/widgets/m_window.h"

#include <QPixmap>
#include <map>

namespace kx {

class MDialog : public MWindow
{
    Q_OBJECT

public:
    explicit MDialog(QWidget* parent = nullptr);
    ~MDialog() override;

    // Creates a control of the kind inside parent (null: the dialog itself), at a place in
    // design units. Returns null for an unknown kind.
    MControl* CreateControl(const QString& kind, int id, const QRect& designRect, MControl* parent = nullptr,
                            bool visible = true, bool enabled = true);
    // A plain grouping area that holds other controls.
    MControl* CreateArea(int id, const QRect& designRect, MControl* parent = nullptr, bool visible = true);
    MControl* GetControl(int id) const;
    template <class T> T* GetControlAs(int id) const { return dynamic_cast<T*>(GetControl(id)); }

    // Background image from the skin; the dialog paints the theme's background where it is missing.
    void LoadBKImage(const QString& skinFile);
    void SetBackColor(const QColor& colour)
    {
        m_backColor = colour;
        update();
    }
    // Translucent corners around the rounded background.
    void SetLayeredWindow(bool layered);
    // A press on the background moves the window.
    void EnableWndDrag(bool enabled) { m_dragEnabled = enabled; }
    // The animation tick for controls that asked for it (AddMTimer). It runs only while the
    // dialog is on screen (shown, not minimised) and a control asks for it.
    void SetMTimer(int intervalMs);
    // Starts or stops the tick after what it depends on changed (a control's AddMTimer).
    void UpdateMTimer();
    bool IsMTimerRunning() const { return m_mTimerId != 0; }
    // Hands every notification of this dialog to another dialog as well (null: none).
    void SetMessage(MDialog* receiver) { m_messageReceiver = receiver; }
    void SetFocusControl(int id);
    void DoOK()
    {
        EndModal(kModalOk);
        DestroyWindow();
    }
    void DoCancel()
    {
        EndModal(kModalCancel);
        DestroyWindow();
    }

    // Called by controls; delivers to OnMessage.
    void DispatchNotification(const Notification& notification);
    // Starts moving the window with the mouse (system move where the platform offers it).
    void StartWindowDrag(const QPoint& globalPos);

protected:
    // The dialog's controls are created here; the default creates none.
    bool OnInitDialog() override;
    virtual void InitUI() {}
    // Places the controls; called after InitUI and on resizes.
    virtual void UISize() {}
    virtual void OnMessage(int id, int code, int value, const QString& text);
    // Left press on the background (not on a control).
    virtual void OnLButtonDown(const QPoint& pos);
    virtual void OnMinimize() { showMinimized(); }
    virtual void OnMaximize() { isMaximized() ? showNormal() : showMaximized(); }

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void TickControls();
    bool AnyControlWantsMTimer() const;

    std::map<int, MControl*> m_controls;
    QString m_backImageName;
    QColor m_backColor;
    bool m_layered = false;
    bool m_dragEnabled = false;
    bool m_manualDrag = false;
    QPoint m_dragOffset;
    int m_mTimerIntervalMs = 0;
    int m_mTimerId = 0; // running Qt timer, 0 when stopped
    MDialog* m_messageReceiver = nullptr;
    bool m_inited = false;
};

} // namespace kx
