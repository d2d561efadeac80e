// The command-line tool's commands over the core libraries: which keyboards are there, what one
// of them reports, and the udev rule. Each writes its answer to `out`, a problem to `err`, and
// returns the process exit code.
#pragma once

#include <QStringList>
#include <QTextStream>
#include <vector>

namespace kx {

class UserSettings;

class HidTransport;
class Clock;

// The exit codes: it went through, it did not (no keyboard, the keyboard or a file refused), or
// the command line was wrong.
namespace cli_exit {
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;
} // namespace cli_exit

// "list": one line per keyboard found: model, firmware version, connection, device path.
int ListKeyboards(HidTransport& transport, Clock& clock, QTextStream& out, QTextStream& err, bool json = false);
// "info": the first keyboard found (of `model`, when given) in detail.
int ShowKeyboardInfo(HidTransport& transport, Clock& clock, const QString& model, QTextStream& out,
                     QTextStream& err, bool json = false);

// Real keyboards only while the window program is not running: hidraw hands every open handle a copy
// of each answer, so two programs talking to one keyboard would take each other's replies. Returns
// kOk when the keyboards are free; otherwise says so on `err`.
int RefuseWhileWindowProgramRuns(const QString& productName, const QString& lockFolder, QTextStream& err);

// "udev-rules print": the rule's text.
int PrintUdevRules(QTextStream& out);
// "udev-rules install": writes the rule to `path`, then runs the `reload` commands (each a program
// and its arguments) that make udev apply it. Without the right to write there, says which commands
// to run as root.
int InstallUdevRules(const QString& path, const std::vector<QStringList>& reload, QTextStream& out,
                     QTextStream& err);

// "openrgb [on|off|status]": the lighting SDK server's settings, which the window program reads
// when it starts. port: 1 .. 65535, 0 keeps the stored one; anyAddress: other machines may reach
// it (-1 keeps the stored choice, 0 this machine only).
int LightingSdkSetting(UserSettings& settings, const QString& action, int port, int anyAddress, QTextStream& out,
                       QTextStream& err);

} // namespace kx
