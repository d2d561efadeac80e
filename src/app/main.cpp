// Process entry of the Kelvaronix configurator.
#include "app/app_startup.h"
#include "app/keyboard_dlg.h"
#include "app/screenshots.h"
#include "app/wiring/program_wiring.h"
#include "sim/simulator.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Each argument after the program name is compared whole, so only the exact spellings listed
// count: "--help=x" or a combined "-hv" does not match and gets the full GUI application.
bool AsksOnlyForInformation(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--help" || arg == "-h" || arg == "--help-all" || arg == "--version" || arg == "-v")
            return true;
    }
    return false;
}

// These names are shared by DescribeCommandLine and the isSet/value lookups in main, so both sides
// always use the same spelling.
const QString kScreenshotOption = QStringLiteral("screenshot-dir");
const QString kSimulateOption = QStringLiteral("simulate");
const QString kTraceOption = QStringLiteral("trace");

void DescribeCommandLine(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Configurator for Kelvaronix magnetic-switch keyboards"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        kSimulateOption,
        QStringLiteral("Run against simulated keyboards instead of real ones (comma-separated models: "
                       "vx20_ultra, vx20_core, vx28)."),
        QStringLiteral("models")));
    parser.addOption(QCommandLineOption(
        kTraceOption, QStringLiteral("Write every report sent to and read from a keyboard to standard error.")));
    // The screenshot option takes a folder as its value and is left out of the --help listing.
    QCommandLineOption screenshots(kScreenshotOption, QStringLiteral("Save pictures of every view and end."),
                                   QStringLiteral("folder"));
    screenshots.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(screenshots);
}

// The session starts the program with "-autorun", which is not an option of the parser.
QStringList WithoutAutorunSwitch(const QStringList& arguments)
{
    // The first argument (the program name) is always kept because kept is still empty. After
    // that, any argument containing "autorun" anywhere is dropped, so ["kelvaronix", "-autorun",
    // "--trace"] becomes ["kelvaronix", "--trace"].
    QStringList kept;
    for (const QString& argument : arguments) {
        if (kept.isEmpty() || !argument.contains(QStringLiteral("autorun")))
            kept << argument;
    }
    return kept;
}

} // namespace

int main(int argc, char** argv)
{
    // --help and --version answer on the terminal, so they must work without a display.
    std::unique_ptr<QCoreApplication> app = AsksOnlyForInformation(argc, argv)
                                                ? std::make_unique<QCoreApplication>(argc, argv)
                                                : std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelvaronix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KX_VERSION_TEXT));

    QCommandLineParser parser;
    DescribeCommandLine(parser);
    const QStringList arguments = QCoreApplication::arguments();
    // QCommandLineParser::process prints help or version text, or an error for an unknown option,
    // and then ends the process. Only the filtered list is parsed, so "-autorun" never counts as
    // unknown.
    parser.process(WithoutAutorunSwitch(arguments));

    // Without a QApplication no window can be shown, so an information-only run ends here with 0.
    auto* gui = qobject_cast<QApplication*>(app.get());
    if (gui == nullptr)
        return 0;
    // The program decides itself when it ends: hiding the window to the tray must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    kx::StartupEnvironment environment;
    // The startup environment gets the unfiltered arguments minus the program name, so it still
    // sees "-autorun".
    environment.arguments = arguments.mid(1);
    environment.programPath = QCoreApplication::applicationFilePath();

    // Left empty, this means real keyboards. With --simulate, a list that ParseModelList rejects
    // stops the program with exit code 2 before any wiring exists.
    std::optional<std::vector<int>> simulatedModels;
    if (parser.isSet(kSimulateOption)) {
        simulatedModels = kx::Simulator::ParseModelList(parser.value(kSimulateOption));
        if (!simulatedModels) {
            qCritical("Unknown model list \"%s\": use vx20_ultra, vx20_core or vx28, comma-separated.",
                      qPrintable(parser.value(kSimulateOption)));
            return 2;
        }
    }
    // The wiring lives on main's stack for the whole of RunProgram. The environment's task and
    // worker pointers and the beforeRun lambda all refer to it, so it must outlive the run.
    kx::ProgramWiring wiring(simulatedModels);
    if (parser.isSet(kTraceOption)) {
        wiring.TraceReports([](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });
    }
    environment.tasks = &wiring;
    environment.worker = &wiring;
    const bool screenshots = parser.isSet(kScreenshotOption);
    const QString screenshotFolder = parser.value(kScreenshotOption);
    // The screenshot flag and folder are captured by value; the wiring is captured by reference.
    // The window is attached to the wiring before any screenshots are scheduled.
    environment.beforeRun = [&wiring, screenshots, screenshotFolder](kx::KeyboardDlg& window) {
        wiring.AttachWindow(window);
        if (screenshots) {
            kx::ScheduleScreenshots(window, screenshotFolder,
                                    [&wiring](int modelId) { wiring.ShowModelLayout(modelId); },
                                    {{101, QStringLiteral("vx20_ultra")},
                                     {102, QStringLiteral("vx20_core")},
                                     {103, QStringLiteral("vx28")}});
        }
    };
    return kx::RunProgram(*gui, environment);
}
