// The lighting SDK server in the whole program against the simulated keyboard: the keyboard's
// own modes chosen by a client (tried or kept), the settings page's switch and the tool's setting
// taking effect in the running window, and the openrgb-sdk package (a client written elsewhere)
// streaming colours to the keyboard.
#include "wiring/wiring_fixture.h"

#include "app/control_ids.h"
#include "app/keyboard_dlg.h"
#include "app/pages/shell_page.h"
#include "app/wiring/program_wiring.h"
#include "features/lighting/light_rows.h"
#include "features/openrgb/keyboard_controller.h"
#include "gui/widgets/m_control.h"
#include "gui/widgets/manager.h"
#include "gui/widgets/tab_controls.h"
#include "keyboard/layout_file.h"
#include "openrgb/orgb_bytes.h"
#include "platform/autostart_entry.h"
#include "platform/program_folders.h"
#include "platform/user_settings.h"
#include "protocol/colour_table_codec.h"
#include "sim/sim_firmware.h"
#include "sim/sim_keyboard.h"
#include "sim/sim_settings_block.h"
#include "sim/simulator.h"
#include "store/keyboard_db.h"
#include "store/records.h"
#include "support/temp_folder.h"
#include "texts/language_texts.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kx {
namespace {

// A loopback port nobody listens on just now.
std::uint16_t FreePort()
{
    // Binding with the port left at zero makes the kernel pick a free loopback port, and
    // getsockname reads that choice back. The socket is closed at once, so the port is only free
    // at this moment; another process could take it before the server binds.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // getsockname both reads and writes this length, so it must start as the full size of the
    // address.
    socklen_t length = sizeof where;
    ::bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length);
    ::close(fd);
    // The port comes back in network byte order, so it is turned into host order before it is
    // returned.
    return ntohs(where.sin_port);
}

// A plain client: connects, sends bytes, leaves.
class RawClient
{
public:
    // A failed connect does not throw. It only leaves connected false, and callers assert on that
    // before they send anything.
    explicit RawClient(std::uint16_t port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(port);
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0;
    }
    ~RawClient() { Close(); }
    void Send(const std::vector<std::uint8_t>& bytes)
    {
        // MSG_NOSIGNAL makes a send to a peer that has gone return an error instead of raising
        // SIGPIPE, which would kill the whole test binary. A short or failed send fails the
        // expectation.
        EXPECT_EQ(::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    void Close()
    {
        // Close can be called more than once, because the descriptor is set to -1 afterwards.
        // Tests call it to make the client leave at a chosen moment, and the destructor's later
        // call then does nothing.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    bool connected = false;

private:
    int m_fd = -1;
};

// Makes one connection and drops it at once, since the temporary's destructor closes it. The
// result is true only if something accepts on the port right now.
bool Listening(std::uint16_t port)
{
    return RawClient(port).connected;
}

// "Update mode" (1101) or "save mode" (1102) in the layout of protocol version 3 and later: the
// mode's limits are left at zero, as the server takes them from the mode it offered.
std::vector<std::uint8_t> ModePacket(std::uint32_t packetId, std::uint32_t modeIndex, std::uint32_t brightness,
                                     std::uint32_t speed)
{
    // The mode record holds the index, a name, two zero words, six zero limit words, then speed,
    // brightness, two zero words and a zero 16-bit field. The server ignores the name and limits
    // and uses the mode it offered at that index.
    test::WireBytes mode;
    mode.U32(modeIndex).Str("any name").U32(0).U32(0);
    mode.U32(0).U32(0).U32(0).U32(0).U32(0).U32(0); // speed, brightness and colour limits
    mode.U32(speed).U32(brightness).U32(0).U32(0).U16(0);
    test::WireBytes body;
    // The body's leading length counts its own four bytes plus the mode record. The header then
    // carries the size of that whole body.
    body.U32(static_cast<std::uint32_t>(4 + mode.Size())).Append(mode.Bytes());
    return test::WireBytes().Header(0, packetId, static_cast<std::uint32_t>(body.Size()))
        .Append(body.Bytes())
        .Bytes();
}

std::vector<std::uint8_t> AskVersion5()
{
    // Packet 40 with a four-byte body holding 5. It is sent before any ModePacket so the server
    // reads the mode in the layout of version 3 and later.
    return test::WireBytes().Header(0, 40, 4).U32(5).Bytes();
}

// The openrgb-sdk package installed in the build folder from the lock file beside the script:
// npm checks every package against the lock's hashes and runs no install scripts.
struct SdkClientInstall
{
    // Full path to the node executable, used to run the driving script.
    QString node;
    QString folder;
    // Any non-empty text means the client cannot run. The text becomes the skip or failure
    // message.
    QString why; // empty when it is there
};

// Finds node and npm, copies the three client files fresh on every run, and then runs npm ci. The
// npm ci step is skipped only when a stamp file matches the lock byte for byte and the package is
// already present.
SdkClientInstall InstallSdkClient()
{
    SdkClientInstall sdk;
    sdk.folder = QStringLiteral(KX_SDK_CLIENT_INSTALL_DIR);
    sdk.node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString npm = QStandardPaths::findExecutable(QStringLiteral("npm"));
    if (sdk.node.isEmpty() || npm.isEmpty()) {
        sdk.why = QStringLiteral("node and npm are not installed (scripts/install-deps.sh installs them)");
        return sdk;
    }
    QDir().mkpath(sdk.folder);
    for (const char* name : {"package.json", "package-lock.json", "drive_keyboard.js"}) {
        const QString target = sdk.folder + u'/' + QLatin1String(name);
        // QFile::copy does not overwrite an existing file, so the old copy is removed first.
        // Without this, edits to the source files would never reach the build folder.
        QFile::remove(target);
        QFile::copy(QStringLiteral(KX_SDK_CLIENT_SOURCE_DIR "/") + QLatin1String(name), target);
    }
    // Installed before from the same lock: nothing to fetch.
    const QString stamp = sdk.folder + QStringLiteral("/installed-from.lock");
    QFile lock(sdk.folder + QStringLiteral("/package-lock.json"));
    QFile installed(stamp);
    // Conditions are checked left to right. If either file cannot be opened or the contents
    // differ, the code falls through to a full install.
    if (lock.open(QIODevice::ReadOnly) && installed.open(QIODevice::ReadOnly) && lock.readAll() == installed.readAll() &&
        QFile::exists(sdk.folder + QStringLiteral("/node_modules/openrgb-sdk/package.json")))
        return sdk;
    QProcess install;
    install.setWorkingDirectory(sdk.folder);
    // Merging the channels lets a single readAll gather both npm's output and its errors for the
    // failure message.
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(npm, {QStringLiteral("ci"), QStringLiteral("--no-audit"), QStringLiteral("--no-fund"),
                        QStringLiteral("--ignore-scripts")});
    // A timeout after 180000 ms (three minutes), a crash and a non-zero exit all count as failure.
    if (!install.waitForFinished(180000) || install.exitStatus() != QProcess::NormalExit || install.exitCode() != 0) {
        sdk.why = QStringLiteral("npm ci of the openrgb-sdk package failed (no network?): ") +
                  QString::fromUtf8(install.readAll()).trimmed();
        return sdk;
    }
    // The stamp is written only after a successful install, so a failed or partial install is
    // retried on the next run.
    QFile::remove(stamp);
    QFile::copy(sdk.folder + QStringLiteral("/package-lock.json"), stamp);
    return sdk;
}

class LightingSdkTest : public ProgramWiringTest
{
protected:
    // The window with the server on or off, on the test's own port, once the keyboard is read.
    void OpenWindow(bool serverOn)
    {
        // Both settings are written before the window opens, so the server starts in the wanted
        // state on this test's own port.
        m_settings.WriteSetting(QStringLiteral("openrgb_server"), serverOn ? QStringLiteral("1") : QStringLiteral("0"));
        m_settings.WriteSetting(QStringLiteral("openrgb_port"), QString::number(m_port));
        ProgramWiringTest::OpenWindow();
        // An ASSERT inside this helper returns only from the helper. The test body goes on unless
        // it checks for fatal failures itself.
        ASSERT_TRUE(QTest::qWaitFor([this] { return PagesShown(); }, kPatienceMs));
        std::vector<ProfileRecord> profiles;
        ASSERT_GT(m_wiring.Store().ListProfiles(profiles), 0);
        // The first listed profile is the one that Row and CurrentLightMode read in every test.
        m_profile = profiles.front().profile;
    }

    // Only the window is destroyed here. Destroying it stops the worker before the wiring and
    // settings go.
    void TearDown() override { m_window.reset(); }

    SimKeyboard& Keyboard() { return *m_wiring.Simulation()->Keyboard(0); }
    // Reads one byte of the simulated keyboard's settings block, for example
    // sim::kSettingsLightMode or sim::kSettingsBrightness.
    std::uint8_t Shown(std::size_t byte) { return Keyboard().Settings()[byte]; }
    LightRecord Row(int mode)
    {
        LightRecord row;
        m_wiring.Store().GetLight(m_profile, mode, row);
        return row;
    }

    // Each test gets a fresh port, because the fixture is built anew for every test.
    std::uint16_t m_port = FreePort();
    int m_profile = 0;
};

TEST_F(LightingSdkTest, ALightingProgramStreamsColoursToTheKeyboardAndLeavesItAsItWas)
{
    OpenWindow(true);
    const std::uint16_t port = m_port;
    SimKeyboard& keyboard = *m_wiring.Simulation()->Keyboard(0);
    const auto lightMode = [&] { return keyboard.Settings()[sim::kSettingsLightMode]; };
    // The light mode the profile holds, captured before any client connects. Every "left as it
    // was" check compares against it.
    const std::uint8_t stored = lightMode();
    const auto keyAShows = [&] {
        return keyboard.Inspect([](const SimFirmware& firmware) {
            ColourTable table;
            // The start of the music frame is copied into a ColourTable, and the colour is read at
            // the layout position of key code 0x04.
            std::copy_n(firmware.MusicFrame().begin(), table.Bytes().size(), table.Bytes().begin());
            return table.ColourAt(firmware.Layout().PositionOf(0x04));
        });
    };

    RawClient client(port);
    ASSERT_TRUE(client.connected);
    // Every key red, as a client's "update LEDs" does: one LED a key of the layout.
    const std::optional<LayoutFile> layout = ReadLayoutFile(QStringLiteral(KX_SOURCE_DATA_DIR "/layouts/vx28.xml"));
    ASSERT_TRUE(layout.has_value());
    const auto kLeds = static_cast<std::uint16_t>(layout->keys.size());
    test::WireBytes update;
    // The length word counts itself, the 16-bit count and four bytes per LED colour. For 100 keys
    // it is 4 + 2 + 400 = 406.
    update.U32(4 + 2 + 4 * kLeds).U16(kLeds);
    for (int i = 0; i < kLeds; ++i)
        update.Rgb(255, 0, 0);
    client.Send(test::WireBytes().Header(0, 1050, static_cast<std::uint32_t>(update.Bytes().size())).Append(update.Bytes()).Bytes());
    // While colours stream, the light-mode byte reads 128. Both the mode and key A's colour must
    // hold before the wait ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lightMode() == 128 && keyAShows() == PackRgb({255, 0, 0}); }, kPatienceMs))
        << "the keyboard shows the streamed colours";

    client.Close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return lightMode() == stored; }, kPatienceMs))
        << "the stored light mode comes back when the client leaves";

    // The program ends while a client streams: the keyboard is left as it was too.
    RawClient second(port);
    ASSERT_TRUE(second.connected);
    second.Send(test::WireBytes().Header(0, 1050, static_cast<std::uint32_t>(update.Bytes().size())).Append(update.Bytes()).Bytes());
    ASSERT_TRUE(QTest::qWaitFor([&] { return lightMode() == 128; }, kPatienceMs));
    // There is no wait after this call: the stored mode must already be restored when
    // EndDeviceSide returns.
    m_wiring.EndDeviceSide();
    EXPECT_EQ(lightMode(), stored) << "the stored light mode is back when the program ends";
}

TEST_F(LightingSdkTest, AModeAClientTriesIsShownOnlyAndOneItSavesIsKept)
{
    OpenWindow(true);
    KeyboardDB& db = m_wiring.Store();
    const int stored = CurrentLightMode(db, m_profile);
    // Two effects with brightness and speed other than the one in effect, by their place in the
    // controller's mode list (the profile's rows in order).
    std::vector<LightRecord> rows;
    db.ListLights(m_profile, rows);
    std::vector<std::pair<std::uint32_t, LightRecord>> effects;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int f = rows[i].configFunc;
        // A row's place i in the list is the index a client sends. Only effects with both
        // brightness and speed that are not the stored mode qualify, so a change shows on the
        // keyboard.
        if ((f & light_func::kBrightness) && (f & light_func::kSpeed) && rows[i].mode != stored)
            effects.emplace_back(static_cast<std::uint32_t>(i), rows[i]);
    }
    // Two different effects are needed, one to try and one to save.
    ASSERT_GE(effects.size(), 2u);
    const auto& [tryIndex, tried] = effects[0];
    const auto& [saveIndex, saved] = effects[1];

    {
        // The block scope makes the destructor close the connection at its end. That closing is
        // the client leaving.
        RawClient client(m_port);
        ASSERT_TRUE(client.connected);
        client.Send(AskVersion5());
        client.Send(ModePacket(1101, tryIndex, 37, 1));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Shown(sim::kSettingsLightMode) == tried.mode && Shown(sim::kSettingsBrightness) == 37; },
            kPatienceMs))
            << "the keyboard shows the mode the client tries";
        // Trying a mode changes neither the profile's mode nor the tried row's stored brightness.
        EXPECT_EQ(CurrentLightMode(db, m_profile), stored) << "a tried mode is not stored";
        EXPECT_EQ(Row(tried.mode).brightness, tried.brightness);
    }
    // Leaving after a tried mode has to bring the stored mode back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shown(sim::kSettingsLightMode) == stored; }, kPatienceMs))
        << "the stored mode is back when the client leaves";

    {
        RawClient client(m_port);
        ASSERT_TRUE(client.connected);
        client.Send(AskVersion5());
        client.Send(ModePacket(1102, saveIndex, 42, 2));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Shown(sim::kSettingsLightMode) == saved.mode && Shown(sim::kSettingsBrightness) == 42; },
            kPatienceMs))
            << "the keyboard shows the mode the client saves";
        EXPECT_EQ(CurrentLightMode(db, m_profile), saved.mode) << "a saved mode is the profile's";
        // Saving with 1102 writes the client's brightness 42 and speed 2 into that mode's row.
        EXPECT_EQ(Row(saved.mode).brightness, 42);
        EXPECT_EQ(Row(saved.mode).speed, 2);
    }
    // Nothing to bring back: the keyboard stays on the saved mode.
    QTest::qWait(500);
    EXPECT_EQ(Shown(sim::kSettingsLightMode), saved.mode);
}

TEST_F(LightingSdkTest, TheSwitchOnTheSettingsPageAndTheToolsSettingTakeEffectAtOnce)
{
    OpenWindow(false);
    // The server setting was written as "0", so no one may be listening.
    EXPECT_FALSE(Listening(m_port)) << "off unless the user turns it on";
    ShellPage* page = m_window->BuildPage(page_item::kSettings);
    ASSERT_NE(page, nullptr);

    page->OnMessage(control_id::kLightingSdkSwitch, kNotifyActivated, 1, {});
    // There is no wait here: the switch has to start the server before OnMessage returns, and
    // store the setting.
    EXPECT_TRUE(Listening(m_port));
    EXPECT_EQ(m_settings.ReadSetting(QStringLiteral("openrgb_server")), 1);
    page->OnMessage(control_id::kLightingSdkSwitch, kNotifyActivated, 0, {});
    EXPECT_FALSE(Listening(m_port));
    EXPECT_EQ(m_settings.ReadSetting(QStringLiteral("openrgb_server")), 0);

    // The command-line tool writes the same file from its own process.
    UserSettings tool(QStringLiteral("KxWiringTest"), m_settings.FilePath());
    tool.WriteSetting(QStringLiteral("openrgb_server"), QStringLiteral("1"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Listening(m_port); }, kPatienceMs)) << "the tool turned it on";
    const std::uint16_t other = FreePort();
    tool.WriteSetting(QStringLiteral("openrgb_port"), QString::number(other));
    // Both conditions must hold at once: listening on the new port and not on the old one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Listening(other) && !Listening(m_port); }, kPatienceMs))
        << "the tool moved it to another port";
    tool.WriteSetting(QStringLiteral("openrgb_server"), QStringLiteral("0"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Listening(other); }, kPatienceMs)) << "the tool turned it off";
}

TEST_F(LightingSdkTest, TheOpenRgbSdkPackageReadsTheKeyboardAndStreamsColoursToIt)
{
    // The first run may spend up to three minutes in npm ci.
    const SdkClientInstall sdk = InstallSdkClient();
    if (!sdk.why.isEmpty()) {
        // CI installs node and npm and reaches the registry: there the test must run.
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << sdk.why.toStdString();
        GTEST_SKIP() << sdk.why.toStdString();
    }
    const std::optional<LayoutFile> layout = ReadLayoutFile(QStringLiteral(KX_SOURCE_DATA_DIR "/layouts/vx28.xml"));
    ASSERT_TRUE(layout.has_value());
    const std::vector<LayoutKey>& keys = layout->keys;
    OpenWindow(true);
    const int stored = CurrentLightMode(m_wiring.Store(), m_profile);

    QProcess client;
    client.setWorkingDirectory(sdk.folder);
    client.start(sdk.node, {sdk.folder + QStringLiteral("/drive_keyboard.js"), QString::number(m_port)});
    // The wait ends when a line arrives or the script exits. An exit without output gives an empty
    // line, and the next assert reports the script's errors.
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.canReadLine() || client.state() == QProcess::NotRunning; },
                                kPatienceMs));
    const QByteArray line = client.readLine();
    ASSERT_FALSE(line.isEmpty()) << "the client said nothing: " << client.readAllStandardError().toStdString();
    // Text that is not a JSON object gives an empty object. Every field check below then fails
    // against its default.
    const QJsonObject seen = QJsonDocument::fromJson(line).object();

    EXPECT_EQ(seen[QStringLiteral("protocolVersion")].toInt(), 5) << "the client asks for 5 and gets it";
    EXPECT_EQ(seen[QStringLiteral("count")].toInt(), 1);
    EXPECT_EQ(seen[QStringLiteral("type")].toInt(), 5) << "a keyboard";
    EXPECT_EQ(seen[QStringLiteral("name")].toString(), QStringLiteral("KELVARONIX-VX28"));
    EXPECT_EQ(seen[QStringLiteral("vendor")].toString(), QStringLiteral("KELVARONIX"));
    EXPECT_EQ(seen[QStringLiteral("zoneType")].toInt(), 2) << "a matrix zone";
    EXPECT_EQ(seen[QStringLiteral("activeModeAfter")].toString(), QStringLiteral("Direct"));

    // One LED a key, each named once, in the layout's order.
    const QJsonArray leds = seen[QStringLiteral("leds")].toArray();
    ASSERT_EQ(static_cast<std::size_t>(leds.size()), keys.size());
    QSet<QString> names;
    for (const QJsonValue& name : leds)
        names.insert(name.toString());
    // The set has as many names as there are keys, so no two LEDs share a name.
    EXPECT_EQ(static_cast<std::size_t>(names.size()), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].code == 0x04) { // the A key
            EXPECT_EQ(leds[static_cast<int>(i)].toString(), QStringLiteral("Key: A"));
        }
    }

    // The matrix as the picture lays the keys out, empty cells as the client marks them.
    const orgb::MatrixMap expected = orgb::PictureMatrix(keys);
    const QJsonObject matrix = seen[QStringLiteral("matrix")].toObject();
    ASSERT_EQ(matrix[QStringLiteral("height")].toInt(), static_cast<int>(expected.height));
    ASSERT_EQ(matrix[QStringLiteral("width")].toInt(), static_cast<int>(expected.width));
    const QJsonArray rowsSeen = matrix[QStringLiteral("keys")].toArray();
    for (std::uint32_t r = 0; r < expected.height; ++r) {
        for (std::uint32_t c = 0; c < expected.width; ++c) {
            const QJsonValue cell = rowsSeen[static_cast<int>(r)].toArray()[static_cast<int>(c)];
            // Cells are stored row by row: with a width of 20, row 2, column 3 is index 2 * 20 + 3
            // = 43. A kNoLed cell has to appear as null in the client's JSON.
            const std::uint32_t led = expected.cells[r * expected.width + c];
            if (led == orgb::kNoLed)
                EXPECT_TRUE(cell.isNull()) << r << "," << c;
            else
                EXPECT_EQ(cell.toInt(-1), static_cast<int>(led)) << r << "," << c;
        }
    }
    // The keyboard's own light modes, as the profile has them once the keyboard was read, and Direct.
    std::vector<LightRecord> rows;
    m_wiring.Store().ListLights(m_profile, rows);
    const QJsonArray modes = seen[QStringLiteral("modes")].toArray();
    // There is one mode for each of the profile's light rows, plus Direct as the last entry.
    EXPECT_EQ(static_cast<std::size_t>(modes.size()), rows.size() + 1);
    EXPECT_EQ(modes.last().toString(), QStringLiteral("Direct"));

    // The keyboard shows the last frame, each key its own colour, while the client is there.
    const QJsonArray finals = seen[QStringLiteral("finalColours")].toArray();
    ASSERT_EQ(static_cast<std::size_t>(finals.size()), keys.size());
    const auto keyboardShowsLastFrame = [&] {
        if (Shown(sim::kSettingsLightMode) != sim::kLightModeMusic)
            return false;
        return Keyboard().Inspect([&](const SimFirmware& firmware) {
            ColourTable table;
            std::copy_n(firmware.MusicFrame().begin(), table.Bytes().size(), table.Bytes().begin());
            for (std::size_t i = 0; i < keys.size(); ++i) {
                const int position = firmware.Layout().PositionOf(keys[i].code);
                // Keys with no position in the firmware's layout are skipped rather than compared.
                if (position < 0)
                    continue;
                const QJsonObject c = finals[static_cast<int>(i)].toObject();
                const std::uint32_t wanted = PackRgb({static_cast<std::uint8_t>(c[QStringLiteral("red")].toInt()),
                                                      static_cast<std::uint8_t>(c[QStringLiteral("green")].toInt()),
                                                      static_cast<std::uint8_t>(c[QStringLiteral("blue")].toInt())});
                if (table.ColourAt(position) != wanted)
                    return false;
            }
            return true;
        });
    };
    // Checked while the client is still connected, because the frame is only held while it
    // streams.
    EXPECT_TRUE(QTest::qWaitFor(keyboardShowsLastFrame, kPatienceMs));

    // Closing the script's standard input lets it leave. It must then exit with code 0, and the
    // stored light mode has to come back.
    client.closeWriteChannel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, kPatienceMs));
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shown(sim::kSettingsLightMode) == stored; }, kPatienceMs))
        << "the stored light mode comes back when the client leaves";
}

} // namespace
} // namespace kx
