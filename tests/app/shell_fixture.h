// A main window wired to recording stand-ins: task queue, worker, process exit and web opener,
// with settings and the autostart entry in a temporary folder and the shipped language files.
#pragma once

#include "app/control_ids.h"
#include "app/keyboard_dlg.h"
#include "device/device_state.h"
#include "gui/widgets/manager.h"
#include "platform/autostart_entry.h"
#include "platform/program_folders.h"
#include "platform/user_settings.h"
#include "support/shipped_texts.h"
#include "support/temp_folder.h"
#include "texts/language_texts.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kx::test {

class RecordingTasks : public TaskSink
{
public:
    // Keeps each queued task's code in order; tests clear the list before the action they check.
    void AddTask(Task task) override { codes.push_back(task.code); }
    std::vector<int> codes;
};

class RecordingWorker : public WorkerControl
{
public:
    void StartWorker(int periodMs, int firstTask) override
    {
        started = true;
        period = periodMs;
        first = firstTask;
    }
    // Counts the calls and keeps the last wait; always reports success.
    bool StopWorker(int waitMs) override
    {
        ++stops;
        stopWait = waitMs;
        return true;
    }
    void EndDeviceSide() override { ++joins; }
    int joins = 0;
    bool started = false;
    int period = 0;
    int first = 0;
    int stops = 0;
    int stopWait = 0;
};

class ShellFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fixes the scale so window sizes such as 1600 by 970 can be checked exactly.
        Manager::SetUiScale(1.0);
        // The settings and the autostart entry live in the temporary folder, which is declared
        // first and so outlives them.
        m_settings = std::make_unique<UserSettings>(QStringLiteral("KxShellTest"),
                                                    m_folder.FilePath(QStringLiteral("settings.ini")));
        m_settings->ReadSetting(QString::fromLatin1(setting_name::kExitMode)); // creates the key
        m_autostart = std::make_unique<AutostartEntry>(QStringLiteral("KxShellTest"),
                                                       m_folder.FilePath(QStringLiteral("autostart")));
    }
    void TearDown() override
    {
        // The window holds pointers to the fixture's members, so it goes first. As the last member
        // declared, it would also be destroyed first.
        m_window.reset();
    }

    // Builds and initialises the window (shown, as a normal start does).
    KeyboardDlg& Open()
    {
        // Holds plain pointers to the fixture's members; the window does not own them.
        ShellServices services;
        services.settings = m_settings.get();
        services.autostart = m_autostart.get();
        services.tasks = &m_tasks;
        services.worker = &m_worker;
        services.programPath = QStringLiteral("/opt/kelvaronix/kelvaronix");
        // Records the exit code instead of ending the process, so exit paths can be checked.
        services.exitProcess = [this](int code) { m_exitCodes.push_back(code); };
        services.openUrl = [this](const QString& url) { m_opened.push_back(url); };
        services.config.websiteUrl = QStringLiteral("https://www.kelvaronix.com/");
        // Copied at each Open, so a test sets the store address before opening.
        services.config.storeUrl = m_storeUrl;
        services.viewState = &m_viewState;
        // Each Open replaces the previous window, which is destroyed once the new one is built.
        m_window = std::make_unique<KeyboardDlg>(services);
        // The controls are created before the window is shown.
        m_window->CreateMainWindow();
        m_window->ShowModeless();
        return *m_window;
    }

    // What a user's action on a control delivers.
    void Activate(int id, int value = 0)
    {
        // Delivers an activated notification with the given value and an empty last field.
        m_window->DispatchNotification(Notification{id, kNotifyActivated, value, {}});
    }

    void SetSetting(const char* name, const char* value)
    {
        m_settings->WriteSetting(QString::fromLatin1(name), QString::fromLatin1(value));
    }

    TempFolder m_folder;
    test::ShippedEnglishTexts m_texts;
    std::unique_ptr<UserSettings> m_settings;
    std::unique_ptr<AutostartEntry> m_autostart;
    RecordingTasks m_tasks;
    RecordingWorker m_worker;
    DeviceState m_viewState;
    std::vector<int> m_exitCodes;
    std::vector<QString> m_opened;
    QString m_storeUrl = QStringLiteral("https://store.kelvaronix.com/");
    std::unique_ptr<KeyboardDlg> m_window;
};

} // namespace kx::test
