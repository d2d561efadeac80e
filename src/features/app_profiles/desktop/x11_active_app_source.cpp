// Following X11's active window through xcb.
#include "features/app_profiles/desktop/x11_active_app_source.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace kx {

namespace {

// Far more than any class or title needs (in 32-bit units, as xcb counts them).
constexpr std::uint32_t kPropertyLongs = 1024;

struct FreeReply
{
    // xcb allocates replies and events with malloc, so they are released with free.
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

} // namespace

struct X11ActiveAppSource::Connection
{
    ~Connection()
    {
        if (connection != nullptr)
            xcb_disconnect(connection);
    }

    xcb_atom_t Atom(const char* name) const
    {
        // A round trip to the server; only_if_exists is 0, so the atom is created when missing;
        // NONE comes back on error.
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // The property's bytes; empty when the window has none (or is gone).
    std::vector<char> Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const
    {
        // Reads from offset 0 up to kPropertyLongs 32-bit units (4096 bytes); format 0 means the
        // window has no such property.
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, kPropertyLongs), nullptr));
        if (!reply || reply->format == 0)
            return {};
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
        const int length = xcb_get_property_value_length(reply.get());
        return std::vector<char>(bytes, bytes + (length > 0 ? length : 0));
    }

    void Watch(xcb_window_t window, bool on) const
    {
        // Sets this connection's whole event mask on that window; NO_EVENT stops the property
        // notifications.
        const std::uint32_t mask = on ? XCB_EVENT_MASK_PROPERTY_CHANGE : XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
    }

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    // The window whose title changes are being watched; NONE when none is.
    xcb_window_t active = XCB_WINDOW_NONE;
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t supported = XCB_ATOM_NONE;
    xcb_atom_t wmName = XCB_ATOM_NONE;
    xcb_atom_t wmPid = XCB_ATOM_NONE;
    xcb_atom_t utf8 = XCB_ATOM_NONE;
};

X11ActiveAppSource::X11ActiveAppSource(QString display) : m_display(std::move(display))
{
}

X11ActiveAppSource::~X11ActiveAppSource() = default;

bool X11ActiveAppSource::Start(Listener listener)
{
    // The connection is built locally and moved into m_x only on success, so an early return
    // disconnects it through the destructor.
    auto x = std::make_unique<Connection>();
    int screenNumber = 0;
    const QByteArray display = m_display.toLocal8Bit();
    x->connection = xcb_connect(m_display.isEmpty() ? nullptr : display.constData(), &screenNumber);
    // xcb_connect always returns an object; failure shows only through the error check.
    if (xcb_connection_has_error(x->connection))
        return false;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x->connection));
    // Steps to the screen the display name chose; too few screens means failure.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return false;
    x->root = screens.data->root;
    x->activeWindow = x->Atom("_NET_ACTIVE_WINDOW");
    x->supported = x->Atom("_NET_SUPPORTED");
    x->wmName = x->Atom("_NET_WM_NAME");
    x->wmPid = x->Atom("_NET_WM_PID");
    x->utf8 = x->Atom("UTF8_STRING");

    // A window manager that names the active window says so in _NET_SUPPORTED.
    const std::vector<char> supported = x->Property(x->root, x->supported, XCB_ATOM_ATOM);
    bool named = false;
    // _NET_SUPPORTED is a list of 32-bit atoms; each is copied out, and trailing bytes that do not
    // fill an atom are ignored.
    for (std::size_t at = 0; at + sizeof(xcb_atom_t) <= supported.size(); at += sizeof(xcb_atom_t)) {
        xcb_atom_t atom = XCB_ATOM_NONE;
        std::memcpy(&atom, supported.data() + at, sizeof atom);
        named = named || atom == x->activeWindow;
    }
    if (!named)
        return false;

    // Watching the root's properties makes changes of _NET_ACTIVE_WINDOW arrive as events.
    x->Watch(x->root, true);
    xcb_flush(x->connection);
    m_x = std::move(x);
    m_listener = std::move(listener);
    m_notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_x->connection), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { OnEvents(); });
    // The application in front at start is reported at once.
    ReadActiveWindow();
    return true;
}

void X11ActiveAppSource::OnEvents()
{
    // Every queued event is handled: xcb may already have read several from the socket, and the
    // notifier fires only while the socket itself has more. The mask 0x7F strips the flag marking
    // events sent by other clients.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_x->connection)) {
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (change->window == m_x->root && change->atom == m_x->activeWindow)
                ReadActiveWindow();
            else if (change->window == m_x->active &&
                     (change->atom == m_x->wmName || change->atom == XCB_ATOM_WM_NAME))
                ReadTitle();
        }
        std::free(event);
    }
    if (xcb_connection_has_error(m_x->connection)) {
        // The X server went away: nothing more will come.
        m_notifier->setEnabled(false);
    }
}

void X11ActiveAppSource::ReadActiveWindow()
{
    // The active window's id is the property's first 32 bits; no property or a short value leaves
    // it NONE.
    const std::vector<char> value = m_x->Property(m_x->root, m_x->activeWindow, XCB_ATOM_WINDOW);
    xcb_window_t window = XCB_WINDOW_NONE;
    if (value.size() >= sizeof window)
        std::memcpy(&window, value.data(), sizeof window);
    // The watch moves from the old window to the new one, so only one window is watched at a time;
    // the flush sends the mask changes.
    if (window != m_x->active) {
        // Only the active window's title changes are of interest.
        if (m_x->active != XCB_WINDOW_NONE)
            m_x->Watch(m_x->active, false);
        m_x->active = window;
        if (window != XCB_WINDOW_NONE)
            m_x->Watch(window, true);
        xcb_flush(m_x->connection);
    }
    ActiveApp app;
    if (window != XCB_WINDOW_NONE) {
        // WM_CLASS holds the instance and the class, each ending in a zero byte.
        const std::vector<char> names = m_x->Property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        const auto firstEnd = std::find(names.begin(), names.end(), '\0');
        app.instance = QString::fromLatin1(names.data(), firstEnd - names.begin());
        if (firstEnd != names.end()) {
            const auto secondEnd = std::find(firstEnd + 1, names.end(), '\0');
            app.appId = QString::fromLatin1(&*(firstEnd + 1), secondEnd - (firstEnd + 1));
        }
        if (app.appId.isEmpty())
            app.appId = app.instance;
        // _NET_WM_PID is one 32-bit number; without it the process stays 0.
        const std::vector<char> pid = m_x->Property(window, m_x->wmPid, XCB_ATOM_CARDINAL);
        if (pid.size() >= sizeof(std::uint32_t)) {
            std::uint32_t number = 0;
            std::memcpy(&number, pid.data(), sizeof number);
            app.pid = number;
        }
    }
    // The whole app is replaced, so nothing of the previous window remains; ReadTitle completes it
    // and decides whether to report.
    m_app = app;
    ReadTitle();
}

void X11ActiveAppSource::ReadTitle()
{
    QString title;
    if (m_x->active != XCB_WINDOW_NONE) {
        // The UTF-8 _NET_WM_NAME is preferred; without it the title falls back to WM_NAME read as
        // Latin-1.
        const std::vector<char> utf8 = m_x->Property(m_x->active, m_x->wmName, m_x->utf8);
        if (!utf8.empty()) {
            title = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        } else {
            const std::vector<char> plain = m_x->Property(m_x->active, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
            title = QString::fromLatin1(plain.data(), static_cast<qsizetype>(plain.size()));
        }
    }
    m_app.title = title;
    // A title set again unchanged, or a focus change back to the same window, is no news.
    if (m_app == m_told)
        return;
    // Remembered before the listener is called, so only real changes are reported.
    m_told = m_app;
    if (m_listener)
        m_listener(m_app);
}

} // namespace kx
