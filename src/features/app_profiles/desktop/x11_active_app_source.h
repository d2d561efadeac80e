// The application in front on X11: the window manager's _NET_ACTIVE_WINDOW on the root window,
// and that window's WM_CLASS, title and _NET_WM_PID. It listens for property changes on its own
// connection to the X server (nothing polls), so it works whatever Qt itself is drawn on.
#pragma once

#include "features/app_profiles/active_app_source.h"

#include <QString>
#include <memory>

class QSocketNotifier;

namespace kx {

class X11ActiveAppSource final : public ActiveAppSource
{
public:
    // display: the X display to watch (empty: $DISPLAY).
    explicit X11ActiveAppSource(QString display = {});
    ~X11ActiveAppSource() override;
    X11ActiveAppSource(const X11ActiveAppSource&) = delete;
    X11ActiveAppSource& operator=(const X11ActiveAppSource&) = delete;

    // False without an X server, or when its window manager does not name the active window.
    bool Start(Listener listener) override;
    QString Name() const override { return QStringLiteral("X11"); }

private:
    struct Connection;
    void OnEvents();
    void ReadActiveWindow();
    void ReadTitle();

    QString m_display;
    std::unique_ptr<Connection> m_x;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Listener m_listener;
    ActiveApp m_app;
    ActiveApp m_told;
};

} // namespace kx
