// Update prompts, labels and progress in the main window.
#include "app/pages/updates/update_window.h"

#include "app/control_ids.h"
#include "app/keyboard_dlg.h"
#include "app/pages/settings_page.h"
#include "app/task_sink.h"
#include "device/device_task.h"
#include "features/updates/update_tasks.h"
#include "features/updates/updater.h"
#include "gui/dialogs/message_box.h"
#include "gui/widgets/m_control.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

namespace kx {

namespace {

// Language texts write a line break as the two characters "\n".
QString WithLineBreaks(QString text)
{
    // Run on the language text before arg fills in values, so a path or command that contains
    // backslash-n is not changed.
    return text.replace(QLatin1String("\\n"), QLatin1String("\n"));
}

// The package name's prefix alone chooses the firmware or the software title for a refused
// package.
bool IsFirmwarePackage(const QString& package)
{
    return package.startsWith(QLatin1String("firmware-"));
}

} // namespace

// m_guard watches the window so Post can drop calls once it is gone. The window is also the
// connection's context, so OnPageBuilt runs on the window's thread.
UpdateWindow::UpdateWindow(KeyboardDlg& window, TaskSink& tasks, MessageFn ask)
    : m_window(window), m_guard(&window), m_tasks(tasks), m_ask(std::move(ask))
{
    m_pageBuilt = QObject::connect(&window, &KeyboardDlg::PageBuilt, &window, [this](int itemId) { OnPageBuilt(itemId); });
}

// The connection is broken explicitly because its lambda captures this, and the window may outlive
// this object.
UpdateWindow::~UpdateWindow()
{
    QObject::disconnect(m_pageBuilt);
}

// Only the settings page matters. The version is replayed only if one was ever told, so an unset
// optional differs from an empty version, and then every remembered status title is set.
void UpdateWindow::OnPageBuilt(int itemId)
{
    if (itemId != page_item::kSettings)
        return;
    if (auto* settings = dynamic_cast<SettingsPage*>(m_window.PageOf(page_item::kSettings)); settings && m_firmwareVersion)
        settings->SetFirmwareVersion(*m_firmwareVersion);
    for (const auto& [id, text] : m_statusTitles) {
        if (auto* control = dynamic_cast<MControlFont*>(m_window.GetControl(id)))
            control->SetTitle(text);
    }
}

// Queued calls to the same target run on the window's thread in the order they were posted; when
// the window no longer exists the call is dropped.
template <typename Call> void UpdateWindow::Post(Call call)
{
    QObject* target = m_guard.data();
    if (target == nullptr)
        return;
    QMetaObject::invokeMethod(target, std::move(call), Qt::QueuedConnection);
}

// An injected message function, when given, replaces the message box; both return the modal
// result, such as kModalOk.
int UpdateWindow::Ask(const QString& text, int titleId, int style)
{
    if (m_ask)
        return m_ask(text, GetText(titleId), style);
    return ShowMessageBox(text, &m_window, GetText(titleId), style);
}

// The text is remembered even when the label does not exist yet, so OnPageBuilt can apply it once
// the settings page is built.
void UpdateWindow::SetControlTitle(int id, const QString& text)
{
    m_statusTitles[id] = text;
    if (auto* control = dynamic_cast<MControlFont*>(m_window.GetControl(id)))
        control->SetTitle(text);
}

// A progress message of 0 and stage 0 reset what a previous run left before the dialog opens.
void UpdateWindow::OpenFreshProgress()
{
    m_window.OnWindowMessage(window_message::kProgress, 0, 0);
    m_window.SetProgressStage(0);
    m_window.OpenProgressDlg();
}

// Every kind handled here returns true, even when the user declines or recovery is not offered;
// only unknown kinds, or no updater yet, return false.
bool UpdateWindow::OnPrompt(int kind, long long value)
{
    if (m_updater == nullptr)
        return false;
    switch (kind) {
    case update_prompt::kSoftwareChecked:
    case update_prompt::kFirmwareChecked: {
        const bool software = kind == update_prompt::kSoftwareChecked;
        const int titleId = software ? text_id::kUpdateTitleSoftware : text_id::kUpdateTitleFirmware;
        // A value of 0 means no newer version: the user is told it is up to date and nothing is
        // queued.
        if (value == 0) {
            Ask(GetText(text_id::kUpdateUpToDate), titleId, kMessageBoxStyleOk);
            return true;
        }
        const QString latest = software ? m_updater->LatestSoftwareVersion() : m_updater->LatestFirmwareVersion();
        const QString question = QStringLiteral("%1:v%2, %3")
                                     .arg(GetText(text_id::kUpdateNewVersion), latest, GetText(text_id::kUpdateAskNow));
        if (Ask(question, titleId, kMessageBoxStyleOkCancel) != kModalOk)
            return true;
        // A software update only queues its install task; a firmware update also opens the
        // progress dialog, since its flash reports progress there.
        if (software) {
            m_tasks.AddTask(Task(UpdateTask::InstallSoftwareUpdate));
            return true;
        }
        m_tasks.AddTask(Task(UpdateTask::UpdateFirmware));
        OpenFreshProgress();
        return true;
    }
    case update_prompt::kHidBootloader:
    case update_prompt::kCh375Bootloader: {
        // Our own update or recovery is flashing the bootloader that arrived. After a flash cut
        // off half way the keyboard waits in its bootloader: its recovery is offered, although
        // the update is still pending, so the user need not restart the program to recover it.
        if (!m_updater->OffersBootloaderRecovery())
            return true;
        const bool hid = kind == update_prompt::kHidBootloader;
        if (Ask(GetText(hid ? text_id::kRecoveryHidPrompt : text_id::kRecoveryCh375Prompt),
                text_id::kUpdateTitleFirmware, kMessageBoxStyleOkCancel) != kModalOk)
            return true;
        // For the HID bootloader the prompt's value, narrowed to int, goes to the updater before
        // the recovery task is queued.
        if (hid)
            m_updater->AcceptBootloaderPrompt(static_cast<int>(value));
        m_tasks.AddTask(Task(hid ? UpdateTask::RecoverFirmwareHid : UpdateTask::RecoverFirmwareCh375));
        OpenFreshProgress();
        return true;
    }
    default:
        return false;
    }
}

void UpdateWindow::SetSoftwareStatus(const QString& text)
{
    Post([this, text] { SetControlTitle(control_id::kSoftwareStatus, text); });
}

void UpdateWindow::SetFirmwareStatus(const QString& text)
{
    Post([this, text] { SetControlTitle(control_id::kFirmwareStatus, text); });
}

void UpdateWindow::SetFirmwareVersion(const QString& version)
{
    // The version is stored, shown on the page and passed to the listener in all cases, an empty
    // one included.
    Post([this, version] {
        m_firmwareVersion = version;
        if (auto* settings = dynamic_cast<SettingsPage*>(m_window.PageOf(page_item::kSettings)))
            settings->SetFirmwareVersion(version);
        if (m_firmwareListener)
            m_firmwareListener(version);
        // A keyboard with other firmware (a flash done, another keyboard) is not what the last
        // check spoke of.
        if (version.isEmpty())
            return;
        // The firmware status is cleared only when a version was shown before and this one
        // differs: shown 1.2 and now 1.3 clears it, while the first version ever seen is just
        // recorded.
        if (!m_shownFirmwareVersion.isEmpty() && version != m_shownFirmwareVersion)
            SetControlTitle(control_id::kFirmwareStatus, QString());
        m_shownFirmwareVersion = version;
    });
}

// The prompt goes through the window's update-prompt message, which reaches OnPrompt on the UI
// thread.
void UpdateWindow::Prompt(int kind, int value)
{
    m_window.PostWindowMessage(window_message::kUpdatePrompt, kind, value);
}

// Progress goes as a window message with the percent in the first argument, unlike the phase,
// which is posted as a call.
void UpdateWindow::FlashProgress(int percent)
{
    m_window.PostWindowMessage(window_message::kProgress, percent, 0);
}

void UpdateWindow::FlashPhase(int phase)
{
    Post([this, phase] { m_window.SetProgressStage(phase); });
}

void UpdateWindow::DownloadProgress(int percent)
{
    // As the download itself reports it: the tray's message with the percent in lParam.
    m_window.PostWindowMessage(window_message::kTray, 0, percent);
}

void UpdateWindow::StartProgressTimer(int intervalMs)
{
    Post([this, intervalMs] { m_window.StartProgressTimer(intervalMs); });
}

void UpdateWindow::StopProgressTimer()
{
    // Stopping kills the window's progress timer by its id.
    Post([this] { m_window.KillTimer(timer_id::kProgress); });
}

void UpdateWindow::CloseProgressDialog()
{
    Post([this] { m_window.CloseProgressDlg(); });
}

void UpdateWindow::EnableMainWindow(bool enabled)
{
    Post([this, enabled] { m_window.setEnabled(enabled); });
}

void UpdateWindow::PackageRefused(const QString& package, const QString& why)
{
    Post([this, package, why] {
        // The box must not sit behind a progress dialog that shows nothing more.
        m_window.CloseProgressDlg();
        // The package's name decides whether the box carries the firmware or the software title.
        Ask(GetText(text_id::kUpdatePackageRefused).arg(package, why),
            IsFirmwarePackage(package) ? text_id::kUpdateTitleFirmware : text_id::kUpdateTitleSoftware,
            kMessageBoxStyleOk);
    });
}

void UpdateWindow::InstallByHand(const QString& packagePath, const QString& command)
{
    Post([this, packagePath, command] {
        Ask(WithLineBreaks(GetText(text_id::kUpdateInstallByHand)).arg(packagePath, command),
            text_id::kUpdateTitleSoftware, kMessageBoxStyleOk);
    });
}

// Queued after earlier calls, so the calls posted before it still run before the process exits
// with 0.
void UpdateWindow::ExitForInstaller()
{
    Post([this] { m_window.ExitProcess(0); });
}

} // namespace kx
