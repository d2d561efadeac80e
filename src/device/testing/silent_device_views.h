// Device views that show nothing, for code that runs the device side without a window: the
// benchmarks and the whole-session test, which keep no record of what the window would show.
#pragma once

#include "device/device_views.h"

#include <QString>
#include <vector>

namespace kx {

class SilentDeviceViews final : public DeviceViews
{
public:
    void FillModelSelector(const std::vector<QString>&, const std::vector<int>&, int) override {}
    void SelectModel(int) override {}
    void SetKeyboardName(const QString&) override {}
    void SetModelName(const QString&) override {}
    void SetStatusText(int) override {}
    void ShowHomeView() override {}
    void CloseToolWindows() override {}
    void CloseWaitDialog() override {}
    void CloseProgressDialog() override {}
    void StartProgressTimer(int) override {}
    void StopProgressTimer() override {}
    void EnableMainWindow(bool) override {}
    void ShowAccessDenied() override {}
    void OnBootloaderFound(int, int) override {}
};

} // namespace kx
