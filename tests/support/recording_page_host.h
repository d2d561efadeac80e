// The window side a page test gives its page: the dialog the page builds its controls in, and the
// tasks, message boxes and wait dialogs the page asks for, recorded. Settings and the autostart
// entry live in the test's folder. Header only; the test links kx_shell.
#pragma once

#include "app/pages/page_host.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/m_window.h"
#include "platform/autostart_entry.h"
#include "platform/user_settings.h"
#include "texts/app_config.h"

#include <QString>
#include <vector>

namespace kx::test {

// DialogKind is MDialog, or a dialog of the test's own that routes the controls' notifications.
template <class DialogKind = MDialog> class RecordingPageHost final : public PageHost
{
public:
    // productName keeps the test's settings apart from the program's.
    RecordingPageHost(const QString& productName, const QString& folder)
        : m_settings(productName, folder + QStringLiteral("/settings.ini")), m_autostart(productName, folder)
    {
    }
    MDialog& Dialog() override { return dialog; }
    void QueueTask(Task task) override { tasks.push_back(std::move(task)); }
    int ShowMessage(const QString& text, const QString&, int) override
    {
        messages.push_back(text);
        return answer;
    }
    void ShowWaitDialog() override { ++waitDialogs; }
    ProfileBar* SharedProfileBar() override { return nullptr; }
    UserSettings& Settings() override { return m_settings; }
    AutostartEntry& Autostart() override { return m_autostart; }
    QString ProgramPath() const override { return {}; }
    const WindowConfig& Config() const override { return m_config; }
    void OpenWebAddress(const QString&) override {}
    void OnUpdateCheckButton(int, int) override {}
    void ApplyTexts() override {}

    // The codes of the queued tasks, in order.
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const Task& task : tasks)
            codes.push_back(task.code);
        return codes;
    }

    DialogKind dialog;
    std::vector<Task> tasks;
    std::vector<QString> messages;
    // The button every message box answers with.
    int answer = kModalOk;
    int waitDialogs = 0;

private:
    UserSettings m_settings;
    AutostartEntry m_autostart;
    WindowConfig m_config;
};

} // namespace kx::test
