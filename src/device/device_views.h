// What the device side asks of the window: the view changes of discovery and the worker, and
// the dispatcher that carries them onto the UI thread in order.
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace kx {

// Runs calls on the UI thread in the order they were posted, without waiting for them: the
// UI thread may itself be waiting for the worker to stop. The window implements it with a
// queued QMetaObject::invokeMethod (see QtUiDispatcher).
class UiDispatcher
{
public:
    virtual ~UiDispatcher() = default;
    virtual void Post(std::function<void()> call) = 0;
};

// Status label texts (language text ids).
inline constexpr int kStatusTextNoKeyboard = 820;
inline constexpr int kStatusTextKeyboardFound = 821;

// The update-prompt message's (1692) values for a bootloader found on arrival.
inline constexpr int kBootloaderFoundHid = 98;
inline constexpr int kBootloaderFoundCh375 = 99;

// View changes, always called on the UI thread (through a UiDispatcher when they come from the
// worker). Text arguments are language text ids; the window resolves them.
class DeviceViews
{
public:
    virtual ~DeviceViews() = default;

    // Model selector: its items (display name, item data = model id) and its selection
    // (-1: no item selected).
    virtual void FillModelSelector(const std::vector<QString>& displayNames, const std::vector<int>& modelIds,
                                   int selectedIndex) = 0;
    virtual void SelectModel(int modelId) = 0;
    // The USB product string of the keyboard in use.
    virtual void SetKeyboardName(const QString& name) = 0;
    // The display name of the current model (model-name label).
    virtual void SetModelName(const QString& displayName) = 0;
    virtual void SetStatusText(int textId) = 0;
    // Hide the page tabs, select the first page, show the home picture "home_bkg.png".
    virtual void ShowHomeView() = 0;
    // Close or hide the open tool windows.
    virtual void CloseToolWindows() = 0;
    // Close the wait dialog / progress dialog with an OK result when one is open.
    virtual void CloseWaitDialog() = 0;
    virtual void CloseProgressDialog() = 0;
    // The progress timer (300) drives the progress display of firmware updates.
    virtual void StartProgressTimer(int intervalMs) = 0;
    virtual void StopProgressTimer() = 0;
    virtual void EnableMainWindow(bool enabled) = 0;
    // A keyboard is there but the user may not open it: show kHidAccessHelp.
    virtual void ShowAccessDenied() = 0;
    // A keyboard waits in its bootloader (the update-prompt message, 1692, with these values).
    virtual void OnBootloaderFound(int kind, int which) = 0;
};

} // namespace kx
