// The update tasks of the device worker: the program and firmware version checks, the program
// update, the firmware update and the two recoveries of a keyboard left in a bootloader. Every
// package is verified against its signature before it is opened, installed or flashed.
#pragma once

#include "features/updates/firmware_flash.h"
#include "features/updates/http_client.h"
#include "features/updates/package_signature.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace kx {

class Clock;
class DeviceLink;
class Feature;
class UpdateViews;

struct UpdateSettings
{
    QString serverUrl;    // the update server; its areas are "software-upgrade/" and "firmware-upgrade/"
    QString publicKey;    // minisign public key of the packages
    QString programVersion;
    QString updateFolder; // downloads go to "<updateFolder>/temp"
};

// Starts the system installer on a verified package; false when it cannot (no pkexec).
using InstallerLauncher = std::function<bool(const QString& packagePath)>;
// The text as one word for a POSIX shell, whatever it holds.
QString ShellQuoted(const QString& text);
// pkexec apt-get install <package>, detached.
bool LaunchPkexecInstaller(const QString& packagePath);

struct UpdaterContext
{
    UpdateSettings settings;
    DeviceLink& link;
    Clock& clock;
    Ch375Port& ch375;
    UpdateViews& views;
    std::function<QString(int textId)> text;
    // The model id of the model in use (the last one used when no keyboard is there).
    std::function<int()> currentModel;
    InstallerLauncher launchInstaller = &LaunchPkexecInstaller;
    HttpLimits httpLimits;
};

class Updater
{
public:
    explicit Updater(UpdaterContext context);

    // The worker tasks.
    void CheckSoftwareVersion();
    void CheckFirmwareVersion();
    void InstallSoftwareUpdate();
    void UpdateFirmware();
    void RecoverFirmwareCh375();
    void RecoverFirmwareHid();

    // The feature that registers these tasks with the worker.
    std::unique_ptr<Feature> MakeFeature();

    // From the start of a firmware update until a flash succeeds.
    bool FirmwareUpdatePending() const { return m_pending; }
    // UI side of the prompts: a bootloader that arrives while an update or a recovery flashes is
    // the one it flashes, not a keyboard to recover. Once the flash has ended, cut off half way,
    // the keyboard sits in its bootloader and its recovery is offered, update pending or not.
    bool OffersBootloaderRecovery() const { return !m_flashing; }
    // A bootloader prompt accepted for value 1 or 2 sets the identity; 0 keeps the stored one.
    void AcceptBootloaderPrompt(int value);
    void SetBootloaderIdentity(const BootloaderId& id);
    BootloaderId BootloaderIdentity() const;
    QString LatestSoftwareVersion() const;
    QString LatestFirmwareVersion() const;
    // The open keyboard's firmware version text to the settings page (none without a keyboard).
    void ShowFirmwareVersion();
    // Ends downloads in progress (the program is closing).
    void Cancel() { m_http.Cancel(); }
    const HttpClient& Http() const { return m_http; }

private:
    QString TempFolder() const;
    QString ModelKey() const;
    // Downloads a package and its signature into the temp folder and checks them, the signature
    // naming this very package; the package's path, or empty after telling the user why it was
    // refused.
    QString DownloadVerified(const QString& url, const QString& packageName, const PackageIdentity& identity);
    // The first half of the firmware tasks: the image of this download's package, or empty when
    // the download failed or was refused (an image left from an earlier attempt is never used).
    QString DownloadFirmware(const QString& version, const QString& modelKey);
    QString FetchFirmwareVersion(const QString& modelKey, const QString& fallback);
    void ProgressCloseDown(int pauseMs);
    FlashProgress ProgressSink();

    UpdaterContext m_context;
    HttpClient m_http;
    std::atomic<bool> m_pending{false};
    std::atomic<bool> m_flashing{false};
    std::atomic<std::uint32_t> m_bootloader{0};
    mutable std::mutex m_mutex;
    QString m_latestSoftware;
    QString m_latestFirmware;
};

} // namespace kx
