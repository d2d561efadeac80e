// The update tasks.
#include "features/updates/updater.h"

#include "device/clock.h"
#include "device/device_link.h"
#include "device/model_table.h"
#include "features/core/feature.h"
#include "features/updates/package_extract.h"
#include "features/updates/package_signature.h"
#include "features/updates/update_paths.h"
#include "features/updates/update_tasks.h"
#include "features/updates/update_views.h"
#include "features/updates/version_compare.h"
#include "texts/text_ids.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace kx {

namespace {

// What a firmware version file counts as when it cannot be read.
const QString kFallbackFirmwareVersion = QStringLiteral("100");
// The CH375 recovery uses this fallback instead of kFallbackFirmwareVersion when the server's
// version file cannot be read.
const QString kFallbackCh375Version = QStringLiteral("101");

// The progress timer interval for UpdateFirmware and the CH375 recovery; the HID recovery ticks at
// kHidRecoveryTimerMs and waits kHidRecoveryPauseMs before closing its dialog.
constexpr int kProgressTimerMs = 200;
constexpr int kHidRecoveryTimerMs = 100;
// Serves as the pause before the dialog closes in the ordinary tasks, and as the fixed pause after
// every close.
constexpr int kCloseDownPauseMs = 100;
constexpr int kHidRecoveryPauseMs = 1000;

// The vendor id goes in the high 16 bits and the product id in the low 16, so vendor 0x1234 and
// product 0x5678 give 0x12345678; Unpacked splits it back.
std::uint32_t Packed(const BootloaderId& id)
{
    return (static_cast<std::uint32_t>(id.vendorId) << 16) | id.productId;
}

BootloaderId Unpacked(std::uint32_t value)
{
    return {static_cast<std::uint16_t>(value >> 16), static_cast<std::uint16_t>(value & 0xFFFF)};
}

// Binds each UpdateTask code and the device-options read step to a call on the referenced Updater,
// so that Updater must outlive the registered tasks.
class UpdatesFeature final : public Feature
{
public:
    explicit UpdatesFeature(Updater& updater) : m_updater(updater) {}
    const char* Name() const override { return "updates"; }
    void Register(FeatureRegistrar& registrar) override
    {
        // Wraps a no-argument call as a task that ignores its arguments and always reports Done;
        // outcomes reach the user only through UpdateViews.
        auto task = [&registrar](UpdateTask code, auto run) {
            registrar.AlwaysTask(TaskCode(code), [run](const TaskArgs&) {
                run();
                return TaskResult::Done();
            });
        };
        Updater* u = &m_updater;
        task(UpdateTask::CheckSoftwareVersion, [u] { u->CheckSoftwareVersion(); });
        task(UpdateTask::CheckFirmwareVersion, [u] { u->CheckFirmwareVersion(); });
        task(UpdateTask::InstallSoftwareUpdate, [u] { u->InstallSoftwareUpdate(); });
        task(UpdateTask::UpdateFirmware, [u] { u->UpdateFirmware(); });
        task(UpdateTask::RecoverFirmwareCh375, [u] { u->RecoverFirmwareCh375(); });
        task(UpdateTask::RecoverFirmwareHid, [u] { u->RecoverFirmwareHid(); });
        // Every keyboard read (after plugging in, after a flash brought it back) shows its version.
        registrar.ReadStep(read_step::kDeviceOptions, [u](ReadScope) {
            u->ShowFirmwareVersion();
            return TaskResult::Done();
        });
    }

private:
    Updater& m_updater;
};

} // namespace

// For example, it's becomes 'it'\''s'; here the result only goes into the command text shown by
// InstallByHand.
QString ShellQuoted(const QString& text)
{
    // Single quotes keep everything as it is but a single quote, which ends the quoting, is
    // escaped and reopens it.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Returns false unless both pkexec and apt-get are found on PATH; true means only that the process
// started, not that the installation succeeded.
bool LaunchPkexecInstaller(const QString& packagePath)
{
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    const QString aptGet = QStandardPaths::findExecutable(QStringLiteral("apt-get"));
    if (pkexec.isEmpty() || aptGet.isEmpty())
        return false;
    // The path goes as one argument, never through a shell.
    return QProcess::startDetached(pkexec, {aptGet, QStringLiteral("install"), QStringLiteral("-y"), packagePath});
}

// m_http takes its limits from m_context, so it depends on m_context being initialized first.
Updater::Updater(UpdaterContext context) : m_context(std::move(context)), m_http(m_context.httpLimits)
{
}

std::unique_ptr<Feature> Updater::MakeFeature()
{
    return std::make_unique<UpdatesFeature>(*this);
}

QString Updater::TempFolder() const
{
    return UpdateTempFolder(m_context.settings.updateFolder);
}

// Without a currentModel callback the model id is 0; an id that FindModel does not know gives an
// empty key.
QString Updater::ModelKey() const
{
    const ModelRecord* model = FindModel(m_context.currentModel ? m_context.currentModel() : 0);
    return model != nullptr ? model->modelKey : QString();
}

// Only values 1 and 2 change the stored bootloader identity, each picking one fixed model's
// bootloader; any other value, such as 0, keeps the identity already set.
void Updater::AcceptBootloaderPrompt(int value)
{
    if (value == 1 || value == 2) {
        const ModelBootloader ids = *BootloaderOfModel(value == 1 ? 101 : 102);
        SetBootloaderIdentity(ids.bootloader);
    }
}

void Updater::SetBootloaderIdentity(const BootloaderId& id)
{
    m_bootloader = Packed(id);
}

BootloaderId Updater::BootloaderIdentity() const
{
    return Unpacked(m_bootloader);
}

// The check tasks write these strings and the install and flash tasks read them, so both sides
// lock m_mutex.
QString Updater::LatestSoftwareVersion() const
{
    std::lock_guard lock(m_mutex);
    return m_latestSoftware;
}

QString Updater::LatestFirmwareVersion() const
{
    std::lock_guard lock(m_mutex);
    return m_latestFirmware;
}

// ---- Checks ----

void Updater::CheckSoftwareVersion()
{
    // A failed fetch or unacceptable text returns silently, leaving the earlier latest version and
    // status as they were.
    QString text;
    const QString url = SoftwareVersionUrl(SoftwareBase(m_context.settings.serverUrl));
    if (m_http.FetchText(url, text) != kHttpComplete)
        return;
    text = text.trimmed(); // a version file written by an editor ends with a newline
    if (!AcceptableVersionText(text, kSoftwareVersionMaxLength))
        return;
    {
        std::lock_guard lock(m_mutex);
        // This is stored before the comparison, so InstallSoftwareUpdate uses the server's version
        // even when it is not newer.
        m_latestSoftware = text;
    }
    // A result of 1 or more counts as the server having a newer version than the running program.
    const bool newer = CompareVersions(m_context.settings.programVersion, text) >= 1;
    m_context.views.SetSoftwareStatus(newer ? QStringLiteral("%1:v%2").arg(m_context.text(text_id::kUpdateNewVersion), text)
                                            : m_context.text(text_id::kUpdateUpToDate));
    m_context.views.Prompt(update_prompt::kSoftwareChecked, newer ? 1 : 0);
}

// Any failure yields fallback, so callers always get a version string to build a package name
// from.
QString Updater::FetchFirmwareVersion(const QString& modelKey, const QString& fallback)
{
    QString text;
    const QString url = FirmwareVersionUrl(FirmwareBase(m_context.settings.serverUrl), modelKey);
    if (m_http.FetchText(url, text) != kHttpComplete)
        return fallback;
    text = text.trimmed();
    return AcceptableVersionText(text, kFirmwareVersionMaxLength) ? text : fallback;
}

void Updater::CheckFirmwareVersion()
{
    // A fallback is stored as the latest version too, so a later UpdateFirmware downloads the
    // fallback's package.
    const QString latest = FetchFirmwareVersion(ModelKey(), kFallbackFirmwareVersion);
    {
        std::lock_guard lock(m_mutex);
        m_latestFirmware = latest;
    }
    // The open keyboard's firmware number; 0 without a keyboard.
    const int release = m_context.link.CurrentHandle() != nullptr ? m_context.link.CurrentReleaseNumber() : 0;
    // A negative release number is clamped to 0, the same as having no keyboard.
    const QString current = FirmwareNumberText(std::max(release, 0));
    ShowFirmwareVersion();
    const bool newer = CompareVersions(current, latest) >= 1;
    m_context.views.SetFirmwareStatus(newer ? QStringLiteral("%1:v%2").arg(m_context.text(text_id::kUpdateNewVersion), latest)
                                            : m_context.text(text_id::kUpdateUpToDate));
    m_context.views.Prompt(update_prompt::kFirmwareChecked, newer ? 1 : 0);
}

void Updater::ShowFirmwareVersion()
{
    m_context.views.SetFirmwareVersion(m_context.link.CurrentHandle() != nullptr ? m_context.link.FirmwareVersionText()
                                                                                 : QString());
}

// ---- Downloads ----

QString Updater::DownloadVerified(const QString& url, const QString& packageName, const PackageIdentity& identity)
{
    // Stale files are removed first, so an earlier download can never be verified or returned in
    // place of this one.
    const QDir temp(TempFolder());
    QDir().mkpath(temp.path());
    const QString package = temp.filePath(packageName);
    const QString signature = temp.filePath(SignatureName(packageName));
    QFile::remove(package);
    QFile::remove(signature);
    auto progress = [this](int percent) { m_context.views.DownloadProgress(percent); };
    if (m_http.DownloadToFile(url, package, progress) != kHttpComplete) {
        // A partial package is never left to be mistaken for a whole one.
        QFile::remove(package);
        return {};
    }
    // The signature's URL is the package URL plus ".minisig"; a failed signature download is
    // reported as NoSignature.
    const bool signatureArrived = m_http.DownloadToFile(SignatureName(url), signature) == kHttpComplete;
    QString comment;
    SignatureCheck check = signatureArrived ? VerifyPackage(package, signature, m_context.settings.publicKey, &comment)
                                            : SignatureCheck::NoSignature;
    if (check == SignatureCheck::Good && !CommentNamesPackage(comment, identity))
        check = SignatureCheck::OtherPackage;
    // The signature is always deleted and the package is deleted on every refusal, so only a
    // verified package stays; a failed package download returns empty without calling
    // PackageRefused.
    QFile::remove(signature);
    if (check != SignatureCheck::Good) {
        QFile::remove(package);
        m_context.views.PackageRefused(packageName, QString::fromLatin1(SignatureCheckName(check)));
        return {};
    }
    return package;
}

QString Updater::DownloadFirmware(const QString& version, const QString& modelKey)
{
    const QString packageName = FirmwarePackageName(version);
    const QString url = FirmwarePackageUrl(FirmwareBase(m_context.settings.serverUrl), modelKey, packageName);
    const QString image = QDir(TempFolder()).filePath(FirmwareImageName(version));
    // Only what this download brought is flashed: an image left from an earlier attempt may be
    // one whose package would now be refused.
    QFile::remove(image);
    const QString package = DownloadVerified(url, packageName, {QStringLiteral("firmware"), modelKey, version});
    if (package.isEmpty())
        return {};
    // The package is deleted whatever the result; ExtractExpectedEntry leaves nothing in the
    // folder on refusal, so the image exists only after a successful extraction.
    const ExtractResult extracted =
        ExtractExpectedEntry(package, TempFolder(), FirmwareImageName(version), kFirmwareImageMax);
    QFile::remove(package);
    if (extracted != ExtractResult::Extracted) {
        m_context.views.PackageRefused(packageName, QString::fromLatin1(ExtractResultName(extracted)));
        return {};
    }
    return QFile::exists(image) ? image : QString();
}

// Does nothing until a software check has stored a version; the Linux .deb is then downloaded and
// verified as kind "program" with no model.
void Updater::InstallSoftwareUpdate()
{
    const QString version = LatestSoftwareVersion();
    if (version.isEmpty())
        return;
    const QString packageName = LinuxSoftwarePackageName(version);
    const QString url = SoftwarePackageUrl(SoftwareBase(m_context.settings.serverUrl), packageName);
    const QString package = DownloadVerified(url, packageName, {QStringLiteral("program"), QString(), version});
    if (package.isEmpty())
        return;
    // Without a launchInstaller callback, or when it fails, the user gets the path and a quoted
    // apt-get command to run by hand.
    if (m_context.launchInstaller && m_context.launchInstaller(package)) {
        m_context.views.ExitForInstaller();
        return;
    }
    m_context.views.InstallByHand(package, QStringLiteral("sudo apt-get install ") + ShellQuoted(package));
}

// ---- Flashing ----

namespace {

// Marks a firmware task as flashing for as long as it runs.
class FlashingScope
{
public:
    // Setting the flag in the constructor and clearing it in the destructor keeps m_flashing true
    // for exactly the task's lifetime, on every return path.
    explicit FlashingScope(std::atomic<bool>& flashing) : m_flashing(flashing) { m_flashing = true; }
    ~FlashingScope() { m_flashing = false; }
    FlashingScope(const FlashingScope&) = delete;
    FlashingScope& operator=(const FlashingScope&) = delete;

private:
    std::atomic<bool>& m_flashing;
};

} // namespace

FlashProgress Updater::ProgressSink()
{
    return [this](int percent) { m_context.views.FlashProgress(percent); };
}

void Updater::ProgressCloseDown(int pauseMs)
{
    m_context.views.StopProgressTimer();
    m_context.clock.SleepMs(pauseMs);
    m_context.views.CloseProgressDialog();
    m_context.clock.SleepMs(kCloseDownPauseMs);
}

void Updater::UpdateFirmware()
{
    const FlashingScope flashing(m_flashing);
    m_context.views.StartProgressTimer(kProgressTimerMs);
    const int modelId = m_context.currentModel ? m_context.currentModel() : 0;
    const QString image = DownloadFirmware(LatestFirmwareVersion(), ModelKey());
    if (!image.isEmpty()) {
        // m_pending turns true once an image is ready and is cleared only when a flash path
        // finishes; a HID bootloader of another model, or a failed HID flash, leaves it true and
        // leaves the image for the next DownloadFirmware of that version to remove.
        m_pending = true;
        const std::optional<ModelBootloader> ids = BootloaderOfModel(modelId);
        if (ids)
            EnterBootloader(m_context.link, m_context.clock, ids->keyboard);
        // When no known HID bootloader answers, the CH375 flasher is tried; with neither present,
        // the image stays and m_pending stays true.
        if (const std::optional<BootloaderId> found = FindKnownHidBootloader(m_context.link)) {
            // A bootloader of another model must not take this model's firmware.
            if (ids && *found == ids->bootloader && FlashHid(m_context.link, *found, image, ProgressSink())) {
                QFile::remove(image);
                m_pending = false;
            }
        } else if (m_context.ch375.Present()) {
            FlashCh375(m_context.ch375, image, ProgressSink(),
                       [this](Ch375Phase phase) { m_context.views.FlashPhase(static_cast<int>(phase)); });
            QFile::remove(image);
            m_pending = false;
        }
    }
    ProgressCloseDown(kCloseDownPauseMs);
}

// Downloads the current model's firmware with the CH375 fallback version and flashes it only when
// a CH375 device is present; the image is deleted either way, and m_pending is left as it is.
void Updater::RecoverFirmwareCh375()
{
    const FlashingScope flashing(m_flashing);
    m_context.views.StartProgressTimer(kProgressTimerMs);
    const QString modelKey = ModelKey();
    const QString version = FetchFirmwareVersion(modelKey, kFallbackCh375Version);
    const QString image = DownloadFirmware(version, modelKey);
    if (!image.isEmpty()) {
        if (m_context.ch375.Present())
            FlashCh375(m_context.ch375, image, ProgressSink(),
                       [this](Ch375Phase phase) { m_context.views.FlashPhase(static_cast<int>(phase)); });
        QFile::remove(image);
    }
    ProgressCloseDown(kCloseDownPauseMs);
}

// The model key comes from the bootloader identity set by AcceptBootloaderPrompt or
// SetBootloaderIdentity, not from the current model; no early return skips re-enabling the window
// after the close-down.
void Updater::RecoverFirmwareHid()
{
    const FlashingScope flashing(m_flashing);
    m_context.views.StartProgressTimer(kHidRecoveryTimerMs);
    m_context.views.EnableMainWindow(false);
    const BootloaderId id = BootloaderIdentity();
    const QString modelKey = ModelKeyOfBootloader(id);
    const QString version = FetchFirmwareVersion(modelKey, kFallbackFirmwareVersion);
    const QString image = DownloadFirmware(version, modelKey);
    if (!image.isEmpty()) {
        // Only a successful HID flash clears m_pending; the image is deleted whether or not the
        // flash worked.
        if (FlashHid(m_context.link, id, image, ProgressSink()))
            m_pending = false;
        QFile::remove(image);
    }
    ProgressCloseDown(kHidRecoveryPauseMs);
    m_context.views.EnableMainWindow(true);
}

} // namespace kx
