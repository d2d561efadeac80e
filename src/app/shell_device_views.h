// The main window as the device layer sees it: each view change of discovery and the worker
// applied to the shell (always on the UI thread).
#pragma once

#include "device/device_views.h"
#include "features/core/sync_views.h"

#include <functional>

namespace kx {

class KeyboardDlg;

class ShellDeviceViews : public DeviceViews, public SyncViews
{
public:
    // accessHelp: the text shown when a keyboard is there but may not be opened.
    ShellDeviceViews(KeyboardDlg& window, QString accessHelp);

    void FillModelSelector(const std::vector<QString>& displayNames, const std::vector<int>& modelIds,
                           int selectedIndex) override;
    void SelectModel(int modelId) override;
    void SetKeyboardName(const QString& name) override;
    void SetModelName(const QString& displayName) override;
    void SetStatusText(int textId) override;
    void ShowHomeView() override;
    void CloseToolWindows() override;
    void CloseWaitDialog() override;
    void CloseProgressDialog() override;
    void StartProgressTimer(int intervalMs) override;
    void StopProgressTimer() override;
    void EnableMainWindow(bool enabled) override;
    void ShowAccessDenied() override;
    void OnBootloaderFound(int kind, int which) override;

    // SyncViews
    void ShowReadProgress(ReadProgress progress) override;
    // The pages on the page the user was on last, with the status line of a read keyboard.
    void ShowPagesAfterSync() override;
    // Called after the pages show a keyboard just read.
    void SetAfterSyncListener(std::function<void()> listener) { m_afterSync = std::move(listener); }

private:
    KeyboardDlg& m_window;
    QString m_accessHelp;
    std::function<void()> m_afterSync;
};

} // namespace kx
