// The main window: frame, model selector, device option selectors, page tabs, home view, status
// and tray; routes control notifications to the pages and window messages to their handlers.
#pragma once

#include "app/core/app_config.h"
#include "app/task_sink.h"
#include "app/ui/m_dialog.h"

#include <functional>
#include <memory>

namespace kx {

class AdvancedKeyPage;
class AutostartEntry;
class CustomKeyPage;
class DeferredPageViews;
class KeyboardModel;
class KeyProfileCore;
class LightingPage;
class MacroPage;
class MTabCtrl;
class PerformancePage;
class SettingsPage;
class ShellPage;
class TrayIcon;
class UpdateTipDlg;
class UserSettings;
class WaitDlg;

// What the main window uses from the rest of the program; tests hand in their own.
struct ShellServices
{
    UserSettings* settings = nullptr;
    AutostartEntry* autostart = nullptr;
    TaskSink* tasks = nullptr;
    // The device worker; null until the worker is wired in (start and stop are then skipped).
    WorkerControl* worker = nullptr;
    // Ends the process with a code (the program's main loop ends; tests record the code).
    std::function<void(int)> exitProcess;
    // Opens a web address (tests record it).
    std::function<void(const QString&)> openUrl;
    // The program the autostart entry starts.
    QString programPath;
    WindowConfig config;
};

// Pictures of the connection state.
enum class ConnectionStage
{
    None = 0,
    Reading = 1,
    Read = 2
};

class KeyboardDlg : public MDialog
{
    Q_OBJECT

public:
    explicit KeyboardDlg(ShellServices services);
    ~KeyboardDlg() override;

    // Creates the window (title = product name, 1600 x 970 design frame).
    void CreateMainWindow();

    // ---- Views, as the device layer changes them (UI thread) ----
    // Home view for the state without a keyboard: tabs hidden, first page selected, status 820.
    void ShowHomeView();
    // The pages: home view hidden, tabs shown on the page with the item id (remembered when -1).
    void ShowPages(int itemId = -1);
    void SetStatusText(int textId);
    int StatusTextId() const { return m_statusTextId; }
    void SetConnectionStage(ConnectionStage stage);
    void SetModelName(const QString& name);
    void SetKeyboardName(const QString& name);
    void SetKeyboardConnected(bool connected) { m_keyboardConnected = connected; }
    bool IsKeyboardConnected() const { return m_keyboardConnected; }

    // ---- Pages ----
    int CurrentItem() const { return m_currentItem; }
    int RememberedTab() const { return m_rememberedTab; }
    // Page change as the tab control reports it (index of the tab).
    void ChangePage(int tabIndex);
    MTabCtrl* Tabs() const;

    // ---- Texts ----
    // Reads every text of the window and its pages again (after a language change).
    void ApplyTexts();

    // ---- Window messages (posted from any thread with PostWindowMessage) ----
    bool OnWindowMessage(int message, long long wParam, long long lParam);
    void PostWindowMessage(int message, long long wParam, long long lParam);

    // ---- Tray, tool windows, exit paths ----
    bool IsTrayIconPresent() const;
    // Close button with "exit_mode" 1: into the tray (minimised where there is no tray).
    void HideToTray();
    void RestoreFromTray();
    void CloseToolWindows();
    // Removes the tray icon, stops the worker and ends the process with the code.
    void ExitProcess(int code);

    // ---- Progress and wait windows ----
    void StartProgressTimer(int intervalMs);
    void OpenWaitDlg();
    void CloseWaitDlg();
    void OpenProgressDlg();
    void CloseProgressDlg();
    WaitDlg* OpenedWaitDlg() const { return m_waitDlg.get(); }
    UpdateTipDlg* OpenedProgressDlg() const { return m_progressDlg.get(); }
    int ShownProgress() const { return m_shownProgress; }
    // The updater's current stage; the progress text is the stage's phase text.
    void SetProgressStage(int stage) { m_progressStage = stage; }

    // Opens an http(s) address with the desktop; anything else is refused.
    void OpenWebAddress(const QString& url);
    // An update-check button: disabled, its task queued, enabled again after a short pause.
    void OnUpdateCheckButton(int buttonId, int task);

    // ---- Key assignment and profiles ----
    // The logic the custom-key page shows, the views it reports through until the page exists,
    // and the keyboard picture it labels. Set before the window runs; null: the page stays empty.
    struct KeyLogic
    {
        KeyProfileCore* core = nullptr;
        DeferredPageViews* views = nullptr;
        KeyboardModel* picture = nullptr;
    };
    void SetKeyLogic(const KeyLogic& logic) { m_keyLogic = logic; }
    const KeyLogic& GetKeyLogic() const { return m_keyLogic; }

    // ---- For the pages ----
    TaskSink& Tasks() { return *m_services.tasks; }
    UserSettings& Settings() { return *m_services.settings; }
    AutostartEntry& Autostart() { return *m_services.autostart; }
    const ShellServices& Services() const { return m_services; }
    SettingsPage& SystemSettings() { return *m_settingsPage; }
    AdvancedKeyPage& AdvancedKeys() { return *m_advancedKeyPage; }
    PerformancePage& Performance() { return *m_performancePage; }
    LightingPage& Lighting() { return *m_lightingPage; }

Q_SIGNALS:
    // Every text was read again; additions to the window re-read theirs.
    void TextsApplied();

protected:
    bool OnInitDialog() override;
    void InitUI() override;
    void UISize() override;
    void OnMessage(int id, int code, int value, const QString& text) override;
    void OnLButtonDown(const QPoint& pos) override;
    void OnTimer(int timerId) override;
    void CloseWindow() override;

private:
    void CreateFrameControls();
    void CreatePages();
    void ApplyFrameTexts();
    void RelabelDefaultNames();
    void FillOptionSelector(int id, int firstText, int count, int firstData);
    void OnTrayEvent(long long event);
    void ShowTrayMenu();
    void OnCloseButton();
    void StopWorker();
    ShellPage* PageOwning(int id) const;

    NullTaskSink m_noTasks;
    ShellServices m_services;
    KeyLogic m_keyLogic;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<CustomKeyPage> m_customKeyPage;
    std::unique_ptr<AdvancedKeyPage> m_advancedKeyPage;
    std::unique_ptr<PerformancePage> m_performancePage;
    std::unique_ptr<LightingPage> m_lightingPage;
    std::unique_ptr<MacroPage> m_macroPage;
    std::unique_ptr<SettingsPage> m_settingsPage;
    std::unique_ptr<WaitDlg> m_waitDlg;
    std::unique_ptr<UpdateTipDlg> m_progressDlg;

    int m_currentItem = 0;
    int m_rememberedTab = 0;
    int m_statusTextId = 0;
    bool m_keyboardConnected = false;
    bool m_workerStopped = false;
    bool m_exiting = false;
    int m_progressValue = 0;
    int m_progressStage = 0;
    int m_shownProgress = 0;
    QString m_progressText;
};

} // namespace kx
