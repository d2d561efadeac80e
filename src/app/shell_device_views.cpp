// The device layer's view changes applied to the main window.
#include "app/shell_device_views.h"

#include "app/control_ids.h"
#include "app/keyboard_dlg.h"
#include "gui/dialogs/message_box.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/manager.h"
#include "gui/widgets/tab_controls.h"

namespace kx {

// Holds the window by reference, so the window must outlive these views; the access help text is
// kept for ShowAccessDenied.
ShellDeviceViews::ShellDeviceViews(KeyboardDlg& window, QString accessHelp)
    : m_window(window), m_accessHelp(std::move(accessHelp))
{
}

void ShellDeviceViews::FillModelSelector(const std::vector<QString>& displayNames,
                                         const std::vector<int>& modelIds, int selectedIndex)
{
    auto* selector = m_window.GetControlAs<MComboBox>(control_id::kModelSelector);
    // A window without the model selector control gets no list and no selection.
    if (selector == nullptr)
        return;
    selector->ResetContent();
    // Names and ids are paired by position, and entries past the shorter list are dropped: 3 names
    // with 2 ids add 2 items.
    const size_t count = std::min(displayNames.size(), modelIds.size());
    for (size_t i = 0; i < count; ++i)
        selector->AddItem(displayNames[i], modelIds[i]);
    // The index counts items in the list just filled, not model ids.
    selector->SetCurSel(selectedIndex);
}

void ShellDeviceViews::SelectModel(int modelId)
{
    // Looks the item up by its data, the model id, rather than by its position in the list.
    if (auto* selector = m_window.GetControlAs<MComboBox>(control_id::kModelSelector))
        selector->SetCurSel(selector->FindData(modelId));
}

void ShellDeviceViews::SetKeyboardName(const QString& name)
{
    m_window.SetKeyboardName(name);
}

void ShellDeviceViews::SetModelName(const QString& displayName)
{
    m_window.SetModelName(displayName);
}

void ShellDeviceViews::SetStatusText(int textId)
{
    m_window.SetStatusText(textId);
}

void ShellDeviceViews::ShowHomeView()
{
    // The connected flag and the stage are cleared before the home view shows, so it never shows a
    // keyboard as still there.
    m_window.SetKeyboardConnected(false);
    m_window.SetConnectionStage(ConnectionStage::None);
    m_window.ShowHomeView();
}

void ShellDeviceViews::ShowReadProgress(ReadProgress progress)
{
    // Only Reading maps to the Reading stage; every other progress value shows as Read.
    m_window.SetConnectionStage(progress == ReadProgress::Reading ? ConnectionStage::Reading
                                                                  : ConnectionStage::Read);
}

void ShellDeviceViews::ShowPagesAfterSync()
{
    // Connected, stage, pages and status text are all set before the listener runs, so it sees the
    // pages already shown.
    m_window.SetKeyboardConnected(true);
    m_window.SetConnectionStage(ConnectionStage::Read);
    m_window.ShowPages();
    m_window.SetStatusText(kStatusTextNoKeyboard);
    if (m_afterSync)
        m_afterSync();
}

void ShellDeviceViews::CloseToolWindows()
{
    m_window.CloseToolWindows();
}

void ShellDeviceViews::CloseWaitDialog()
{
    m_window.CloseWaitDlg();
}

void ShellDeviceViews::CloseProgressDialog()
{
    m_window.CloseProgressDlg();
}

void ShellDeviceViews::StartProgressTimer(int intervalMs)
{
    m_window.StartProgressTimer(intervalMs);
}

void ShellDeviceViews::StopProgressTimer()
{
    // Stops the window's timer with the id kProgress.
    m_window.KillTimer(timer_id::kProgress);
}

void ShellDeviceViews::EnableMainWindow(bool enabled)
{
    m_window.EnableWindow(enabled);
}

void ShellDeviceViews::ShowAccessDenied()
{
    // An OK-only box over the main window, with the device name as its title.
    ShowMessageBox(m_accessHelp, &m_window, Manager::GetDeviceName(), kMessageBoxStyleOk);
}

// Posted rather than called, so the window handles the prompt later from its own message queue,
// not inside this call.
void ShellDeviceViews::OnBootloaderFound(int kind, int which)
{
    // The firmware recovery prompt answers this message once it is wired in.
    m_window.PostWindowMessage(window_message::kUpdatePrompt, kind, which);
}

} // namespace kx
