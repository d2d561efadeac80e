// The command-line tool from its argument list to its exit code: the options, the commands, the
// lock against the window program, plain or JSON output.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kx {

class Clock;
class HidTransport;
class Simulator;

// What the process gives a run; tests give their own.
struct CliEnvironment
{
    Clock& clock;
    // The shipped files (layouts, simulated keyboards' data).
    QString programFolder;
    // The user's data folder holding the settings databases.
    QString dataFolder;
    // The window program's product name and the folder of its instance lock (empty: its own).
    QString productName;
    QString lockFolder;
    // The simulated keyboards "--simulate" uses (none: made from the option's model list).
    Simulator* simulator = nullptr;
    // The real keyboards (none: hidapi, opened when a command needs it).
    HidTransport* keyboards = nullptr;
    // The window program's settings file (empty: the user's own).
    QString settingsFile = {};
    // The application rules file (empty: the user's own).
    QString appRulesFile = {};
};

class CommandSession;

// The commands and options as --help lists them.
QString CliHelpText();

// Runs one command line (arguments[0] is the program). Returns 0 when it went through, 1 when it
// failed, 2 when the command line was wrong.
int RunCli(const QStringList& arguments, CliEnvironment& environment, QTextStream& out, QTextStream& err);

// True for a command line whose command works on a model's settings and keyboard (read, apply,
// profile, macro, key, perf, options): the window program, when it runs, carries those out.
bool RunsInWindowProgram(const QStringList& arguments);

// Runs such a command line over a session lent by the window program: the same output, --json
// and exit codes as the tool's own run. --simulate and --trace are the window's business here.
int RunCommandOver(const QStringList& arguments, CommandSession& session, QTextStream& out, QTextStream& err);

} // namespace kx
