// The update tasks end to end: the loopback test server, signed and forged packages, the
// simulated keyboard and its bootloaders.
#include "features/updates/update_paths.h"
#include "features/updates/update_views.h"
#include "features/updates/updater.h"
#include "update_fixtures.h"
#include "update_test_server.h"

#include "device/device_link.h"
#include "device/manual_clock.h"
#include "sim/sim_transport.h"
#include "texts/text_ids.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kx {
namespace {

using test::MakeFirmwareImage;
using test::MakeZip;

// Stores each call the Updater makes on its views, so tests can assert on what a user would have
// seen and been asked.
struct RecordedViews final : UpdateViews
{
    QString softwareStatus, firmwareStatus, firmwareVersion;
    std::vector<std::pair<int, int>> prompts;
    std::vector<int> flashProgress, phases, downloadProgress;
    std::vector<std::pair<QString, QString>> refused;
    QString byHandPath, byHandCommand;
    bool exited = false;
    bool windowEnabled = true;
    // Set to the updater under test: whether a bootloader prompt would have been taken while a
    // flash was running.
    const Updater* updater = nullptr;
    bool recoveryOfferedWhileFlashing = false;
    // Zero means no progress timer runs, as StopProgressTimer leaves it.
    int timerMs = 0;
    int dialogsClosed = 0;

    void SetSoftwareStatus(const QString& text) override { softwareStatus = text; }
    void SetFirmwareStatus(const QString& text) override { firmwareStatus = text; }
    void SetFirmwareVersion(const QString& version) override { firmwareVersion = version; }
    void Prompt(int kind, int value) override { prompts.emplace_back(kind, value); }
    void FlashProgress(int percent) override
    {
        flashProgress.push_back(percent);
        // Checked on every progress report; once true it stays true until a test resets it.
        if (updater != nullptr)
            recoveryOfferedWhileFlashing = recoveryOfferedWhileFlashing || updater->OffersBootloaderRecovery();
    }
    void FlashPhase(int phase) override { phases.push_back(phase); }
    void DownloadProgress(int percent) override { downloadProgress.push_back(percent); }
    void StartProgressTimer(int intervalMs) override { timerMs = intervalMs; }
    void StopProgressTimer() override { timerMs = 0; }
    void CloseProgressDialog() override { ++dialogsClosed; }
    void EnableMainWindow(bool enabled) override { windowEnabled = enabled; }
    void PackageRefused(const QString& package, const QString& why) override { refused.emplace_back(package, why); }
    void InstallByHand(const QString& path, const QString& command) override
    {
        byHandPath = path;
        byHandCommand = command;
    }
    void ExitForInstaller() override { exited = true; }
};

// Stands in for the text lookup: kUpdateNewVersion gives "New" and every other id "Latest", which
// the tests expect to see in statuses such as "New:v106".
QString Text(int id)
{
    return id == text_id::kUpdateNewVersion ? QStringLiteral("New") : QStringLiteral("Latest");
}

// Each test gets its own loopback server, signing key, temporary folder and simulated keyboard of
// model 101; members build in declaration order, so the clock and transport exist before the
// keyboard and link that use them.
struct UpdaterFixture : ::testing::Test
{
    ManualClock clock;
    SimTransport transport{clock, SimTiming{0}};
    std::shared_ptr<SimKeyboard> keyboard = transport.AddKeyboard(101);
    DeviceLink link{transport, clock};
    TransportCh375Port ch375{transport};
    test::UpdateTestServer server;
    test::TestSigningKey key = test::TestSigningKey::Generate();
    QTemporaryDir folder;
    RecordedViews views;
    QStringList installed;
    bool installerAvailable = true;
    std::unique_ptr<Updater> updater;
    // The image the tests expect to leave the keyboard at release 0x106 once flashed.
    QByteArray image = MakeFirmwareImage(0x106, 5000);

    void SetUp() override
    {
        // The keyboard is plugged, found and opened as model 101 before the Updater is built, so
        // the Updater starts with a connected keyboard.
        transport.Plug(keyboard);
        link.AddModelFilter(0x3F4C, 0x6E70, QString(), 101, 0);
        link.Scan();
        link.SetOpen(true);
        link.SetCurrentModel(101);
        // Settings give the server URL, the key the Updater verifies with, the running program
        // version 1.0.0 and the folder for temporary files; the model callback returns 101.
        UpdaterContext context{UpdateSettings{server.Url(), key.PublicKeyLine(), QStringLiteral("1.0.0"),
                                              folder.path()},
                               link,
                               clock,
                               ch375,
                               views,
                               &Text,
                               [] { return 101; },
                               [this](const QString& path) {
                                   // Every path handed to the installer is recorded; the return
                                   // value lets a test act as if pkexec were missing.
                                   installed << path;
                                   return installerAvailable;
                               },
                               HttpLimits{}};
        updater = std::make_unique<Updater>(std::move(context));
        // Set after construction so RecordedViews can ask the Updater about recovery during a
        // flash.
        views.updater = updater.get();
    }

    // The trusted comment a release signs a package with: what the package is, from its path.
    static QByteArray CommentFor(const std::string& path)
    {
        // "firmware-upgrade/vx20_ultra/firmware-106.zip" gives "kind:firmware model:vx20_ultra
        // version:106"; "software-upgrade/Kelvaronix-Driver-1.1.0-linux-amd64.deb" gives
        // "kind:program version:1.1.0". A path matching neither gets a program comment with an
        // empty version.
        const QString p = QString::fromStdString(path);
        QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^firmware-upgrade/([^/]+)/firmware-(.+)\\.zip$")).match(p);
        if (m.hasMatch())
            return QStringLiteral("timestamp:0\tfile:x\tkind:firmware model:%1 version:%2")
                .arg(m.captured(1), m.captured(2))
                .toUtf8();
        m = QRegularExpression(QStringLiteral("^software-upgrade/Kelvaronix-Driver-(.+)-linux-amd64\\.deb$")).match(p);
        return QStringLiteral("timestamp:0\tfile:x\tkind:program version:%1").arg(m.captured(1)).toUtf8();
    }

    // The signature goes beside the package as "<path>.minisig", made with the fixture's key over
    // exactly these bytes.
    void Serve(const std::string& path, const QByteArray& body, bool sign = true)
    {
        server.Put(path, body);
        if (sign)
            server.Put(path + ".minisig", key.Sign(body, CommentFor(path)));
    }

    // Publishes both the version file the check reads and the signed zip the update downloads for
    // that model.
    void ServeFirmware(const QString& version, const QByteArray& zip, const std::string& model = "vx20_ultra")
    {
        server.Put("firmware-upgrade/" + model + "/version", version.toUtf8());
        Serve("firmware-upgrade/" + model + "/firmware-" + version.toStdString() + ".zip", zip);
    }

    QByteArray FirmwareZip(const QString& version) const
    {
        // One entry named after the version, e.g. "firmware-106.bin", holding the fixture image.
        return MakeZip({{QStringLiteral("firmware-%1.bin").arg(version).toUtf8(), image}});
    }

    QStringList TempFiles() const
    {
        // Files left in the update's temporary folder; the tests expect none after a finished or
        // refused update.
        return QDir(UpdateTempFolder(folder.path())).entryList(QDir::Files);
    }
};

TEST_F(UpdaterFixture, FirmwareCheckThenUpdateBringsTheKeyboardBackWithTheNewVersion)
{
    ServeFirmware(QStringLiteral("106"), FirmwareZip(QStringLiteral("106")));
    updater->CheckFirmwareVersion();
    // The keyboard starts at V1.05, so version 106 is reported as newer with the value 1.
    ASSERT_EQ(views.prompts, (std::vector<std::pair<int, int>>{{update_prompt::kFirmwareChecked, 1}}));
    EXPECT_EQ(views.firmwareStatus, QStringLiteral("New:v106"));
    EXPECT_TRUE(views.firmwareVersion.startsWith(QStringLiteral("V1.05("))) << views.firmwareVersion.toStdString();

    updater->UpdateFirmware();
    EXPECT_EQ(keyboard->ReleaseNumber(), 0x106);
    EXPECT_TRUE(transport.IsPlugged(keyboard));
    EXPECT_FALSE(updater->FirmwareUpdatePending());
    EXPECT_EQ(views.flashProgress.back(), 100);
    EXPECT_EQ(views.downloadProgress.back(), 100);
    EXPECT_EQ(views.dialogsClosed, 1);
    EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(views.refused.empty());

    // The keyboard is back with the new firmware: the next check finds nothing newer.
    link.Scan();
    link.SetCurrentModel(101);
    views.prompts.clear();
    updater->CheckFirmwareVersion();
    EXPECT_EQ(views.prompts, (std::vector<std::pair<int, int>>{{update_prompt::kFirmwareChecked, 0}}));
    EXPECT_EQ(views.firmwareStatus, QStringLiteral("Latest"));
    EXPECT_TRUE(views.firmwareVersion.startsWith(QStringLiteral("V1.06("))) << views.firmwareVersion.toStdString();
}

TEST_F(UpdaterFixture, ForgedOrUnsafePackagesAreNeverFlashed)
{
    const QByteArray good = FirmwareZip(QStringLiteral("106"));
    QByteArray tampered = good;
    // Flips one bit in the middle byte; the signature is made over the untouched zip, so
    // verification of these bytes has to fail.
    tampered[tampered.size() / 2] = static_cast<char>(tampered[tampered.size() / 2] ^ 0x40);
    const test::TestSigningKey stranger = test::TestSigningKey::Generate();
    // A signed zip whose second entry climbs out of the extraction folder; the check on "../evil"
    // below makes sure nothing was written there.
    const QByteArray slip = MakeZip({{"firmware-106.bin", image}, {"../../../evil", "x"}});
    const std::string package = "firmware-upgrade/vx20_ultra/firmware-106.zip";
    const QByteArray comment = CommentFor(package);
    struct Case
    {
        const char* what;
        QByteArray zip;
        QByteArray signature; // empty: none on the server
        const char* why;
    };
    const Case cases[] = {
        {"no signature", good, {}, "no signature"},
        {"tampered package", tampered, key.Sign(good, comment), "bad signature"},
        {"another key", good, stranger.Sign(good, comment), "signed with another key"},
        {"zip slip, signed", slip, key.Sign(slip, comment), "unsafe name"},
        {"wrong entry, signed", MakeZip({{"firmware-105.bin", image}}),
         key.Sign(MakeZip({{"firmware-105.bin", image}}), comment), "expected file missing"},
        // Signed by us, but as another package: an older firmware or another model's.
        {"signed as another model's", good, key.Sign(good, "kind:firmware model:vx28 version:106"),
         "signed for another package"},
        {"signed as an older version", good, key.Sign(good, "kind:firmware model:vx20_ultra version:105"),
         "signed for another package"},
        {"signed as the program", good, key.Sign(good, "kind:program version:106"), "signed for another package"},
        {"signed with no identity", good, key.Sign(good), "signed for another package"},
    };
    // The same Updater runs every case; the version file and package are set again each round and
    // the signature removed when the case has none, so no case inherits the last one's files.
    for (const Case& c : cases) {
        views.refused.clear();
        server.Put("firmware-upgrade/vx20_ultra/version", "106");
        server.Put(package, c.zip);
        if (c.signature.isEmpty())
            server.Remove(package + ".minisig");
        else
            server.Put(package + ".minisig", c.signature);
        updater->CheckFirmwareVersion();
        updater->UpdateFirmware();
        // 0x105 is the release the keyboard started with: a refused package leaves it there and
        // the keyboard is still plugged.
        EXPECT_EQ(keyboard->ReleaseNumber(), 0x105) << c.what;
        EXPECT_TRUE(transport.IsPlugged(keyboard)) << c.what << ": the keyboard was not restarted";
        ASSERT_EQ(views.refused.size(), 1u) << c.what;
        EXPECT_EQ(views.refused[0].first, QStringLiteral("firmware-106.zip")) << c.what;
        EXPECT_EQ(views.refused[0].second, QString::fromLatin1(c.why)) << c.what;
        EXPECT_TRUE(TempFiles().isEmpty()) << c.what << ": " << TempFiles().join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("../evil")))) << c.what;
    }
}

// A download that fails or is refused ends the update: an image left from an earlier attempt is
// not flashed in its place, and the progress window closes.
TEST_F(UpdaterFixture, ARefusedOrFailedDownloadFlashesNothing)
{
    struct Case
    {
        const char* what;
        bool servePackage;
        bool forged;
    };
    const Case cases[] = {{"refused package", true, true}, {"no package on the server", false, false}};
    for (const Case& c : cases) {
        // Reset each round so dialogsClosed and refused count this case alone.
        views = RecordedViews{};
        server.Put("firmware-upgrade/vx20_ultra/version", "106");
        const std::string package = "firmware-upgrade/vx20_ultra/firmware-106.zip";
        if (c.servePackage) {
            Serve(package, FirmwareZip(QStringLiteral("106")));
            // Appending after Serve signed the original bytes makes the served package no longer
            // match its signature.
            if (c.forged)
                server.Put(package, FirmwareZip(QStringLiteral("106")) + "!");
        } else {
            server.Remove(package);
            server.Remove(package + ".minisig");
        }
        // What an earlier attempt left: a whole image of the same version.
        QDir().mkpath(UpdateTempFolder(folder.path()));
        // Named as the expected image would be, so if the Updater flashed what it found here
        // instead of stopping, flashProgress would not stay empty.
        QFile kept(QDir(UpdateTempFolder(folder.path())).filePath(QStringLiteral("firmware-106.bin")));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write(image);
        kept.close();

        updater->CheckFirmwareVersion();
        updater->UpdateFirmware();
        EXPECT_EQ(keyboard->ReleaseNumber(), 0x105) << c.what;
        EXPECT_TRUE(transport.IsPlugged(keyboard)) << c.what << ": the keyboard was not restarted";
        EXPECT_TRUE(views.flashProgress.empty()) << c.what;
        EXPECT_EQ(views.dialogsClosed, 1) << c.what;
        EXPECT_EQ(views.timerMs, 0) << c.what;
        // Only the tampered package is refused; a missing package is a failed download with no
        // refusal.
        EXPECT_EQ(views.refused.size(), c.forged ? 1u : 0u) << c.what;

        // The recoveries do the same.
        updater->AcceptBootloaderPrompt(1);
        updater->RecoverFirmwareHid();
        EXPECT_TRUE(views.flashProgress.empty()) << c.what;
    }
}

// The "install it yourself" command is one word for the shell, whatever the path holds.
TEST(ShellQuotedTest, TheShellGivesBackExactlyTheText)
{
    // Spaces, quotes, command substitution, backslashes and shell separators; printf %s prints its
    // argument unchanged, so the output equals the text only if ShellQuoted makes it a single
    // literal word.
    for (const QString& text : {QStringLiteral("/tmp/a b/p.deb"), QStringLiteral("it's.deb"),
                                QStringLiteral("$(reboot)`x`"), QStringLiteral("''"), QStringLiteral("a\\b;c&d|e\"f\"")}) {
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf %s ") + ShellQuoted(text)});
        // Five seconds before the shell is counted as hung.
        ASSERT_TRUE(shell.waitForFinished(5000));
        EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()), text);
    }
}

TEST_F(UpdaterFixture, InterruptedFlashIsRecoveredThroughTheBootloaderPrompt)
{
    ServeFirmware(QStringLiteral("106"), FirmwareZip(QStringLiteral("106")));
    updater->CheckFirmwareVersion();
    // The keyboard restarts into its bootloader, which loses the link half way through the image.
    std::shared_ptr<SimBootloader> bootloader = transport.BootloaderOf(keyboard);
    // The bootloader stops answering after 100 commands, leaving the flash unfinished.
    bootloader->DropLinkAfterCommands(100);
    updater->UpdateFirmware();
    EXPECT_TRUE(updater->FirmwareUpdatePending());
    EXPECT_FALSE(transport.IsPlugged(keyboard));
    EXPECT_EQ(keyboard->ReleaseNumber(), 0x105);
    // At each progress report during the interrupted flash, the Updater did not offer recovery.
    EXPECT_FALSE(views.recoveryOfferedWhileFlashing) << "its own bootloader is no keyboard to recover";
    EXPECT_TRUE(updater->OffersBootloaderRecovery()) << "the update is pending, but nothing flashes any more";

    // Plugged in again it is still in its bootloader; the user accepts the recovery prompt.
    transport.PlugBootloader(bootloader);
    updater->AcceptBootloaderPrompt(1);
    EXPECT_EQ(updater->BootloaderIdentity(), (BootloaderId{0x3F4C, 0x6F36}));
    // Cleared so the next check covers the recovery flash alone.
    views.recoveryOfferedWhileFlashing = false;
    updater->RecoverFirmwareHid();
    EXPECT_FALSE(views.recoveryOfferedWhileFlashing);
    EXPECT_FALSE(updater->FirmwareUpdatePending());
    EXPECT_TRUE(transport.IsPlugged(keyboard));
    EXPECT_EQ(keyboard->ReleaseNumber(), 0x106);
    EXPECT_EQ(views.timerMs, 0);
    EXPECT_TRUE(views.windowEnabled);
    EXPECT_TRUE(TempFiles().isEmpty());
}

TEST_F(UpdaterFixture, BootloaderOfAnotherModelGetsNothing)
{
    // The keyboard sits in the other model's bootloader: no flash, the update stays pending.
    transport.Unplug(keyboard);
    // A HID bootloader with another product id than the 0x6F36 this model's recovery expects.
    std::shared_ptr<SimBootloader> other = transport.AddBootloader(SimBootloaderKind::Hid, 0x6F23);
    transport.PlugBootloader(other);
    ServeFirmware(QStringLiteral("106"), FirmwareZip(QStringLiteral("106")));
    updater->CheckFirmwareVersion();
    updater->UpdateFirmware();
    EXPECT_TRUE(updater->FirmwareUpdatePending());
    EXPECT_FALSE(other->State().erased);
    // The extracted image is kept while the update stays pending.
    EXPECT_EQ(TempFiles(), QStringList{QStringLiteral("firmware-106.bin")}); // kept for another attempt
}

TEST_F(UpdaterFixture, Ch375RecoveryFlashesTheFallbackVersion)
{
    transport.Unplug(keyboard);
    std::shared_ptr<SimBootloader> ch375Device = transport.AddBootloader(SimBootloaderKind::Ch375);
    transport.PlugBootloader(ch375Device);
    // No version file: the recovery asks for version 101.
    Serve("firmware-upgrade/vx20_ultra/firmware-101.zip", FirmwareZip(QStringLiteral("101")));
    updater->RecoverFirmwareCh375();
    EXPECT_TRUE(ch375Device->State().ended);
    // Reads back as many bytes of flash as the image holds and compares them with it.
    const std::vector<std::uint8_t> flash = ch375Device->Flash(static_cast<std::size_t>(image.size()));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(flash.data()), image.size()), image);
    EXPECT_EQ(views.phases.back(), static_cast<int>(Ch375Phase::Done));
    EXPECT_TRUE(TempFiles().isEmpty());
}

TEST_F(UpdaterFixture, ProgramUpdateHandsTheVerifiedPackageToTheInstaller)
{
    // Starts with the ar archive magic a .deb file begins with.
    const QByteArray deb("!<arch>\ndebian-binary a test package");
    // The trailing newline still parses as 1.1.0.
    server.Put("software-upgrade/version", "1.1.0\n");
    Serve("software-upgrade/Kelvaronix-Driver-1.1.0-linux-amd64.deb", deb);
    updater->CheckSoftwareVersion();
    ASSERT_EQ(views.prompts, (std::vector<std::pair<int, int>>{{update_prompt::kSoftwareChecked, 1}}));
    EXPECT_EQ(views.softwareStatus, QStringLiteral("New:v1.1.0"));

    updater->InstallSoftwareUpdate();
    ASSERT_EQ(installed.size(), 1);
    EXPECT_TRUE(views.exited);
    QFile package(installed[0]);
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    EXPECT_EQ(package.readAll(), deb);

    // Without pkexec the user gets the file and the command.
    installerAvailable = false;
    views.exited = false;
    updater->InstallSoftwareUpdate();
    EXPECT_FALSE(views.exited);
    // The second path was recorded even though the callback reported no installer.
    EXPECT_EQ(views.byHandPath, installed[1]);
    EXPECT_TRUE(views.byHandCommand.contains(QStringLiteral("apt-get install")));

    // A package signed as another version never reaches the installer.
    server.Put("software-upgrade/Kelvaronix-Driver-1.1.0-linux-amd64.deb.minisig",
               key.Sign(deb, "kind:program version:1.0.9"));
    installed.clear();
    updater->InstallSoftwareUpdate();
    EXPECT_TRUE(installed.isEmpty());
    EXPECT_EQ(views.refused.back().second, QStringLiteral("signed for another package"));

    // A forged package never reaches the installer and is deleted.
    Serve("software-upgrade/Kelvaronix-Driver-1.1.0-linux-amd64.deb", deb);
    server.Put("software-upgrade/Kelvaronix-Driver-1.1.0-linux-amd64.deb", deb + "trojan");
    installed.clear();
    updater->InstallSoftwareUpdate();
    EXPECT_TRUE(installed.isEmpty());
    EXPECT_EQ(views.refused.back().second, QStringLiteral("bad signature"));
    EXPECT_TRUE(TempFiles().isEmpty());
}

TEST_F(UpdaterFixture, UnreadableVersionFilesFollowTheirRules)
{
    // Program: nothing happens. Firmware: the version becomes 100, which 0x105 ("105") is above.
    server.Put("software-upgrade/version", "1.0.0.0.0.0.0");
    // Twelve digits, which the check does not accept as a version.
    server.Put("firmware-upgrade/vx20_ultra/version", "123456789012");
    updater->CheckSoftwareVersion();
    EXPECT_TRUE(views.prompts.empty());
    updater->CheckFirmwareVersion();
    EXPECT_EQ(updater->LatestFirmwareVersion(), QStringLiteral("100"));
    EXPECT_EQ(views.prompts, (std::vector<std::pair<int, int>>{{update_prompt::kFirmwareChecked, 0}}));

    // A version becomes part of an address and a file name: anything but letters, digits, '.',
    // '_' and '-' is refused before it gets there.
    for (const char* text : {"1.1/../../x", "1.1?x=1", "1 1", "1.1%2f"}) {
        // Each text holds a slash, '?', a space or '%': the program's latest version stays empty
        // with no prompt, and the firmware's falls back to "100".
        views.prompts.clear();
        server.Put("software-upgrade/version", text);
        updater->CheckSoftwareVersion();
        EXPECT_TRUE(views.prompts.empty()) << text;
        EXPECT_TRUE(updater->LatestSoftwareVersion().isEmpty()) << text;
        server.Put("firmware-upgrade/vx20_ultra/version", text);
        updater->CheckFirmwareVersion();
        EXPECT_EQ(updater->LatestFirmwareVersion(), QStringLiteral("100")) << text;
    }
}

} // namespace
} // namespace kx
