// Following the focused window of a wlroots compositor.
#include "features/app_profiles/desktop/wlr_active_app_source.h"

#include "foreign_toplevel_v1-client-protocol.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <cstring>
#include <wayland-client.h>

namespace kx {

namespace {

// The handle's "activated" state: the window has the focus.
constexpr std::uint32_t kStateActivated = 2;
// The newest version of the window list this program speaks.
constexpr std::uint32_t kManagerVersion = 3;

} // namespace

// Each Window is owned by m_windows and is the user data of its handle's listener, so the
// callbacks below reach both it and its source.
struct WlrActiveAppSource::Window
{
    WlrActiveAppSource* source = nullptr;
    zwlr_foreign_toplevel_handle_v1* handle = nullptr;
    // What the compositor said since its last "done", and what holds after it.
    QString appId, title;
    // The state in effect after the last "done"; OnWindowDone compares it with the pending state
    // to spot the focus arriving.
    bool activated = false;
    QString pendingAppId, pendingTitle;
    bool pendingActivated = false;
};

namespace {

using Window = WlrActiveAppSource::Window;

// Title, app id and state are only stored as pending; they take effect together at "done", so a
// half-applied change is never reported.
void OnTitle(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title)
{
    static_cast<Window*>(data)->pendingTitle = QString::fromUtf8(title);
}

void OnAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId)
{
    static_cast<Window*>(data)->pendingAppId = QString::fromUtf8(appId);
}

// Used for both output enter and leave: the listener needs a function for each event, and outputs
// play no part here.
void OnOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*)
{
}

// The states come as an array of 32-bit values; each one is copied out with memcpy rather than
// read through a cast, and an empty array means not activated.
void OnState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states)
{
    bool activated = false;
    const std::size_t count = states->size / sizeof(std::uint32_t);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t state = 0;
        std::memcpy(&state, static_cast<const char*>(states->data) + i * sizeof state, sizeof state);
        activated = activated || state == kStateActivated;
    }
    static_cast<Window*>(data)->pendingActivated = activated;
}

// The compositor's "done" closes one batch of changes: the pending values are committed and
// reported if need be.
void OnDone(void* data, zwlr_foreign_toplevel_handle_v1*)
{
    auto* window = static_cast<Window*>(data);
    window->source->OnWindowDone(*window);
}

// After "closed" the handle gets no further events; OnWindowClosed destroys it and frees the
// Window.
void OnClosed(void* data, zwlr_foreign_toplevel_handle_v1*)
{
    auto* window = static_cast<Window*>(data);
    window->source->OnWindowClosed(*window);
}

void OnParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*)
{
}

// The listener is positional and must follow the protocol's event order: title, app_id,
// output_enter, output_leave, state, done, closed, parent.
const zwlr_foreign_toplevel_handle_v1_listener kWindowListener = {OnTitle, OnAppId, OnOutput, OnOutput,
                                                                  OnState, OnDone,  OnClosed, OnParent};

void OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle)
{
    static_cast<WlrActiveAppSource*>(data)->OnNewWindow(handle);
}

// The manager is destroyed here and the source forgets it; no new windows are announced after
// this.
void OnFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager)
{
    // The compositor stopped the list: the manager is gone with this event.
    zwlr_foreign_toplevel_manager_v1_destroy(manager);
    static_cast<WlrActiveAppSource*>(data)->OnManager(nullptr);
}

const zwlr_foreign_toplevel_manager_v1_listener kManagerListener = {OnToplevel, OnFinished};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version)
{
    // Only the window-list manager is bound; every other global is ignored.
    if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) != 0)
        return;
    auto* source = static_cast<WlrActiveAppSource*>(data);
    // Bound at the lower of the compositor's version and kManagerVersion; a compositor offering 2
    // is bound at 2.
    auto* manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(
        registry, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, kManagerVersion)));
    zwlr_foreign_toplevel_manager_v1_add_listener(manager, &kManagerListener, source);
    source->OnManager(manager);
}

void OnGlobalRemoved(void*, wl_registry*, std::uint32_t)
{
}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemoved};

} // namespace

WlrActiveAppSource::WlrActiveAppSource(QStringList ownAppIds) : m_ownAppIds(std::move(ownAppIds))
{
}

WlrActiveAppSource::~WlrActiveAppSource()
{
    // The notifier goes first so no more reads run during teardown; handles, manager and registry
    // are destroyed before the display they live on is disconnected.
    m_notifier.reset();
    for (const std::unique_ptr<Window>& window : m_windows)
        zwlr_foreign_toplevel_handle_v1_destroy(window->handle);
    if (m_manager != nullptr)
        zwlr_foreign_toplevel_manager_v1_destroy(m_manager);
    if (m_registry != nullptr)
        wl_registry_destroy(m_registry);
    if (m_display != nullptr)
        wl_display_disconnect(m_display);
}

bool WlrActiveAppSource::Start(Listener listener)
{
    // nullptr connects to the compositor named by $WAYLAND_DISPLAY.
    m_display = wl_display_connect(nullptr);
    if (m_display == nullptr)
        return false;
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &kRegistryListener, this);
    // The globals, then the windows open now.
    if (wl_display_roundtrip(m_display) < 0 || m_manager == nullptr || wl_display_roundtrip(m_display) < 0)
        return false;
    // The listener is set only after the round trips, so OnWindowDone reports nothing during them;
    // the loop below reports the focused window once.
    m_listener = std::move(listener);
    // The notifier is also the connection's context object, so the callback cannot outlive it.
    m_notifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(m_display), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { OnEvents(); });
    for (const std::unique_ptr<Window>& window : m_windows) {
        if (window->activated)
            Tell(*window);
    }
    return true;
}

void WlrActiveAppSource::OnEvents()
{
    // The socket has news: read it and run the callbacks; a broken connection ends the watch.
    if (wl_display_dispatch(m_display) < 0) {
        // The connection is broken: the notifier is switched off so it does not fire again.
        m_notifier->setEnabled(false);
        return;
    }
    // Sends requests made inside the callbacks, such as destroying a closed window's handle.
    wl_display_flush(m_display);
}

void WlrActiveAppSource::OnNewWindow(zwlr_foreign_toplevel_handle_v1* handle)
{
    // Each Window sits on the heap so the address given to the listener stays valid while
    // m_windows grows.
    auto window = std::make_unique<Window>();
    window->source = this;
    window->handle = handle;
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kWindowListener, window.get());
    m_windows.push_back(std::move(window));
}

void WlrActiveAppSource::OnWindowDone(Window& window)
{
    const bool wasActivated = window.activated;
    // Example: the window in front retitled "a" to "b" gives changed true and a report; a window
    // losing the focus gives activated false and no report, since the newly focused window's
    // "done" reports instead.
    const bool changed = window.appId != window.pendingAppId || window.title != window.pendingTitle;
    window.appId = window.pendingAppId;
    window.title = window.pendingTitle;
    window.activated = window.pendingActivated;
    // The focus came to this window, or the window in front changed its name or title.
    if (window.activated && (!wasActivated || changed) && m_listener)
        Tell(window);
}

void WlrActiveAppSource::OnWindowClosed(Window& window)
{
    // The handle is destroyed before the Window is erased; the reference must not be used after
    // the erase.
    zwlr_foreign_toplevel_handle_v1_destroy(window.handle);
    std::erase_if(m_windows,
                  [&window](const std::unique_ptr<Window>& held) { return held.get() == &window; });
}

void WlrActiveAppSource::Tell(const Window& window)
{
    // This protocol gives neither a WM_CLASS instance nor a process, so those stay empty and 0
    // except for this program's own app ids.
    ActiveApp app{window.appId, {}, window.title, 0};
    if (m_ownAppIds.contains(window.appId))
        app.pid = QCoreApplication::applicationPid();
    // The same app and title as last reported, for example when the focus moves between two
    // windows of one application, is not reported again.
    if (app == m_told)
        return;
    m_told = app;
    m_listener(app);
}

} // namespace kx
