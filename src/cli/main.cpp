// kelvaronix-cli: the keyboards from a terminal, a script or a machine without a desktop.
#include "cli/cli_commands.h"
#include "device/clock.h"
#include "device/hidapi_transport.h"
#include "device/tracing_transport.h"
#include "device/udev_rules.h"
#include "platform/program_folders.h"
#include "sim/simulator.h"
#include "texts/app_config.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

const char kCommandsHelp[] = "Commands:\n"
                             "  list                 the keyboards found: model, firmware version, connection\n"
                             "  info [MODEL]         one keyboard in detail (the first found, or of MODEL)\n"
                             "  udev-rules print     the udev rule that lets a user open the keyboards\n"
                             "  udev-rules install   write it to /etc/udev/rules.d and reload udev (as root)\n";

int Usage(QTextStream& err, const QString& problem)
{
    err << problem << "\n\n" << kCommandsHelp;
    return kx::cli_exit::kUsage;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelvaronix-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KX_VERSION_TEXT));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kelvaronix keyboards from the command line.\n\n") +
                                     QString::fromLatin1(kCommandsHelp));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulate(
        QStringLiteral("simulate"),
        QStringLiteral("Use simulated keyboards instead of real ones (comma-separated: vx20_ultra, vx20_core, vx28)."),
        QStringLiteral("models"));
    const QCommandLineOption trace(QStringLiteral("trace"),
                                   QStringLiteral("Write every report sent to and read from a keyboard to standard error."));
    parser.addOption(simulate);
    parser.addOption(trace);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do (see Commands)."));
    parser.process(app);

    const QStringList words = parser.positionalArguments();
    if (words.isEmpty())
        return Usage(err, QStringLiteral("No command given."));
    const QString command = words.front();

    if (command == QStringLiteral("udev-rules")) {
        const QString action = words.value(1);
        if (action == QStringLiteral("print"))
            return kx::PrintUdevRules(out);
        if (action == QStringLiteral("install")) {
            return kx::InstallUdevRules(QString::fromLatin1(kx::kUdevRulesPath),
                                        {{QStringLiteral("udevadm"), QStringLiteral("control"), QStringLiteral("--reload-rules")},
                                         {QStringLiteral("udevadm"), QStringLiteral("trigger")}},
                                        out, err);
        }
        return Usage(err, QStringLiteral("udev-rules takes \"print\" or \"install\"."));
    }
    if (command != QStringLiteral("list") && command != QStringLiteral("info"))
        return Usage(err, QStringLiteral("Unknown command \"%1\".").arg(command));

    kx::Clock& clock = kx::SteadyClock::Instance();
    std::unique_ptr<kx::Simulator> simulator;
    std::unique_ptr<kx::HidapiTransport> hidapi;
    kx::HidTransport* transport = nullptr;
    if (parser.isSet(simulate)) {
        const std::optional<std::vector<int>> models = kx::Simulator::ParseModelList(parser.value(simulate));
        if (!models)
            return Usage(err, QStringLiteral("Unknown simulated model in \"%1\".").arg(parser.value(simulate)));
        simulator = std::make_unique<kx::Simulator>(clock, kx::SimTiming{}, kx::ProgramFolder(), *models);
        simulator->PlugAll();
        transport = &simulator->Transport();
    } else {
        kx::StartupConfig config;
        const QString product = kx::ReadStartupConfig(kx::ConfigFilePath(), config) && !config.productName.isEmpty()
                                    ? config.productName
                                    : QString::fromLatin1(kx::kDefaultProductName);
        if (const int refused = kx::RefuseWhileWindowProgramRuns(product, QString(), err); refused != kx::cli_exit::kOk)
            return refused;
        hidapi = std::make_unique<kx::HidapiTransport>();
        transport = hidapi.get();
    }
    std::unique_ptr<kx::TracingTransport> traced;
    if (parser.isSet(trace)) {
        traced = std::make_unique<kx::TracingTransport>(*transport, clock, [&err](const QString& line) {
            err << line << '\n';
            err.flush();
        });
        transport = traced.get();
    }

    if (command == QStringLiteral("list"))
        return kx::ListKeyboards(*transport, clock, out, err);
    return kx::ShowKeyboardInfo(*transport, clock, words.value(1), out, err);
}
