// The main window: frame, model selector, device option selectors, page tabs, home view, status
// and tray; routes control notifications to the pages and window messages to their handlers.
#pragma once

#include "app/pages/page_host.h"
#include "app/pages/page_table.h"
#include "app/task_sink.h"
#include "gui/widgets/m_dialog.h"
#include "texts/app_config.h"

#include <functional>
#include <memory>
#include <vector>

namespace kx {

class AppFollowing;
class AutostartEntry;
class MTabCtrl;
class ProfileBar;
class TrayIcon;
struct DeviceState;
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
    // Where the window tells the device worker what it shows (page, visible, minimised, in
    // front); null when no worker is wired in.
    DeviceState* viewState = nullptr;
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

class KeyboardDlg : public MDialog, private PageHost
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
    void ApplyTexts() override;

    // ---- Window messages (posted from any thread with PostWindowMessage) ----
    bool OnWindowMessage(int message, long long wParam, long long lParam);
    void PostWindowMessage(int message, long long wParam, long long lParam);
    // The update and bootloader prompts (wParam the kind, lParam its value); false for a kind
    // nothing answers yet.
    bool OnUpdatePrompt(int kind, long long value);
    // The update feature's answer to those prompts; without it a bootloader found is only told.
    void SetUpdatePromptHandler(std::function<bool(int, long long)> handler) { m_updatePrompt = std::move(handler); }

    // ---- Tray, tool windows, exit paths ----
    bool IsTrayIconPresent() const;
    // Close button with "exit_mode" 1: into the tray (minimised where there is no tray).
    void HideToTray();
    void RestoreFromTray();
    void CloseToolWindows();
    // Removes the tray icon, stops the worker and ends the process with the code.
    void ExitProcess(int code);

    // ---- Pages ----
    // Replaces the factory of a page before the window is initialised (the wiring hands in the
    // pages that show feature logic).
    void SetPageFactory(int itemId, PageFactory factory);
    // The page of a tab item; null until the page was first shown (pages are built then) or for
    // an unknown item.
    ShellPage* PageOf(int itemId) const;
    // The page of a tab item, built now if it was not yet; null for an unknown item or before the
    // window is initialised.
    ShellPage* BuildPage(int itemId);
    // The profile bar the pages share; it adopts each page's profile box as the page is built
    // and hears their notifications. Not owned; null: the boxes stay empty.
    void SetProfileBar(ProfileBar* bar) { m_profileBar = bar; }
    // Profiles that follow the application in front (not owned; null: the window offers none).
    void SetAppFollowing(AppFollowing* following) { m_following = following; }
    // The application rules dialog over the window (modal).
    void OpenAppRules() override;
    // Where the window tells the device worker what it shows, from now on.
    void SetViewState(DeviceState* state)
    {
        m_services.viewState = state;
        PublishViewState();
    }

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
    // A download's percent (the tray's message carries it): the open progress dialog shows it
    // until the download ends, then the flashing takes the dialog over again.
    void ShowDownloadProgress(int percent);

    // Opens an http(s) address with the desktop; anything else is refused.
    void OpenWebAddress(const QString& url) override;
    // An update-check button: disabled, its task queued, enabled again after a short pause.
    void OnUpdateCheckButton(int buttonId, int task) override;

    // ---- For the wiring and the tests ----
    TaskSink& Tasks() { return *m_services.tasks; }
    UserSettings& Settings() override { return *m_services.settings; }
    AutostartEntry& Autostart() override { return *m_services.autostart; }
    const ShellServices& Services() const { return m_services; }

Q_SIGNALS:
    // Every text was read again; additions to the window re-read theirs.
    void TextsApplied();
    // A page was built (the first time it was shown or needed); what the wiring shows on it
    // outside its own views (firmware version, update status) goes on it now.
    void PageBuilt(int itemId);

protected:
    bool OnInitDialog() override;
    void InitUI() override;
    void UISize() override;
    void OnMessage(int id, int code, int value, const QString& text) override;
    void OnLButtonDown(const QPoint& pos) override;
    void OnTimer(int timerId) override;
    void CloseWindow() override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // PageHost
    MDialog& Dialog() override { return *this; }
    void QueueTask(Task task) override { m_services.tasks->AddTask(std::move(task)); }
    void ShowWaitDialog() override { OpenWaitDlg(); }
    int ShowMessage(const QString& text, const QString& title, int style) override;
    QString ProgramPath() const override { return m_services.programPath; }
    const WindowConfig& Config() const override { return m_services.config; }
    ProfileBar* SharedProfileBar() override { return m_profileBar; }
    AppFollowing* Following() override { return m_following; }

    // The device worker's idle work follows what the window shows.
    void PublishViewState();

    void CreateFrameControls();
    void CreatePages();
    void ApplyFrameTexts();
    void RelabelDefaultNames();
    void FillOptionSelector(int id, int firstText, int count, int firstData);
    void OnTrayEvent(long long event);
    void ShowTrayMenu();
    void OnCloseButton();
    void StopWorker();
    // The page whose ids hold the control id, built if it was not yet (the bottom bar's option
    // boxes belong to a page but exist without it); null when no page owns the id.
    ShellPage* PageOwning(int id);
    ShellPage* BuildPageAt(std::size_t index);
    const PageSpec* SpecOf(int itemId) const;

    NullTaskSink m_noTasks;
    ShellServices m_services;
    std::unique_ptr<TrayIcon> m_tray;
    std::vector<PageSpec> m_pageTable;
    // Parallel to m_pageTable once the window is initialised; a page is null until it is built.
    std::vector<std::unique_ptr<ShellPage>> m_pages;
    ProfileBar* m_profileBar = nullptr;
    AppFollowing* m_following = nullptr;
    std::unique_ptr<WaitDlg> m_waitDlg;
    std::unique_ptr<UpdateTipDlg> m_progressDlg;
    std::function<bool(int, long long)> m_updatePrompt;

    int m_currentItem = 0;
    int m_rememberedTab = 0;
    int m_statusTextId = 0;
    bool m_keyboardConnected = false;
    bool m_workerStopped = false;
    bool m_exiting = false;
    int m_progressValue = 0;
    int m_progressStage = 0;
    int m_shownProgress = 0;
    bool m_downloading = false;
    QString m_progressText;
};

} // namespace kx
