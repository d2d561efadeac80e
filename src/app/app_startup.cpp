// Start-up sequence and the end of the program.
#include "app/app_startup.h"

#include "app/control_ids.h"
#include "app/dpi_rule.h"
#include "app/keyboard_dlg.h"
#include "app/single_instance.h"
#include "app/task_sink.h"
#include "gui/widgets/manager.h"
#include "gui/widgets/theme.h"
#include "platform/autostart_entry.h"
#include "platform/program_folders.h"
#include "platform/user_settings.h"
#include "texts/app_config.h"
#include "texts/language_choice.h"
#include "texts/language_texts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QUrl>

namespace kx {

namespace {

constexpr char kAutorunSwitch[] = "autorun";
constexpr int kAutorunMinimizeOn = 1;
constexpr int kRaiseTimeoutMs = 1000;

// The DPI rule, applied as the scale of the main window's design frame.
void ApplyDpiRule()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const double ratio = screen->devicePixelRatio();
    const QSize physical = screen->geometry().size() * ratio;
    const int dpi = qRound(screen->logicalDotsPerInchX() * ratio);
    const bool aware = ShouldBeDpiAware(physical.width(), physical.height(), ScaleFromDpi(dpi));
    Manager::SetUiScale(WindowScale(screen->availableGeometry().size(), ratio, aware));
}

} // namespace

bool HasAutorunSwitch(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument.contains(QLatin1String(kAutorunSwitch), Qt::CaseSensitive))
            return true;
    }
    return false;
}

int StartupShowCommand(bool autorunSwitch, bool autostartEntryExists, int autorunMinimize, bool trayAvailable)
{
    if (autorunSwitch && autostartEntryExists && autorunMinimize == kAutorunMinimizeOn)
        // Without a notification area a hidden window could be brought back only by a second
        // start: it waits minimised instead, as the close button's "hide" does.
        return trayAvailable ? kShowHide : kShowMinimized;
    return kShow;
}

int RunProgram(QApplication& app, const StartupEnvironment& environment)
{
    // 1. How large the window may be drawn.
    ApplyDpiRule();

    // 2. Configuration and product name.
    StartupConfig config;
    if (ReadStartupConfig(ConfigFilePath(), config) && !config.productName.isEmpty())
        Manager::SetDeviceName(config.productName);
    const QString product = Manager::GetDeviceName();

    // 3. One program per product name; a second start brings the first forward and ends
    //    before it touches any folder.
    SingleInstance instance(product, environment.lockFolder);
    if (instance.Acquire() == SingleInstance::Role::Second) {
        instance.AskFirstToRaise(kRaiseTimeoutMs);
        return 0;
    }
    // 4, 5, 9: privileges, GDI+, COM and OLE have no counterpart here.

    // 6. Language.
    UserSettings settings(product);
    SetCurrentLanguage(ChooseStartupLanguage(settings, config.languages, SystemUiLanguageId()));

    // 7, 8. Widget layer and data folder (db kept, edit emptied).
    Manager::SetInstance(nullptr);
    PrepareDataFolder(DataFolder(product));

    // 10. Started by the session with "start minimised": only the tray icon shows.
    AutostartEntry autostart(product);
    const bool autorun = HasAutorunSwitch(environment.arguments);
    const int showCommand = StartupShowCommand(
        autorun, autorun && autostart.Exists(),
        autorun ? settings.ReadSetting(QString::fromLatin1(setting_name::kAutorunMinimize)) : 0,
        QSystemTrayIcon::isSystemTrayAvailable());

    // 11. The main window.
    theme::Apply(app);
    bool exitRequested = false;
    int exitCode = 0;
    ShellServices services;
    services.settings = &settings;
    services.autostart = &autostart;
    services.tasks = environment.tasks;
    services.worker = environment.worker;
    services.programPath = environment.programPath;
    ReadWindowConfig(ConfigFilePath(), services.config);
    services.openUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    services.exitProcess = [&exitRequested, &exitCode](int code) {
        exitRequested = true;
        exitCode = code;
        QCoreApplication::exit(code);
    };
    KeyboardDlg window(services);
    window.CreateMainWindow();
    window.CenterWindow();
    QObject::connect(&instance, &SingleInstance::RaiseRequested, &window, &KeyboardDlg::RestoreFromTray);
    QObject::connect(&instance, &SingleInstance::ExitRequested, &window, [&window](long long key) {
        window.OnWindowMessage(window_message::kExitRequest, 0, key);
    });
    if (environment.beforeRun)
        environment.beforeRun(window);
    window.ShowModal(showCommand);
    // The worker may still be in its last task: it ends before the settings, the lock and the
    // window it uses go away with this function; the database is closed after it.
    if (environment.worker != nullptr)
        environment.worker->EndDeviceSide();

    // 12. The run ended: by one of the program's exits, or by closing the window.
    return exitRequested ? exitCode : kExitCodeWindowClosed;
}

} // namespace kx
