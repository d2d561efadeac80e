// Process entry of the Kelvaronix configurator.
#include <QApplication>
#include <QCommandLineParser>
#include <QWidget>

#include <memory>

namespace {

bool AsksOnlyForInformation(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--help" || arg == "-h" || arg == "--help-all" || arg == "--version" || arg == "-v")
            return true;
    }
    return false;
}

void DescribeCommandLine(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Configurator for Kelvaronix magnetic-switch keyboards"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        QStringLiteral("simulate"),
        QStringLiteral("Run against simulated keyboards instead of real ones (comma-separated models: "
                       "vx20_ultra, vx20_core, vx28)."),
        QStringLiteral("models")));
}

}  // namespace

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
    parser.process(*app);

    QWidget window;
    window.resize(1600, 970);
    window.show();
    return app->exec();
}
