// The window side a device bench does without: device views that show nothing, and a dispatcher
// that runs a call at once on the worker instead of posting it to a window.
#pragma once

#include "device/device_views.h"

#include <QString>
#include <functional>
#include <vector>

namespace kx::bench {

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

class DirectDispatcher final : public UiDispatcher
{
public:
    void Post(std::function<void()> call) override { call(); }
};

} // namespace kx::bench
