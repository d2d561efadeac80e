// Lock file and local socket that keep one program per product name.
#include "app/single_instance.h"

#include "platform/instance_lock.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kx {

namespace {

// The exit request is this prefix followed by the key as a decimal number; the trailing space is
// part of the prefix.
constexpr char kRaiseLine[] = "raise";
constexpr char kExitMessagePrefix[] = "exit ";
// A request is one short line; anything longer is not ours.
constexpr qsizetype kMaxRequestLength = 64;
// How many connections may wait unaccepted before further connects are refused or delayed.
constexpr int kListenBacklog = 8;

// The socket sits in the temporary folder, as a local socket of the same name always has, so a
// program of another version finds it too.
QByteArray SocketPath(const QString& name)
{
    // The temporary folder plus the channel name, turned into the local file-name encoding for the
    // socket calls.
    return QFile::encodeName(QDir::tempPath() + u'/' + name);
}

bool AddressOf(const QByteArray& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    // A path of sizeof sun_path bytes or more is refused, so the zeroed address always keeps a
    // terminating NUL after the copied bytes.
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

// Only this user may ask us to come forward or to end.
bool CallerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    // SO_PEERCRED gives the connecting process's credentials; if getsockopt fails, the caller
    // counts as another user and is turned away.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

} // namespace

SingleInstance::SingleInstance(const QString& productName, const QString& folder)
    : m_productName(productName), m_name(ChannelName(productName)), m_folder(folder.isEmpty() ? QDir::tempPath() : folder)
{
}

SingleInstance::~SingleInstance()
{
    // HangUp removes the caller from m_callers, so taking the back each time empties the list.
    while (!m_callers.empty())
        HangUp(m_callers.back().get());
    // Listening state exists only when Listen succeeded; the notifier goes before its descriptor
    // is closed, then the socket file is removed.
    if (m_listenFd >= 0) {
        delete m_listening;
        ::close(m_listenFd);
        ::unlink(m_socketPath.constData());
    }
}

QString SingleInstance::ChannelName(const QString& productName)
{
    return InstanceChannelName(productName);
}

SingleInstance::Role SingleInstance::Acquire()
{
    m_lock = std::make_unique<QLockFile>(InstanceLockPath(m_productName, m_folder));
    // A lock left by a program that crashed is taken over (QLockFile checks the process).
    m_lock->setStaleLockTime(0);
    // tryLock(0) does not wait. Only LockFailedError means another process holds the lock; any
    // other error gives Unavailable.
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError)
            return Role::Second;
        return Role::Unavailable;
    }
    // A failure inside Listen is silent: the role stays First even when no socket could be opened.
    Listen();
    return Role::First;
}

void SingleInstance::Listen()
{
    const QByteArray path = SocketPath(m_name);
    sockaddr_un address;
    if (!AddressOf(path, address))
        return;
    // Non-blocking, so accept and read inside the notifier callbacks return at once instead of
    // stalling the UI thread.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    // We hold the lock, so a socket file left behind belongs to a dead process.
    ::unlink(path.constData());
    // Bind, then restrict the socket file to the owner, then listen; any step that fails closes
    // the descriptor and leaves m_listenFd at -1.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, kListenBacklog) != 0) {
        ::close(fd);
        return;
    }
    m_listenFd = fd;
    m_socketPath = path;
    m_listening = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_listening, &QSocketNotifier::activated, this, [this] { AcceptCallers(); });
}

void SingleInstance::AcceptCallers()
{
    // Accepts every waiting connection in one activation; accept4 returns -1 once none is left
    // (EAGAIN) or on an error, and that ends the loop.
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        if (!CallerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        auto caller = std::make_unique<Caller>();
        caller->fd = fd;
        caller->readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        // The raw pointer stays valid while the caller is in m_callers, because the vector moves
        // the unique_ptrs, not the Caller objects.
        Caller* raw = caller.get();
        connect(caller->readable, &QSocketNotifier::activated, this, [this, raw] { ReadFrom(raw); });
        m_callers.push_back(std::move(caller));
    }
}

void SingleInstance::ReadFrom(Caller* caller)
{
    char buffer[kMaxRequestLength];
    for (;;) {
        // Reads until the socket has nothing more (EAGAIN), retrying reads that a signal
        // interrupted.
        const ssize_t got = ::read(caller->fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // the rest of the line comes later
        if (got <= 0) {
            HangUp(caller); // ended (or failed) without a whole line
            return;
        }
        caller->line.append(buffer, got);
        const qsizetype end = caller->line.indexOf('\n');
        // A line counts only when its newline falls within the first 64 bytes: "raise\n" has its
        // newline at 5 and gives "raise".
        if (end >= 0 && end < kMaxRequestLength) {
            const QByteArray line = caller->line.left(end).trimmed();
            // The line is copied out before HangUp frees the caller, and Handle runs after it, so
            // a slot reacting to the signal never meets a half-closed caller.
            HangUp(caller);
            Handle(line);
            return;
        }
        // 64 bytes with no newline among them can never make a valid request, so the caller is
        // dropped.
        if (caller->line.size() >= kMaxRequestLength) {
            HangUp(caller);
            return;
        }
    }
}

void SingleInstance::HangUp(Caller* caller)
{
    // Disabled at once so it cannot fire again, and deleted later because this may run inside its
    // own activated signal.
    caller->readable->setEnabled(false);
    caller->readable->deleteLater();
    ::close(caller->fd);
    std::erase_if(m_callers, [caller](const std::unique_ptr<Caller>& c) { return c.get() == caller; });
}

void SingleInstance::Handle(const QByteArray& line)
{
    // An exact match after trimming; "raise now" is ignored.
    if (line == kRaiseLine) {
        Q_EMIT RaiseRequested();
        return;
    }
    if (line.startsWith(kExitMessagePrefix)) {
        bool ok = false;
        // sizeof counts the NUL, so 5 characters are skipped: "exit 42" gives 42, while "exit 4x"
        // fails to parse and emits nothing.
        const long long key = line.mid(qsizetype(sizeof(kExitMessagePrefix) - 1)).toLongLong(&ok);
        if (ok)
            Q_EMIT ExitRequested(key);
    }
}

bool SingleInstance::Send(const QByteArray& message, int timeoutMs) const
{
    sockaddr_un address;
    if (!AddressOf(SocketPath(m_name), address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    bool sent = false;
    // A non-blocking Unix connect may return EAGAIN; the poll for writability below then waits for
    // the connection.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 || errno == EAGAIN) {
        qsizetype written = 0;
        while (written < message.size()) {
            pollfd writable{fd, POLLOUT, 0};
            // Each poll waits up to timeoutMs, so several partial writes can take longer than
            // timeoutMs in total; a timeout or error stops the send.
            if (::poll(&writable, 1, timeoutMs) <= 0)
                break;
            const ssize_t put = ::write(fd, message.constData() + written, std::size_t(message.size() - written));
            if (put < 0 && errno != EINTR && errno != EAGAIN)
                break;
            // EINTR and EAGAIN add nothing, and the loop polls and writes again.
            written += put > 0 ? put : 0;
        }
        // True only when every byte went out; it does not mean the first instance acted on the
        // request.
        sent = written == message.size();
    }
    ::close(fd);
    return sent;
}

bool SingleInstance::AskFirstToRaise(int timeoutMs) const
{
    return Send(QByteArray(kRaiseLine) + '\n', timeoutMs);
}

bool SingleInstance::AskFirstToExit(long long key, int timeoutMs) const
{
    // Newline-terminated to match ReadFrom: key 42 is sent as "exit 42\n".
    return Send(QByteArray(kExitMessagePrefix) + QByteArray::number(key) + '\n', timeoutMs);
}

} // namespace kx
