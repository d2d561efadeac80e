// The main window's handlers: control notifications by id, page changes, window messages, the
// tray, tool windows, the progress timer and every way the program ends.
#include "app/app_rules_dialog.h"
#include "app/control_ids.h"
#include "app/keyboard_dlg.h"
#include "app/tray_icon.h"
#include "device/device_state.h"
#include "device/device_task.h"
#include "device/device_views.h"
#include "features/app_profiles/app_following.h"
#include "features/updates/update_tasks.h"
#include "gui/dialogs/message_box.h"
#include "gui/dialogs/update_tip_dlg.h"
#include "gui/dialogs/wait_dlg.h"
#include "gui/profile_bar/profile_bar.h"
#include "gui/widgets/button_controls.h"
#include "gui/widgets/menu_wnd.h"
#include "gui/widgets/tab_controls.h"
#include "platform/user_settings.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace kx {

namespace {

constexpr int kWorkerStopWaitMs = 1000;
constexpr int kUpdateButtonPauseMs = 100;
constexpr int kExitModeHide = 1;

// Tool windows closed before the views are rebuilt and before the tray exit.
const char* const kToolWindowTitles[] = {"CloseWindowTipDlg",  "CustomKeyDKSDlg", "CustomKeyDKSTipsDlg",
                                         "CustomKeyStrokeDlg", "StrokeCheckDlg",  "StrokeTestDlg",
                                         "CustomKeyDlg",       "WaitDlg",         "Menu Window",
                                         "SystemSettingDlg",   "UpdateTipDlg"};
// Tool windows that are only hidden.
const char* const kHiddenToolWindowTitles[] = {"KeyboardTip Window", "ComboWnd"};

bool TitleIn(const QString& title, const auto& titles)
{
    for (const char* candidate : titles) {
        if (title == QLatin1String(candidate))
            return true;
    }
    return false;
}

} // namespace

// ---- Control notifications ----

void KeyboardDlg::OnMessage(int id, int code, int value, const QString& text)
{
    if (id == control_id::kPageTabs) {
        ChangePage(value);
        return;
    }
    if (m_profileBar != nullptr && m_profileBar->OnMessage(id, code, value, text))
        return;
    if (ShellPage* page = PageOwning(id)) {
        page->OnMessage(id, code, value, text);
        return;
    }
    if (code != kNotifyActivated)
        return;
    switch (id) {
    case control_id::kClose:
        OnCloseButton();
        break;
    case control_id::kMaximise:
        OnMaximize();
        break;
    case control_id::kMinimise:
        OnMinimize();
        break;
    case control_id::kStore:
        OpenWebAddress(m_services.config.storeUrl);
        break;
    // The header's update buttons check for a newer version as the settings page's do.
    case control_id::kSoftwareUpgrade:
        OnUpdateCheckButton(id, TaskCode(UpdateTask::CheckSoftwareVersion));
        break;
    case control_id::kFirmwareUpgrade:
        OnUpdateCheckButton(id, TaskCode(UpdateTask::CheckFirmwareVersion));
        break;
    default:
        break;
    }
}

ShellPage* KeyboardDlg::PageOwning(int id)
{
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pageTable[i].Owns(id))
            return BuildPageAt(i);
    }
    return nullptr;
}

int KeyboardDlg::ShowMessage(const QString& text, const QString& title, int style)
{
    return ShowMessageBox(text, this, title, style);
}

void KeyboardDlg::OpenWebAddress(const QString& url)
{
    // Only web addresses are handed to the desktop: the configuration must not start programs.
    const QUrl address(url);
    if (!address.isValid() ||
        (address.scheme() != QStringLiteral("https") && address.scheme() != QStringLiteral("http")))
        return;
    if (m_services.openUrl)
        m_services.openUrl(address.toString());
}

void KeyboardDlg::OnUpdateCheckButton(int buttonId, int task)
{
    MControl* button = GetControl(buttonId);
    if (button != nullptr)
        button->SetEnabled(false);
    m_services.tasks->AddTask(Task(task));
    // A short pause against double clicks, without holding up the window.
    QPointer<KeyboardDlg> self(this);
    QTimer::singleShot(kUpdateButtonPauseMs, this, [self, buttonId] {
        if (self.isNull())
            return;
        if (MControl* again = self->GetControl(buttonId))
            again->SetEnabled(true);
    });
}

// ---- Pages ----

void KeyboardDlg::ChangePage(int tabIndex)
{
    MTabCtrl* tabs = Tabs();
    if (tabs == nullptr)
        return;
    const int newItem = tabs->GetItemId(tabIndex);
    if (newItem < 0)
        return;

    if (ShellPage* leaving = PageOf(m_currentItem))
        leaving->OnLeave();
    if (newItem == page_item::kHome) {
        tabs->SetVisible(false);
        LoadBKImage(QStringLiteral("home_bkg.png"));
    } else {
        m_rememberedTab = tabIndex;
    }
    m_currentItem = newItem;
    if (ShellPage* entering = BuildPage(newItem))
        entering->OnEnter();
    PublishViewState();
}

void KeyboardDlg::PublishViewState()
{
    DeviceState* state = m_services.viewState;
    if (state == nullptr)
        return;
    const PageSpec* entry = SpecOf(m_currentItem);
    state->pageIdleWork = entry != nullptr ? entry->idleWork : PageIdleWork::LiveReports;
    state->windowVisible = isVisible();
    state->windowMinimised = isMinimized();
    state->windowInFront = isActiveWindow();
    // The covering window's size is not published: the rule that skips the live-colour read
    // while another window covers ours is left off on purpose, so the mirror reads whenever the
    // window is shown and not minimised. Wayland tells a client nothing of other windows; under
    // X11 only the window manager's hints name the active window, Qt passes on none of it, and
    // following that window's moves would need our own X connection watching other programs'
    // windows. The cost of leaving the rule off is a read the covered mirror did not need.
    state->coverWidth = 0;
    state->coverHeight = 0;
}

void KeyboardDlg::changeEvent(QEvent* event)
{
    MDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::ActivationChange)
        PublishViewState();
}

void KeyboardDlg::showEvent(QShowEvent* event)
{
    MDialog::showEvent(event);
    PublishViewState();
}

void KeyboardDlg::hideEvent(QHideEvent* event)
{
    MDialog::hideEvent(event);
    PublishViewState();
}

// ---- Window messages ----

void KeyboardDlg::PostWindowMessage(int message, long long wParam, long long lParam)
{
    QMetaObject::invokeMethod(
        this, [this, message, wParam, lParam] { OnWindowMessage(message, wParam, lParam); },
        Qt::QueuedConnection);
}

bool KeyboardDlg::OnWindowMessage(int message, long long wParam, long long lParam)
{
    switch (message) {
    case window_message::kCommand:
        if (wParam == tray_command::kExit) {
            CloseToolWindows();
            ExitProcess(0);
            return true;
        }
        if (wParam == tray_command::kFollowApps && m_following != nullptr) {
            QString why;
            if (!m_following->SetEnabled(!m_following->Rules().enabled, &why))
                ShowMessage(GetText(text_id::kAppRulesCannotSave).arg(why), GetText(text_id::kAppRulesTitle),
                            kMessageBoxStyleOk);
            if (ShellPage* settings = PageOf(page_item::kSettings))
                settings->ApplyTexts();
            return true;
        }
        return false;
    case window_message::kTray:
        // A download posts its percent here too; the tray's events are numbers above 100.
        if (lParam >= 0 && lParam <= 100)
            ShowDownloadProgress(static_cast<int>(lParam));
        else
            OnTrayEvent(lParam);
        return true;
    case window_message::kExitRequest:
        if (lParam == window_message::kExitRequestKey)
            ExitProcess(0);
        return true;
    case window_message::kProgress:
        m_progressValue = static_cast<int>(wParam);
        return true;
    case window_message::kUpdatePrompt:
        return OnUpdatePrompt(static_cast<int>(wParam), lParam);
    default:
        return false;
    }
}

bool KeyboardDlg::OnUpdatePrompt(int kind, long long value)
{
    if (m_updatePrompt && m_updatePrompt(kind, value))
        return true;
    switch (kind) {
    case kBootloaderFoundHid:
    case kBootloaderFoundCh375:
        // The restore the firmware update brings answers this with its prompt; until then the
        // user learns what was found.
        ShowMessageBox(GetText(text_id::kBootloaderFoundNotice), this, GetText(text_id::kUpdateTitleFirmware),
                       kMessageBoxStyleOk);
        return true;
    default:
        return false; // the update checks' results arrive with the updates
    }
}

// ---- Tray ----

bool KeyboardDlg::IsTrayIconPresent() const
{
    return m_tray->IsPresent();
}

void KeyboardDlg::OnTrayEvent(long long event)
{
    switch (event) {
    case tray_event::kLeftButtonDown:
    case tray_event::kLeftButtonDoubleClick:
        RestoreFromTray();
        break;
    case tray_event::kRightButtonDown:
        activateWindow();
        ShowTrayMenu();
        break;
    default:
        break;
    }
}

void KeyboardDlg::ShowTrayMenu()
{
    MenuWnd menu;
    menu.Create(nullptr);
    if (m_following != nullptr) {
        // A ticked item: profiles follow the application in front, or not.
        menu.AddMenu(tray_command::kFollowApps, GetText(text_id::kAppFollowSwitch),
                     m_following->Source() != AppFollowing::Feed::None);
        QAction* follow = menu.Menu()->actions().constLast();
        follow->setCheckable(true);
        follow->setChecked(m_following->Rules().enabled);
        menu.AddSeparator();
    }
    menu.AddMenu(tray_command::kExit, GetText(text_id::kTrayMenuExit));
    const int command = menu.TrackPopupMenu(QCursor::pos());
    if (command != 0)
        OnWindowMessage(window_message::kCommand, command, 0);
}

void KeyboardDlg::OpenAppRules()
{
    if (m_following == nullptr)
        return;
    AppRulesDialog dialog(*m_following, this);
    dialog.exec();
    if (ShellPage* settings = PageOf(page_item::kSettings))
        settings->ApplyTexts();
}

void KeyboardDlg::HideToTray()
{
    // Without a notification area a hidden window could never be brought back.
    if (!m_tray->IsPresent()) {
        showMinimized();
        return;
    }
    hide();
}

void KeyboardDlg::RestoreFromTray()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void KeyboardDlg::OnCloseButton()
{
    const int exitMode =
        m_services.settings != nullptr ? m_services.settings->ReadSetting(setting_name::kExitMode) : 0;
    if (exitMode == kExitModeHide) {
        HideToTray();
        return;
    }
    ExitProcess(0);
}

// ---- Tool windows ----

void KeyboardDlg::CloseToolWindows()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget == this)
            continue;
        const QString title = widget->windowTitle();
        auto* window = qobject_cast<MWindow*>(widget);
        if (window != nullptr && window->ClassName() == QLatin1String(kMessageBoxClassName)) {
            if (m_keyboardConnected)
                QMetaObject::invokeMethod(
                    window,
                    [window] {
                        window->EndModal(kModalCancel);
                        window->DestroyWindow();
                    },
                    Qt::QueuedConnection);
            continue;
        }
        if (TitleIn(title, kToolWindowTitles) && widget->isVisible()) {
            QMetaObject::invokeMethod(widget, &QWidget::close, Qt::QueuedConnection);
        } else if (TitleIn(title, kHiddenToolWindowTitles)) {
            widget->hide();
        }
    }
    CloseProgressDlg();
    for (const auto& page : m_pages) {
        if (page != nullptr)
            page->CloseTools();
    }
}

// ---- Progress and wait windows ----

void KeyboardDlg::StartProgressTimer(int intervalMs)
{
    m_shownProgress = 0;
    m_downloading = false;
    SetTimer(timer_id::kProgress, intervalMs);
}

void KeyboardDlg::OnTimer(int timerId)
{
    if (timerId != timer_id::kProgress)
        return;
    m_progressText = GetText(text_id::kFlashPhaseFirst + m_progressStage);
    if (m_downloading)
        return;
    if (m_progressValue >= m_shownProgress)
        m_shownProgress = std::min(m_shownProgress + 1, 100);
    if (m_progressDlg != nullptr)
        m_progressDlg->Update(m_shownProgress, m_progressText);
}

void KeyboardDlg::ShowDownloadProgress(int percent)
{
    m_downloading = percent < 100;
    if (m_progressDlg != nullptr)
        m_progressDlg->Update(percent, GetText(text_id::kUpdateDownloading));
}

void KeyboardDlg::OpenWaitDlg()
{
    CloseWaitDlg();
    m_waitDlg = std::make_unique<WaitDlg>(this);
    m_waitDlg->CenterWindow(this);
    m_waitDlg->ShowModeless();
}

void KeyboardDlg::CloseWaitDlg()
{
    if (m_waitDlg == nullptr)
        return;
    m_waitDlg->DoOK();
    m_waitDlg.reset();
}

void KeyboardDlg::OpenProgressDlg()
{
    CloseProgressDlg();
    m_progressDlg = std::make_unique<UpdateTipDlg>();
    m_progressDlg->CenterWindow();
    m_progressDlg->ShowModeless();
}

void KeyboardDlg::CloseProgressDlg()
{
    if (m_progressDlg == nullptr)
        return;
    m_progressDlg->DoOK();
    m_progressDlg.reset();
}

// ---- Window dragging ----

void KeyboardDlg::OnLButtonDown(const QPoint& pos)
{
    StartWindowDrag(mapToGlobal(pos));
}

// ---- Ending ----

void KeyboardDlg::StopWorker()
{
    if (m_workerStopped)
        return;
    m_workerStopped = true;
    if (m_services.worker != nullptr)
        m_services.worker->StopWorker(kWorkerStopWaitMs);
}

void KeyboardDlg::ExitProcess(int code)
{
    if (m_exiting)
        return;
    m_exiting = true;
    m_tray->Remove();
    // The worker is stopped here as well: a thread still running while the process ends would
    // take the process down with it.
    StopWorker();
    KillTimer(timer_id::kProgress);
    if (m_services.exitProcess)
        m_services.exitProcess(code);
}

void KeyboardDlg::CloseWindow()
{
    StopWorker();
    m_tray->Remove();
    MDialog::CloseWindow();
}

} // namespace kx
