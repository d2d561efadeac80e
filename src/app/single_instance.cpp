// Lock file and local socket that keep one program per product name.
#include "app/single_instance.h"

#include "platform/instance_lock.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace kx {

namespace {

constexpr char kRaiseMessage[] = "raise\n";
constexpr char kExitMessagePrefix[] = "exit ";
// A request is one short line; anything longer is not ours.
constexpr qint64 kMaxRequestLength = 64;

} // namespace

SingleInstance::SingleInstance(const QString& productName, const QString& folder)
    : m_productName(productName), m_name(ChannelName(productName)), m_folder(folder.isEmpty() ? QDir::tempPath() : folder)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server != nullptr)
        m_server->close();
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
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError)
            return Role::Second;
        return Role::Unavailable;
    }
    Listen();
    return Role::First;
}

void SingleInstance::Listen()
{
    m_server = new QLocalServer(this);
    // Only this user may ask us to come forward or to end.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left behind belongs to a dead process.
    QLocalServer::removeServer(m_name);
    if (!m_server->listen(m_name))
        return;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        }
    });
}

void SingleInstance::ReadRequest(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxRequestLength)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(kMaxRequestLength).trimmed();
    socket->disconnectFromServer();
    if (line == QByteArray(kRaiseMessage).trimmed()) {
        Q_EMIT RaiseRequested();
        return;
    }
    if (line.startsWith(kExitMessagePrefix)) {
        bool ok = false;
        const long long key = line.mid(int(sizeof(kExitMessagePrefix) - 1)).toLongLong(&ok);
        if (ok)
            Q_EMIT ExitRequested(key);
    }
}

bool SingleInstance::Send(const QByteArray& message, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(message);
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return written;
}

bool SingleInstance::AskFirstToRaise(int timeoutMs) const
{
    return Send(QByteArray(kRaiseMessage), timeoutMs);
}

bool SingleInstance::AskFirstToExit(long long key, int timeoutMs) const
{
    return Send(QByteArray(kExitMessagePrefix) + QByteArray::number(key) + '\n', timeoutMs);
}

} // namespace kx
