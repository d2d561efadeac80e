// Forwarding a command line to the running window program.
#include "cli/bus/bus_client.h"

#include "cli/bus/configurator_service.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace kx {

namespace {

// A command waits for the keyboard; a whole-keyboard read takes a few seconds.
constexpr int kCallTimeoutMs = 120000;
// The exit code returned when the window program's reply is an error or does not carry the three
// expected values.
constexpr int kExitFailed = 1;

} // namespace

std::optional<int> ForwardToWindowProgram(const QStringList& arguments, QDBusConnection bus, QTextStream& out,
                                          QTextStream& err)
{
    const QString service = QString::fromLatin1(kBusServiceName);
    // No connection, no bus interface or nobody holding the service name all give nullopt, which
    // tells the caller that no one answered, as distinct from a command that failed.
    if (!bus.isConnected() || bus.interface() == nullptr || !bus.interface()->isServiceRegistered(service))
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(service, QString::fromLatin1(kBusObjectPath),
                                                       QString::fromLatin1(kBusInterface), QStringLiteral("RunCommand"));
    call << arguments;
    // Blocks for up to kCallTimeoutMs; a timeout comes back as an error message rather than a
    // ReplyMessage, so it lands in the failure branch below.
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    // The reply holds the exit code, then the standard output text, then the standard error text,
    // because QtDBus puts the out arguments of RunCommand after its return value.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 3) {
        err << "The window program did not carry out the command: " << reply.errorMessage() << '\n';
        return kExitFailed;
    }
    out << reply.arguments().at(1).toString();
    err << reply.arguments().at(2).toString();
    return reply.arguments().at(0).toInt();
}

} // namespace kx
