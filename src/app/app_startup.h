// The program's start and end: DPI rule, configuration, single instance, language, data folder,
// the autorun switch and the main window's run.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QApplication;

namespace kx {

class KeyboardDlg;
class TaskSink;
class WorkerControl;

// Exit code when the main window's run ended because the window was closed.
inline constexpr int kExitCodeWindowClosed = 1;

// What the process entry hands to the start-up sequence.
struct StartupEnvironment
{
    QStringList arguments;
    // The program the autostart entry starts.
    QString programPath;
    // Folder for the single-instance lock; empty: the system's temporary folder.
    QString lockFolder;
    // ---- The device worker, wired in by the program's entry; null: the window runs without ----
    TaskSink* tasks = nullptr;
    WorkerControl* worker = nullptr;
    // Called with the main window before it runs (screenshots, tests).
    std::function<void(KeyboardDlg&)> beforeRun;
};

// True when the command line contains "autorun" anywhere (case-sensitive).
bool HasAutorunSwitch(const QStringList& arguments);

// When started by the session's autostart entry with "start minimised" chosen: hidden in the
// tray, or minimised where no tray exists; shown in every other case.
int StartupShowCommand(bool autorunSwitch, bool autostartEntryExists, int autorunMinimize,
                       bool trayAvailable);

// Runs the whole program; returns the process exit code (0 for a second start and for the
// program's own exits, 1 when the main window's run ended by closing it).
int RunProgram(QApplication& app, const StartupEnvironment& environment);

} // namespace kx
