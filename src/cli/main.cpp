// kelvaronix-cli: the keyboards from a terminal, a script or a machine without a desktop.
#include "cli/cli_run.h"
#include "cli/bus/bus_client.h"
#include "device/clock.h"
#include "platform/program_folders.h"
#include "texts/app_config.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelvaronix-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KX_VERSION_TEXT));
    QTextStream out(stdout);
    QTextStream err(stderr);

    kx::StartupConfig config;
    const QString product = kx::ReadStartupConfig(kx::ConfigFilePath(), config) && !config.productName.isEmpty()
                                ? config.productName
                                : QString::fromLatin1(kx::kDefaultProductName);
    kx::CliEnvironment environment{kx::SteadyClock::Instance(), kx::ProgramFolder(), kx::DataFolder(product), product,
                                   QString(), nullptr, nullptr};
    // While the window program runs, it holds the keyboard and the settings: it carries out the
    // command itself, and the window shows the change at once.
    const QStringList arguments = QCoreApplication::arguments();
    if (kx::RunsInWindowProgram(arguments)) {
        if (const std::optional<int> code =
                kx::ForwardToWindowProgram(arguments.mid(1), QDBusConnection::sessionBus(), out, err))
            return *code;
    }
    return kx::RunCli(arguments, environment, out, err);
}
