// The update tasks as the main window shows them: the settings page's status labels and version
// buttons, the prompts that start each update and recovery, the progress dialog of a firmware
// update, and what the user is told about a refused package or an installation to do by hand.
#pragma once

#include "features/updates/update_views.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>

namespace kx {

class KeyboardDlg;
class TaskSink;
class Updater;

class UpdateWindow final : public UpdateViews
{
public:
    // Shows a message box (text, title, style) and returns its modal result.
    using MessageFn = std::function<int(const QString& text, const QString& title, int style)>;

    // Without ask the program's message box over the window is used.
    UpdateWindow(KeyboardDlg& window, TaskSink& tasks, MessageFn ask = {});
    ~UpdateWindow() override;
    UpdateWindow(const UpdateWindow&) = delete;
    UpdateWindow& operator=(const UpdateWindow&) = delete;
    void SetUpdater(Updater* updater) { m_updater = updater; }

    // The update-prompt message (1692) on the UI thread: the check results and the bootloader
    // prompts. False for a kind this does not answer (or before the updater is there).
    bool OnPrompt(int kind, long long value);

    // UpdateViews: called on the worker, carried onto the UI thread in order.
    void SetSoftwareStatus(const QString& text) override;
    void SetFirmwareStatus(const QString& text) override;
    void SetFirmwareVersion(const QString& version) override;
    // Who else hears the firmware version shown (UI thread).
    void SetFirmwareVersionListener(std::function<void(const QString&)> listener)
    {
        m_firmwareListener = std::move(listener);
    }
    void Prompt(int kind, int value) override;
    void FlashProgress(int percent) override;
    void FlashPhase(int phase) override;
    void DownloadProgress(int percent) override;
    void StartProgressTimer(int intervalMs) override;
    void StopProgressTimer() override;
    void CloseProgressDialog() override;
    void EnableMainWindow(bool enabled) override;
    void PackageRefused(const QString& package, const QString& why) override;
    void InstallByHand(const QString& packagePath, const QString& command) override;
    void ExitForInstaller() override;

private:
    template <typename Call> void Post(Call call);
    // Sets a status label and remembers it for a settings page built later.
    void SetControlTitle(int id, const QString& text);
    // The settings page was built: it shows the version and statuses told before it existed.
    void OnPageBuilt(int itemId);
    // The progress display starts from nothing and a fresh dialog opens.
    void OpenFreshProgress();
    int Ask(const QString& text, int titleId, int style);

    KeyboardDlg& m_window;
    QPointer<QObject> m_guard;
    TaskSink& m_tasks;
    MessageFn m_ask;
    Updater* m_updater = nullptr;
    // The keyboard's firmware version last shown (UI thread): a check's result describes it.
    QString m_shownFirmwareVersion;
    std::function<void(const QString&)> m_firmwareListener;
    // What the settings page shows, kept for when it is built after being told (UI thread).
    std::optional<QString> m_firmwareVersion;
    std::map<int, QString> m_statusTitles;
    QMetaObject::Connection m_pageBuilt;
};

} // namespace kx
