// What the update tasks ask of the window. Called on the device worker; the window's side
// carries each call onto the UI thread in order.
#pragma once

#include <QString>

namespace kx {

// The kinds of the update and bootloader prompt message.
namespace update_prompt {
inline constexpr int kSoftwareChecked = 1; // value 1: an update is there, 0: up to date
inline constexpr int kFirmwareChecked = 2;
inline constexpr int kHidBootloader = 98; // value 0 (found at start), 1 (0x6F36) or 2 (0x6F23)
inline constexpr int kCh375Bootloader = 99;
} // namespace update_prompt

class UpdateViews
{
public:
    virtual ~UpdateViews() = default;
    virtual void SetSoftwareStatus(const QString& text) = 0;
    virtual void SetFirmwareStatus(const QString& text) = 0;
    // The current keyboard's firmware version as the settings page shows it ("V1.05(2024-12-28)";
    // empty: no keyboard).
    virtual void SetFirmwareVersion(const QString& version) = 0;
    virtual void Prompt(int kind, int value) = 0;
    // Flashing progress (percent reported by the flasher) and the CH375 flasher's phase.
    virtual void FlashProgress(int percent) = 0;
    virtual void FlashPhase(int phase) = 0;
    virtual void DownloadProgress(int percent) = 0;
    // The progress display of a firmware update: its timer, the dialog and the window.
    virtual void StartProgressTimer(int intervalMs) = 0;
    virtual void StopProgressTimer() = 0;
    virtual void CloseProgressDialog() = 0;
    virtual void EnableMainWindow(bool enabled) = 0;
    // A downloaded package failed its checks and was deleted; why is a short technical reason.
    virtual void PackageRefused(const QString& package, const QString& why) = 0;
    // The verified program package could not be handed to the system installer: the user is told
    // the file and the command that installs it.
    virtual void InstallByHand(const QString& packagePath, const QString& command) = 0;
    // The installer runs: the program ends at once with code 0.
    virtual void ExitForInstaller() = 0;
};

} // namespace kx
