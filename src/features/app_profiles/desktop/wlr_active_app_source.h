// The application in front on wlroots compositors (Sway, Hyprland, river, labwc...): their list
// of open windows, in which the window with the focus carries the "activated" state. Its own
// connection to the compositor, read when the socket has news (nothing polls).
#pragma once

#include "features/app_profiles/active_app_source.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

namespace kx {

class WlrActiveAppSource final : public ActiveAppSource
{
public:
    // ownAppIds: the app ids this program's own windows have (they are reported with this
    // process's id, as X11 reports them, so following leaves them alone).
    explicit WlrActiveAppSource(QStringList ownAppIds = {});
    ~WlrActiveAppSource() override;
    WlrActiveAppSource(const WlrActiveAppSource&) = delete;
    WlrActiveAppSource& operator=(const WlrActiveAppSource&) = delete;

    // False without a Wayland compositor, or one that does not list its windows this way.
    bool Start(Listener listener) override;
    QString Name() const override { return QStringLiteral("wlroots"); }

    // The compositor's handles call these (from the Wayland callbacks).
    struct Window;
    void OnWindowDone(Window& window);
    void OnWindowClosed(Window& window);
    void OnNewWindow(zwlr_foreign_toplevel_handle_v1* handle);
    void OnManager(zwlr_foreign_toplevel_manager_v1* manager) { m_manager = manager; }

private:
    void OnEvents();
    void Tell(const Window& window);

    QStringList m_ownAppIds;
    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    zwlr_foreign_toplevel_manager_v1* m_manager = nullptr;
    std::vector<std::unique_ptr<Window>> m_windows;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Listener m_listener;
    ActiveApp m_told;
};

} // namespace kx
