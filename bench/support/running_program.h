// The whole program on one simulated keyboard (model 101), its window shown as a user starts it:
// the wiring, the main window and the settings the benches give it.
#pragma once

#include "app/keyboard_dlg.h"
#include "app/wiring/program_wiring.h"
#include "gui/widgets/manager.h"
#include "platform/autostart_entry.h"
#include "platform/program_folders.h"
#include "platform/user_settings.h"
#include "support/loop_wait.h"
#include "texts/language_texts.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace kx::bench {

// What the program finds around it in a bench (call after the application object exists): the
// source tree's data, the English texts, and a settings folder of the tests' own, emptied.
inline void PrepareProgramSurroundings()
{
    QStandardPaths::setTestModeEnabled(true);
    SetProgramFolder(QStringLiteral(KX_SOURCE_DATA_DIR));
    QDir(DataFolder(Manager::GetDeviceName())).removeRecursively();
    SetCurrentLanguage(kLanguageEnglish);
}

// The program's own settings and autostart entry in a folder of the bench's own, removed at
// the end, as the running program is given them.
struct BenchSettings
{
    BenchSettings()
    {
        settings.ReadSetting(QStringLiteral("exit_mode")); // creates the product's key
    }
    QString FilePath(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    UserSettings settings{QStringLiteral("KxBench"), folder.filePath(QStringLiteral("settings.ini"))};
    AutostartEntry autostart{QStringLiteral("KxBench"), folder.filePath(QStringLiteral("autostart"))};
};

class RunningProgram
{
public:
    explicit RunningProgram(BenchSettings& own) : RunningProgram(own.settings, own.autostart) {}
    RunningProgram(UserSettings& settings, AutostartEntry& autostart) : wiring(std::vector<int>{101})
    {
        ShellServices services;
        services.settings = &settings;
        services.autostart = &autostart;
        services.tasks = &wiring;
        services.worker = &wiring;
        services.exitProcess = [](int) {};
        services.openUrl = [](const QString&) {};
        window = std::make_unique<KeyboardDlg>(services);
        wiring.AttachWindow(*window);
        window->CreateMainWindow();
        window->ShowModeless();
    }

    // Waits until the pages are on screen; false when they did not come in time.
    bool WaitForPages(int patienceMs)
    {
        return RunLoopUntil([this] { return window->Tabs() != nullptr && window->Tabs()->IsVisible(); },
                            patienceMs);
    }

    ProgramWiring wiring;
    std::unique_ptr<KeyboardDlg> window;
};

} // namespace kx::bench
