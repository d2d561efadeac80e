// The window program wired to a simulated keyboard, for the wiring tests: the fixture that opens
// it, a session bus of the test's own, and what the tests read off the keyboard.
#pragma once

#include "app/keyboard_dlg.h"
#include "app/wiring/program_wiring.h"
#include "gui/widgets/manager.h"
#include "gui/widgets/tab_controls.h"
#include "platform/autostart_entry.h"
#include "platform/program_folders.h"
#include "platform/user_settings.h"
#include "sim/sim_firmware.h"
#include "sim/sim_keyboard.h"
#include "sim/simulator.h"
#include "support/temp_folder.h"
#include "texts/language_texts.h"

#include <QDBusConnection>
#include <QDir>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <cstdio>

namespace kx {

constexpr int kModelVx28 = 103;
constexpr int kPatienceMs = 20000;

class ProgramWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings database goes to this test's own folder, never to the user's, and never to
        // a folder another test running at the same time uses.
        qputenv("XDG_DATA_HOME", m_folder.FilePath(QStringLiteral("data")).toUtf8());
        // The application rules too.
        qputenv("XDG_CONFIG_HOME", m_folder.FilePath(QStringLiteral("config")).toUtf8());
        QDir(DataFolder(Manager::GetDeviceName())).removeRecursively();
        SetProgramFolder(QStringLiteral(KX_SOURCE_DATA_DIR));
        ClearLanguageCache();
        SetCurrentLanguage(kLanguageEnglish);
        Manager::SetUiScale(1.0);
        m_settings.ReadSetting(QStringLiteral("exit_mode")); // creates the key
    }

    void OpenWindow()
    {
        ShellServices services;
        services.settings = &m_settings;
        services.autostart = &m_autostart;
        services.tasks = &m_wiring;
        services.worker = &m_wiring;
        services.exitProcess = [](int) {};
        services.openUrl = [](const QString&) {};
        m_window = std::make_unique<KeyboardDlg>(services);
        m_wiring.AttachWindow(*m_window);
        m_window->CreateMainWindow();
        m_window->ShowModeless(); // starts the worker, which finds the plugged keyboard
    }

    bool PagesShown() const { return m_window->Tabs() != nullptr && m_window->Tabs()->IsVisible(); }

    test::TempFolder m_folder;
    UserSettings m_settings{QStringLiteral("KxWiringTest"),
                            m_folder.FilePath(QStringLiteral("settings.ini"))};
    AutostartEntry m_autostart{QStringLiteral("KxWiringTest"),
                               m_folder.FilePath(QStringLiteral("autostart"))};
    ProgramWiring m_wiring{std::vector<int>{kModelVx28}};
    std::unique_ptr<KeyboardDlg> m_window;
};

// A session bus of the test's own: a dbus-daemon started for it and ended with it.
class PrivateBus
{
public:
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (m_daemon.waitForReadyRead(kPatienceMs))
            address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("kx-window"));
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    QDBusConnection Connect() { return QDBusConnection::connectToBus(address, QStringLiteral("kx-window")); }

    QString address;

private:
    QProcess m_daemon;
};

// gdbus, a client no one here wrote, run while the window's events go on; its output.
inline QString Gdbus(const QString& address, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess gdbus;
    gdbus.start(QStringLiteral("gdbus"), QStringList{QStringLiteral("call"), QStringLiteral("--address"), address,
                                                     QStringLiteral("--dest"), QStringLiteral("io.kelvaronix.Configurator"),
                                                     QStringLiteral("--object-path"),
                                                     QStringLiteral("/io/kelvaronix/Configurator")} +
                                             arguments);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gdbus.state() == QProcess::NotRunning; }, kPatienceMs));
    if (exitCode != nullptr)
        *exitCode = gdbus.exitCode();
    return QString::fromUtf8(gdbus.readAllStandardOutput() + gdbus.readAllStandardError()).trimmed();
}

// The three bytes key A has on the simulated keyboard's standard layer.
inline std::string KeyAOnTheKeyboard(Simulator& simulator)
{
    return simulator.Keyboard(0)->Inspect([](const SimFirmware& firmware) {
        const int at = 3 * firmware.Layout().PositionOf(0x04);
        const std::vector<std::uint8_t>& table = firmware.AssignmentTable();
        char text[16];
        std::snprintf(text, sizeof text, "%02x %02x %02x", table[at], table[at + 1], table[at + 2]);
        return std::string(text);
    });
}

} // namespace kx
