// The lighting SDK server's connection loop over plain sockets and poll().
#include "features/openrgb/orgb_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kx::orgb {

namespace {

// A client that stops reading while replies pile up past this is dropped.
constexpr std::size_t kMaxPendingOutput = 4 * 1024 * 1024;
// Connections past this many are accepted and closed at once, so the pending queue still drains.
constexpr int kMaxClients = 32;

// Resetting to -1 means a second call on the same descriptor closes nothing.
void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

// Touched only by the server thread: input holds bytes not yet a whole packet, output holds
// replies not yet sent.
struct LightingSdkServer::Connection
{
    int fd = -1;
    std::vector<std::uint8_t> input;
    std::vector<std::uint8_t> output;
    // Stays 0 until the client asks, which sets the layout used to read its update-mode requests.
    std::uint32_t version = 0; // until the client asks for the protocol version
    std::string clientName;
};

LightingSdkServer::LightingSdkServer(ServerCallbacks callbacks) : m_callbacks(std::move(callbacks))
{
}

LightingSdkServer::~LightingSdkServer()
{
    // The thread must end before the members it uses are destroyed.
    Stop();
}

std::string LightingSdkServer::LastError() const
{
    // Locked because Start can write the error while another thread reads it.
    std::lock_guard lock(m_mutex);
    return m_error;
}

bool LightingSdkServer::Start(std::uint16_t port, const std::string& address)
{
    // Any running server is stopped first, so Start also serves as a restart on a new address or
    // port.
    Stop();
    // Records why and closes both descriptors, so a failed start leaves nothing open; returns
    // false so each step can end with return fail(...).
    auto fail = [this](const std::string& why) {
        std::lock_guard lock(m_mutex);
        m_error = why;
        CloseFd(m_listenFd);
        CloseFd(m_wakeFd);
        return false;
    };
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    // Only numeric IPv4 text is accepted; a host name fails here.
    if (::inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1)
        return fail("not an IPv4 address: " + address);

    // Non-blocking, so the accept loop ends on EAGAIN instead of waiting.
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        return fail(std::string("socket: ") + std::strerror(errno));
    const int on = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(m_listenFd, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0)
        return fail("cannot listen on " + address + ":" + std::to_string(port) + ": " + std::strerror(errno));
    if (::listen(m_listenFd, 8) != 0)
        return fail(std::string("listen: ") + std::strerror(errno));
    socklen_t length = sizeof where;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&where), &length);
    // Read back from the socket, so asking for port 0 yields the port the system picked.
    m_port = ntohs(where.sin_port);

    // Poll waits on this descriptor too; Wake writes to it so other threads can end a wait without
    // a client sending anything.
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0)
        return fail(std::string("eventfd: ") + std::strerror(errno));
    // Cleared before the thread starts so a server that was stopped runs its loop again.
    m_stopping = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void LightingSdkServer::Stop()
{
    // A server never started, or already stopped, has no thread, and nothing is done.
    if (!m_thread.joinable())
        return;
    // Sets the flag, then wakes poll so the loop sees it; the join comes before the connections
    // are closed because only the thread may touch them.
    m_stopping = true;
    Wake();
    m_thread.join();
    for (auto& connection : m_connections)
        CloseFd(connection->fd);
    m_connections.clear();
    // The count is zeroed directly, so stopping does not call lastClientLeft.
    m_clientCount = 0;
    CloseFd(m_listenFd);
    CloseFd(m_wakeFd);
    m_port = 0;
}

void LightingSdkServer::SetControllers(std::vector<ControllerData> controllers)
{
    {
        std::lock_guard lock(m_mutex);
        m_controllers = std::move(controllers);
        m_colours.clear();
        for (const ControllerData& controller : m_controllers) {
            std::vector<Rgb> colours = controller.colours;
            // Each colour list is sized to its LED count (a short list padded, a long one cut), so
            // an LED index checked against the leds list is also valid here.
            colours.resize(controller.leds.size());
            m_colours.push_back(std::move(colours));
        }
        // Changes not yet delivered are dropped along with the old list.
        m_coloursChanged.assign(m_controllers.size(), false);
    }
    // The thread appends a device-list notice to every connection on its next round.
    m_listChanged = true;
    Wake();
}

void LightingSdkServer::SetActiveMode(std::uint32_t deviceIndex, std::uint32_t modeIndex)
{
    std::lock_guard lock(m_mutex);
    // A device or mode index out of range is ignored.
    if (deviceIndex < m_controllers.size() && modeIndex < m_controllers[deviceIndex].modes.size())
        m_controllers[deviceIndex].activeMode = static_cast<std::int32_t>(modeIndex);
}

// Marks the device so the next round hands its stored colours to the colours callback again, even
// without a new request.
void LightingSdkServer::DeliverColoursAgain(std::uint32_t deviceIndex)
{
    {
        std::lock_guard lock(m_mutex);
        if (deviceIndex >= m_coloursChanged.size())
            return;
        m_coloursChanged[deviceIndex] = true;
    }
    Wake();
}

void LightingSdkServer::Wake()
{
    // No-op when not started; each write adds 1 to the counter, so several wakes before the read
    // count as one.
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_wakeFd, &one, sizeof one);
    }
}

void LightingSdkServer::Run()
{
    std::vector<pollfd> polled;
    while (!m_stopping) {
        // Exchanged to false, so several SetControllers calls before a round send one notice.
        if (m_listChanged.exchange(false)) {
            const auto notice = DeviceListUpdatedNotice();
            for (auto& connection : m_connections)
                connection->output.insert(connection->output.end(), notice.begin(), notice.end());
        }
        polled.clear();
        // Slots 0 and 1 are always the wake and listen descriptors; connection i sits at slot i +
        // 2.
        polled.push_back({m_wakeFd, POLLIN, 0});
        polled.push_back({m_listenFd, POLLIN, 0});
        for (auto& connection : m_connections) {
            // POLLOUT is asked for only with output pending; otherwise a writable socket would end
            // every wait at once.
            const short events = static_cast<short>(POLLIN | (connection->output.empty() ? 0 : POLLOUT));
            polled.push_back({connection->fd, events, 0});
        }
        // No timeout: only a socket event or Wake ends the wait; an interrupted wait loops again
        // and any other poll error ends the thread.
        if (::poll(polled.data(), polled.size(), -1) < 0 && errno != EINTR)
            break;
        if (polled[0].revents & POLLIN) {
            std::uint64_t count = 0;
            // Reading clears the counter so the descriptor does not stay readable and spin the
            // loop.
            [[maybe_unused]] const auto got = ::read(m_wakeFd, &count, sizeof count);
        }
        if (polled[1].revents & POLLIN)
            Accept();

        // Connections accepted just now are not in this round's poll list.
        const std::size_t polledConnections = polled.size() - 2;
        std::vector<bool> keep(m_connections.size(), true);
        // Bounded by both sizes, since Accept may have appended connections after the poll list
        // was built.
        for (std::size_t i = 0; i < polledConnections && i < m_connections.size(); ++i) {
            Connection& connection = *m_connections[i];
            const short events = polled[i + 2].revents;
            // Hang-ups and errors go through Receive too, where recv returns 0 or fails and the
            // connection is dropped.
            if (events & (POLLIN | POLLHUP | POLLERR))
                keep[i] = Receive(connection);
            // Flushed in the same round so replies to the requests just read go out without
            // waiting for another poll.
            if (keep[i] && !connection.output.empty())
                keep[i] = Flush(connection);
        }
        // Runs after every connection was read, so several colour updates in one round reach the
        // callback once per device, with the newest colours.
        DeliverColours();
        // Erased from the back so the indices of later entries, and their keep flags, stay
        // aligned.
        for (std::size_t i = m_connections.size(); i-- > 0;) {
            if (!keep[i]) {
                CloseFd(m_connections[i]->fd);
                m_connections.erase(m_connections.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        // The callback fires only when the count drops from some to none: two clients leaving in
        // the same round give before 2, now 0, and one call.
        const std::size_t before = m_clientCount.exchange(m_connections.size());
        if (before > 0 && m_connections.empty() && m_callbacks.lastClientLeft)
            m_callbacks.lastClientLeft();
    }
}

void LightingSdkServer::Accept()
{
    for (;;) {
        // Accepts until EAGAIN, so every pending connection is taken in one round.
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        if (m_connections.size() >= kMaxClients) {
            ::close(fd);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        m_connections.push_back(std::move(connection));
    }
}

bool LightingSdkServer::Receive(Connection& connection)
{
    // Reads 16 KiB at a time until the socket has no more, parsing after each chunk.
    std::uint8_t chunk[16 * 1024];
    for (;;) {
        const ssize_t got = ::recv(connection.fd, chunk, sizeof chunk, 0);
        // A read of zero bytes means the peer closed its side.
        if (got == 0)
            return false; // the client left
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            if (errno == EINTR)
                continue;
            return false;
        }
        connection.input.insert(connection.input.end(), chunk, chunk + got);

        // Every whole packet received so far; a header is checked as soon as it is complete, so
        // a bad one closes the connection before its body is waited for.
        std::size_t used = 0;
        // With 20 bytes buffered and a header announcing a 10-byte body, 26 are needed, so the
        // loop stops and waits for more.
        while (connection.input.size() - used >= kHeaderSize) {
            const std::span<const std::uint8_t> rest(connection.input.data() + used,
                                                     connection.input.size() - used);
            const auto header = ParseHeader(rest);
            if (!header)
                return false;
            // A body not yet complete stays in input; only bytes before used are erased.
            if (rest.size() - kHeaderSize < header.value->size)
                break;
            // Copied out so Handle sees a body of exactly header.size bytes.
            const std::vector<std::uint8_t> body(rest.begin() + kHeaderSize,
                                                 rest.begin() + kHeaderSize + header.value->size);
            used += kHeaderSize + header.value->size;
            // A request that fails to parse closes the connection.
            if (!Handle(connection, *header.value, body))
                return false;
        }
        // Whole packets are removed after each chunk; a partial one stays for the next.
        connection.input.erase(connection.input.begin(),
                               connection.input.begin() + static_cast<std::ptrdiff_t>(used));
    }
    // A client whose unsent replies pass the limit is dropped here as well as in Flush.
    return connection.output.size() <= kMaxPendingOutput;
}

bool LightingSdkServer::Handle(Connection& connection, const Header& header,
                               const std::vector<std::uint8_t>& body)
{
    // The controllers and colours are shared with SetControllers and the other setters, so parsing
    // and handling hold the lock.
    std::unique_lock lock(m_mutex);
    // Parsed under the same lock as the handling below, so the indices it checked still match the
    // list used below.
    const auto request = ParseRequest(header, body, RequestContext{connection.version, m_controllers});
    if (!request)
        return false;
    auto send = [&connection](const std::vector<std::uint8_t>& packet) {
        connection.output.insert(connection.output.end(), packet.begin(), packet.end());
    };
    const Request& r = *request.value;
    if (std::holds_alternative<RequestControllerCount>(r)) {
        send(ControllerCountReply(static_cast<std::uint32_t>(m_controllers.size())));
    } else if (const auto* data = std::get_if<RequestControllerData>(&r)) {
        // An empty request has version 0 and gets the oldest layout.
        const std::uint32_t version = std::min(data->version, kOfferedProtocolVersion);
        send(ControllerDataReply(data->deviceIndex, m_controllers[data->deviceIndex], version));
    } else if (const auto* asked = std::get_if<RequestProtocolVersion>(&r)) {
        // The agreed version is stored for later requests, but the reply states the offered
        // version.
        connection.version = AgreedVersion(asked->clientVersion);
        send(ProtocolVersionReply());
    } else if (const auto* name = std::get_if<SetClientName>(&r)) {
        connection.clientName = name->name;
    } else if (std::holds_alternative<RequestProfileList>(r)) {
        // No profiles are offered; the reply is an empty list.
        send(ProfileListReply({}));
    } else if (const auto* all = std::get_if<UpdateLeds>(&r)) {
        m_colours[all->deviceIndex] = all->colours;
        m_coloursChanged[all->deviceIndex] = true;
    } else if (const auto* zone = std::get_if<UpdateZoneLeds>(&r)) {
        const ControllerData& controller = m_controllers[zone->deviceIndex];
        std::size_t start = 0;
        // A zone starts after all earlier zones' LEDs: with zones of 3 and 4 LEDs, zone 2 starts
        // at 7.
        for (std::uint32_t z = 0; z < zone->zoneIndex; ++z)
            start += controller.zones[z].ledsCount;
        auto& colours = m_colours[zone->deviceIndex];
        // Also bounded by the colour list's size.
        for (std::size_t i = 0; i < zone->colours.size() && start + i < colours.size(); ++i)
            colours[start + i] = zone->colours[i];
        m_coloursChanged[zone->deviceIndex] = true;
    } else if (const auto* one = std::get_if<UpdateSingleLed>(&r)) {
        m_colours[one->deviceIndex][one->ledIndex] = one->colour;
        m_coloursChanged[one->deviceIndex] = true;
    } else if (const auto* custom = std::get_if<SetCustomMode>(&r)) {
        // Unlocked before the callback so it can call back into the server without locking the
        // mutex twice.
        lock.unlock();
        if (m_callbacks.customMode)
            m_callbacks.customMode(custom->deviceIndex);
    } else if (const auto* mode = std::get_if<UpdateMode>(&r)) {
        // The controller reports the chosen mode and its parameters from now on, as a device
        // would that took them.
        ControllerData& controller = m_controllers[mode->deviceIndex];
        // The request is copied and clamped while the lock is held, so the callback gets the
        // stored mode even after unlocking.
        UpdateMode update = *mode;
        update.mode = ClientModeWithin(controller.modes[mode->modeIndex], mode->mode);
        controller.modes[mode->modeIndex] = update.mode;
        controller.activeMode = static_cast<std::int32_t>(mode->modeIndex);
        lock.unlock();
        if (m_callbacks.mode)
            m_callbacks.mode(update.deviceIndex, update.modeIndex, update.mode, update.save);
    }
    return true;
}

bool LightingSdkServer::Flush(Connection& connection)
{
    // Sends until the socket would block; whatever is left waits for POLLOUT.
    while (!connection.output.empty()) {
        const ssize_t sent =
            ::send(connection.fd, connection.output.data(), connection.output.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            if (errno == EINTR)
                continue;
            return false;
        }
        // A partial send removes only the bytes actually sent.
        connection.output.erase(connection.output.begin(), connection.output.begin() + sent);
    }
    return connection.output.size() <= kMaxPendingOutput;
}

void LightingSdkServer::DeliverColours()
{
    // Changes are copied out under the lock and the callback runs after it is released, so a slow
    // callback does not hold up Handle.
    std::vector<std::pair<std::uint32_t, std::vector<Rgb>>> changed;
    {
        std::lock_guard lock(m_mutex);
        for (std::size_t i = 0; i < m_coloursChanged.size(); ++i) {
            if (m_coloursChanged[i]) {
                changed.emplace_back(static_cast<std::uint32_t>(i), m_colours[i]);
                // Cleared when taken, so each change reaches the callback once.
                m_coloursChanged[i] = false;
            }
        }
    }
    if (m_callbacks.colours)
        for (const auto& [device, colours] : changed)
            m_callbacks.colours(device, colours);
}

} // namespace kx::orgb
