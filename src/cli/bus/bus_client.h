// The command-line tool's side of the session bus: a command line the window program carries
// out when it runs.
#pragma once

#include <QDBusConnection>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace kx {

// Hands the command line (without the program name) to the window program on `bus` and writes
// what it answered; its exit code. None when the window program is not on the bus.
std::optional<int> ForwardToWindowProgram(const QStringList& arguments, QDBusConnection bus, QTextStream& out,
                                          QTextStream& err);

} // namespace kx
