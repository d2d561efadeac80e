// The command-line tool's command line: options, commands over a session, the output.
#include "cli/cli_run.h"

#include "cli/cli_command_kit.h"
#include "cli/cli_commands.h"
#include "cli/cli_session.h"
#include "device/clock.h"
#include "device/hidapi_transport.h"
#include "device/tracing_transport.h"
#include "device/udev_rules.h"
#include "features/app_profiles/app_rules_file.h"
#include "features/core/whole_keyboard_tasks.h"
#include "platform/user_settings.h"
#include "protocol/key_table_codec.h"
#include "sim/simulator.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <optional>

namespace kx {

namespace {

using namespace cli;

// The text printed for --help and returned by CliHelpText. It is plain Latin-1, and CliHelpText
// converts it with fromLatin1.
const char kHelp[] =
    "Usage: kelvaronix-cli [options] COMMAND [arguments]\n"
    "\n"
    "Commands:\n"
    "  list                         the keyboards found: model, firmware version, connection\n"
    "  info [MODEL]                 one keyboard in detail (the first found, or of MODEL)\n"
    "  read                         read everything from the keyboard into its settings\n"
    "  apply                        send the active profile to the keyboard\n"
    "  profile list                 the profiles; the active one is marked *\n"
    "  profile switch NAME          make a profile the active one\n"
    "  profile next, profile previous  the profile after (before) the active one, made active\n"
    "  profile new NAME             a new profile with default settings, made active\n"
    "  profile rename OLD NEW       rename a profile\n"
    "  profile delete NAME          delete a profile (not the last one)\n"
    "  profile export NAME FILE     write a profile to a file\n"
    "  profile import FILE          add the profile of a file, made active (--name to rename it)\n"
    "  macro list                   the macros and their number of steps\n"
    "  macro export NAME FILE       write a macro to a file\n"
    "  macro import FILE            add the macro of a file\n"
    "  key get [KEY]                what a key does (every key of the layer without KEY)\n"
    "  key set KEY ACTION           what a key does: A, Ctrl+C, Media:VolumeUp, Mouse:Left,\n"
    "                               Macro:NAME, Fn1, Disable, None\n"
    "  key preset NAME              a whole-layer preset: default, mac, dvorak, colemak, workman\n"
    "  perf get [KEY...]            actuation, rapid-trigger mode and distances in millimetres\n"
    "  perf set KEY... [--actuation MM] [--rapid-trigger off|on|continuous] [--rt-press MM]\n"
    "                  [--rt-release MM]\n"
    "  options get                  report rate, tick rate, debounce, tachyon mode\n"
    "  options set [--report-rate 1000|2000|4000|8000] [--tick-rate standard|high|ultra]\n"
    "              [--debounce low|medium|high] [--tachyon on|off]\n"
    "  openrgb [on|off|status] [--port N] [--any-address yes|no]\n"
    "                               the lighting SDK server of the window program (off, on\n"
    "                               127.0.0.1 port 6742 unless set); read when it starts\n"
    "  rules [list]                 which profile each application gets while it is in front\n"
    "  rules add APP PROFILE [--title PATTERN]  a rule: the app id or WM_CLASS, optionally a\n"
    "                               window-title pattern (* and ?), and the profile\n"
    "  rules remove N               the rule numbered N by rules list\n"
    "  rules default PROFILE|none   the profile of every other application (none: it stays)\n"
    "  rules on, rules off          profiles follow the application in front, or not\n"
    "  udev-rules print             the udev rule that lets a user open the keyboards\n"
    "  udev-rules install           write it to /etc/udev/rules.d and reload udev (as root)\n"
    "\n"
    "Options:\n"
    "  --model MODEL        work on the settings of MODEL (vx20_ultra, vx20_core, vx28) with no\n"
    "                       keyboard; with --simulate, the simulated keyboard of MODEL\n"
    "  --simulate MODELS    simulated keyboards instead of real ones (comma-separated)\n"
    "  --profile NAME       the profile of key and perf (default: the active one)\n"
    "  --layer N            the layer of key get/set, 0 (standard) to 7 (default: 0)\n"
    "  --json               output for scripts\n"
    "  --trace              every report to and from a keyboard on standard error\n"
    "  -h, --help           this text;  -v, --version  the version\n"
    "\n"
    "Exit codes: 0 done, 1 failed, 2 wrong command line.\n";

// What a command needs: keyboards, the database, whether it writes it.
struct CommandNeeds
{
    // These commands talk only to keyboards through the transport. RunCli answers them before any
    // session or settings database is opened.
    bool keyboardOnly = false; // list, info: keyboards, no database
    // A command that must reach a keyboard, so RunCli rejects --model without --simulate for it.
    bool needsKeyboard = false; // read, apply
    // The command changes the settings database. That makes RunCli check the window program's lock
    // even with --simulate or --model.
    bool writes = false;
};

// Classifies a command by its first two words. It returns nullopt for every other command,
// including openrgb, rules and udev-rules, which RunCli handles before calling it. For example,
// "profile list" and "perf get" read only, while "profile switch" and "key set" write. A missing
// action word is an empty string, which does not count as a read, so a bare "profile" counts as
// writing.
std::optional<CommandNeeds> NeedsOf(const QStringList& words)
{
    const QString command = words.value(0);
    const QString action = words.value(1);
    if (command == QLatin1String("list") || command == QLatin1String("info"))
        return CommandNeeds{true, false, false};
    if (command == QLatin1String("read"))
        return CommandNeeds{false, true, true};
    if (command == QLatin1String("apply"))
        return CommandNeeds{false, true, false};
    // The read test looks only at the action word, whatever the command.
    const bool reads = action == QLatin1String("list") || action == QLatin1String("get") ||
                       action == QLatin1String("export");
    if (command == QLatin1String("profile") || command == QLatin1String("macro") || command == QLatin1String("key") ||
        command == QLatin1String("perf") || command == QLatin1String("options"))
        return CommandNeeds{false, false, !reads};
    return std::nullopt;
}

// Carries out a session command for both RunCli and RunCommandOver. The callers admit only read,
// apply, profile, macro, key, perf and options here. Read comes first because it fills the
// database that the others load their profiles from.
int SessionCommand(CommandSession& session, const Options& o, Output& output, QTextStream& err)
{
    // ReadOptions has already refused an empty word list, so front() has a word.
    const QString command = o.words.front();
    if (command == QLatin1String("read")) {
        const TaskResult read = session.ReadEverything();
        if (read.outcome == TaskOutcome::Failed)
            return Failed(err, QStringLiteral("Reading the keyboard failed (%1); plug it in again and repeat.").arg(read.why));
        output.Emit(QJsonObject{{QStringLiteral("model"), session.Model().modelKey}, {QStringLiteral("read"), true}},
                    QStringLiteral("Read the %1 into its settings.\n").arg(session.Model().displayName));
        return cli_exit::kOk;
    }
    // The profiles fail to load when the database holds none. With a keyboard, one full read fills
    // the database and loading is tried again. Working on settings alone, the user is told to run
    // read first.
    if (!session.LoadProfiles()) {
        if (!session.HasKeyboard())
            return Failed(err, QStringLiteral("The settings of %1 are empty; run \"kelvaronix-cli read\" with the keyboard "
                                              "connected first.").arg(session.Model().displayName));
        const TaskResult read = session.ReadEverything();
        if (read.outcome == TaskOutcome::Failed || !session.LoadProfiles())
            return Failed(err, QStringLiteral("Reading the keyboard failed; plug it in again and repeat."));
    }
    if (command == QLatin1String("apply")) {
        // Apply queues one ApplyProfile task for the selected profile, which LoadProfiles chose
        // from the active one. The result of SendQueued becomes the exit code.
        session.QueueTask(Task(WholeKeyboardTask::ApplyProfile, TaskArgs{.profile = session.Keys().list.SelectedId()}));
        return SendQueued(session, err);
    }
    if (command == QLatin1String("profile"))
        return ProfileCommand(session, o, output, err);
    if (command == QLatin1String("macro"))
        return MacroCommand(session, o, output, err);
    if (command == QLatin1String("key"))
        return KeyCommand(session, o, output, err);
    if (command == QLatin1String("perf"))
        return PerfCommand(session, o, output, err);
    // Only "options" is left at this point, since NeedsOf admits no other command here.
    return OptionsCommand(session, o, output, err);
}

} // namespace

QString CliHelpText()
{
    return QString::fromLatin1(kHelp);
}

namespace {

// All three entry points build their parser here, so RunsInWindowProgram reads a command line
// exactly as the run does. ParseAsLongOptions makes a word such as "-json" mean "--json". Every
// option is accepted with every command, and each command reads only the ones it uses.
void AddOptions(QCommandLineParser& parser)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const auto valued = [&parser](const char* name, const char* value) {
        parser.addOption(QCommandLineOption(QLatin1String(name), QString(), QLatin1String(value)));
    };
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("v"), QStringLiteral("version")}));
    parser.addOption(QCommandLineOption(QStringLiteral("trace")));
    parser.addOption(QCommandLineOption(QStringLiteral("json")));
    // Each of these options takes one value, shown in Qt's help as "value".
    for (const char* name : {"simulate", "model", "profile", "layer", "name", "actuation", "rapid-trigger", "rt-press", "rt-release",
                             "report-rate", "tick-rate", "debounce", "tachyon", "port", "any-address", "title"})
        valued(name, "value");
}

// Reads the options every command shares; false (with the exit code) for a wrong command line.
std::optional<int> ReadOptions(QCommandLineParser& parser, Options& o, QTextStream& err)
{
    // The parser is kept in o so that the command handlers, which receive o, can read their own
    // options such as --actuation.
    o.parser = &parser;
    o.words = parser.positionalArguments();
    o.json = parser.isSet(QStringLiteral("json"));
    o.profile = parser.value(QStringLiteral("profile"));
    // A layer must parse as a number from 0 to kLayerCount - 1. When --layer is absent, o.layer
    // keeps its default.
    if (parser.isSet(QStringLiteral("layer"))) {
        bool ok = false;
        o.layer = parser.value(QStringLiteral("layer")).toInt(&ok);
        if (!ok || o.layer < 0 || o.layer >= key_table::kLayerCount)
            return Usage(err, QStringLiteral("--layer takes 0 (the standard layer) to %1.").arg(key_table::kLayerCount - 1));
    }
    // Returning nullopt means "go on", while a value is the exit code to return. The layer check
    // comes first, so a bad --layer is reported even with no command.
    if (o.words.isEmpty())
        return Usage(err, QStringLiteral("No command given."));
    return std::nullopt;
}

} // namespace

// Parses the arguments on its own. A parse error, --help or --version gives false. So do list and
// info (keyboardOnly) and any command NeedsOf does not know, such as rules or udev-rules.
bool RunsInWindowProgram(const QStringList& arguments)
{
    QCommandLineParser parser;
    AddOptions(parser);
    if (!parser.parse(arguments) || parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version")))
        return false;
    const std::optional<CommandNeeds> needs = NeedsOf(parser.positionalArguments());
    return needs && !needs->keyboardOnly;
}

// Reading the shared options before the window check means a missing command or a bad --layer gets
// the same usage error as in RunCli.
int RunCommandOver(const QStringList& arguments, CommandSession& session, QTextStream& out, QTextStream& err)
{
    QCommandLineParser parser;
    AddOptions(parser);
    if (!parser.parse(arguments))
        return Usage(err, parser.errorText() + QLatin1Char('.'));
    Options o;
    if (const std::optional<int> wrong = ReadOptions(parser, o, err))
        return *wrong;
    if (!RunsInWindowProgram(arguments))
        return Usage(err, QStringLiteral("\"%1\" does not run in the window program.").arg(o.words.join(QLatin1Char(' '))));
    const QString model = parser.value(QStringLiteral("model"));
    // --model is accepted only when it names the session's model, by key or by display name,
    // ignoring case. For example, "VX28" matches the key "vx28".
    if (!model.isEmpty() && model.compare(session.Model().modelKey, Qt::CaseInsensitive) != 0 &&
        model.compare(session.Model().displayName, Qt::CaseInsensitive) != 0)
        return Failed(err, QStringLiteral("The window program works on the %1; quit it to work on another model.")
                               .arg(session.Model().displayName));
    Output output(out, o.json);
    return SessionCommand(session, o, output, err);
}

// The order of steps is: parse, help, version, shared options, then the commands that need neither
// keyboard nor database (openrgb, rules, udev-rules). After those come NeedsOf, the window-program
// lock, choosing the transport, and the session.
int RunCli(const QStringList& arguments, CliEnvironment& env, QTextStream& out, QTextStream& err)
{
    QCommandLineParser parser;
    AddOptions(parser);
    if (!parser.parse(arguments))
        return Usage(err, parser.errorText() + QLatin1Char('.'));
    if (parser.isSet(QStringLiteral("help"))) {
        // Help and version are answered before ReadOptions, so they work without a command word.
        out << kHelp;
        return cli_exit::kOk;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out << "kelvaronix-cli " << KX_VERSION_TEXT << '\n';
        return cli_exit::kOk;
    }

    Options o;
    if (const std::optional<int> wrong = ReadOptions(parser, o, err))
        return *wrong;
    const QString command = o.words.front();
    Output output(out, o.json);

    if (command == QLatin1String("openrgb")) {
        // openrgb takes at most one action word, and "status" is used when there is none.
        if (o.words.size() > 2)
            return Usage(err, QStringLiteral("Use: openrgb [on|off|status] [--port N] [--any-address yes|no]."));
        // A port of 0 and anyAddress of -1 stand for an option that was left out. Otherwise
        // anyAddress is 1 for yes and 0 for no.
        int port = 0;
        if (parser.isSet(QStringLiteral("port"))) {
            bool ok = false;
            port = parser.value(QStringLiteral("port")).toInt(&ok);
            if (!ok || port < 1 || port > 0xFFFF)
                return Usage(err, QStringLiteral("--port takes 1 to 65535."));
        }
        int anyAddress = -1;
        if (parser.isSet(QStringLiteral("any-address"))) {
            const QString value = parser.value(QStringLiteral("any-address"));
            if (value != QLatin1String("yes") && value != QLatin1String("no"))
                return Usage(err, QStringLiteral("--any-address takes yes or no."));
            anyAddress = value == QLatin1String("yes") ? 1 : 0;
        }
        UserSettings settings(env.productName, env.settingsFile);
        return LightingSdkSetting(settings, o.words.value(1, QStringLiteral("status")), port, anyAddress, out, err);
    }
    if (command == QLatin1String("rules")) {
        // The environment's rules file comes first. When it is empty, DefaultAppRulesPath gives
        // the user's own file.
        const QString path = env.appRulesFile.isEmpty() ? DefaultAppRulesPath() : env.appRulesFile;
        // --title is passed even when it was not given, as an empty string. Only "rules add" uses
        // it.
        return AppRulesCommand(path, o.words, parser.value(QStringLiteral("title")), output, err);
    }
    if (command == QLatin1String("udev-rules")) {
        const QString action = o.words.value(1);
        // Print and install take no further word, so "udev-rules print x" falls through to the
        // usage message.
        if (action == QLatin1String("print") && o.words.size() == 2)
            return PrintUdevRules(out);
        if (action == QLatin1String("install") && o.words.size() == 2) {
            // The rule file path and the two udevadm commands are handed to InstallUdevRules,
            // which writes the file and runs the commands.
            return InstallUdevRules(QString::fromLatin1(kUdevRulesPath),
                                    {{QStringLiteral("udevadm"), QStringLiteral("control"), QStringLiteral("--reload-rules")},
                                     {QStringLiteral("udevadm"), QStringLiteral("trigger")}},
                                    out, err);
        }
        return Usage(err, QStringLiteral("udev-rules takes \"print\" or \"install\"."));
    }
    const std::optional<CommandNeeds> needs = NeedsOf(o.words);
    if (!needs)
        return Usage(err, QStringLiteral("Unknown command \"%1\".").arg(o.words.join(QLatin1Char(' '))));

    const bool simulated = parser.isSet(QStringLiteral("simulate"));
    const QString model = parser.value(QStringLiteral("model"));
    // Database-only means --model without --simulate, for a command other than list or info. For
    // example, "key get --model vx28" works on the stored settings with no transport, while "list
    // --model vx28" still opens the real keyboards.
    const bool databaseOnly = !simulated && !model.isEmpty() && !needs->keyboardOnly;
    if (databaseOnly && needs->needsKeyboard)
        return Usage(err, QStringLiteral("\"%1\" needs a keyboard; leave out --model.").arg(command));

    // The window program holds the keyboards (hidraw gives every open handle each answer) and the
    // settings database: real keyboards, and any change to the database, wait until it ends.
    if ((!simulated && !databaseOnly) || needs->writes) {
        // A refusal's own exit code is returned unchanged.
        if (const int refused = RefuseWhileWindowProgramRuns(env.productName, env.lockFolder, err); refused != cli_exit::kOk)
            return refused;
    }

    // ownSimulator and hidapi own whatever is created here, while transport only points at the one
    // in use and stays null when working on settings alone. traced and session are declared later,
    // so they are destroyed before the transport they refer to.
    std::unique_ptr<Simulator> ownSimulator;
    std::unique_ptr<HidapiTransport> hidapi;
    HidTransport* transport = nullptr;
    if (simulated) {
        // An unknown name anywhere in the comma-separated list gives nullopt and a usage error.
        const std::optional<std::vector<int>> models = Simulator::ParseModelList(parser.value(QStringLiteral("simulate")));
        if (!models)
            return Usage(err, QStringLiteral("Unknown simulated model in \"%1\" (vx20_ultra, vx20_core, vx28).")
                                  .arg(parser.value(QStringLiteral("simulate"))));
        // A lent simulator, such as one supplied by tests, is used as it is. The parsed list is
        // then only checked, not used to build keyboards.
        Simulator* simulator = env.simulator;
        if (simulator == nullptr) {
            ownSimulator = std::make_unique<Simulator>(env.clock, SimTiming{}, env.programFolder, *models);
            // The simulator's own keyboards are all plugged in, so that scans find them.
            ownSimulator->PlugAll();
            simulator = ownSimulator.get();
        }
        transport = &simulator->Transport();
    } else if (!databaseOnly) {
        // Keyboards lent by the environment take the place of a new hidapi transport.
        if (env.keyboards == nullptr) {
            hidapi = std::make_unique<HidapiTransport>();
            transport = hidapi.get();
        } else {
            transport = env.keyboards;
        }
    }
    std::unique_ptr<TracingTransport> traced;
    if (transport != nullptr && parser.isSet(QStringLiteral("trace"))) {
        // Each report line is flushed at once, so the trace stays in order with the other messages
        // on the error stream.
        traced = std::make_unique<TracingTransport>(*transport, env.clock, [&err](const QString& line) {
            err << line << '\n';
            err.flush();
        });
        transport = traced.get();
    }

    if (needs->keyboardOnly) {
        if (transport == nullptr)
            return Usage(err, QStringLiteral("\"%1\" looks at keyboards; leave out --model.").arg(command));
        // List takes no argument words. Info takes at most a model word, and value(1) is empty
        // when there is none.
        if (command == QLatin1String("list"))
            return o.words.size() == 1 ? ListKeyboards(*transport, env.clock, out, err, o.json)
                                       : Usage(err, QStringLiteral("list takes no arguments."));
        return o.words.size() <= 2 ? ShowKeyboardInfo(*transport, env.clock, o.words.value(1), out, err, o.json)
                                   : Usage(err, QStringLiteral("Use: info [MODEL]."));
    }

    // The transport is null when working on settings alone. An empty model makes Open take the
    // first known keyboard it finds.
    CliSession session(env.clock, transport, env.programFolder, env.dataFolder);
    // Open writes its own message to err, so only the exit code is returned here.
    if (!session.Open(model, err))
        return cli_exit::kFailed;
    return SessionCommand(session, o, output, err);
}

} // namespace kx
