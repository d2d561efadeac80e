// The whole program's device side against a simulated keyboard: plugging in shows the pages,
// unplugging brings the home view back, and the keyboard is read into the settings database.
#include "wiring/wiring_fixture.h"
#include "app/keyboard_dlg.h"
#include "app/wiring/program_wiring.h"
#include "cli/cli_session.h"
#include "cli/bus/bus_client.h"
#include "features/core/whole_keyboard_tasks.h"
#include "keyboard/layout_file.h"
#include "openrgb/orgb_bytes.h"
#include "protocol/colour_table_codec.h"
#include "sim/sim_firmware.h"
#include "sim/sim_settings_block.h"
#include "sim/sim_keyboard.h"
#include "device/clock.h"
#include "gui/keyboard/keyboard_ctrl.h"
#include "gui/profile_bar/profile_bar_ids.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/manager.h"
#include "gui/widgets/tab_controls.h"
#include "platform/autostart_entry.h"
#include "platform/program_folders.h"
#include "platform/user_settings.h"
#include "sim/simulator.h"
#include "store/keyboard_db.h"
#include "store/records.h"
#include "support/temp_folder.h"
#include "texts/language_texts.h"

#include <QDBusConnection>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <thread>

namespace kx {
namespace {

TEST_F(ProgramWiringTest, TheWindowAndTheToolPutTheSameFeaturesTogether)
{
    OpenWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return PagesShown(); }, kPatienceMs));
    const FeatureSet::Registrations window = m_wiring.Registered();
    SteadyClock& clock = SteadyClock::Instance();
    CliSession tool(clock, nullptr, QStringLiteral(KX_SOURCE_DATA_DIR), m_folder.FilePath(QStringLiteral("cli")));
    const FeatureSet::Registrations& shared = tool.Bundle().features.Registered();
    ASSERT_FALSE(shared.empty());
    std::vector<std::string> windowOnly;
    for (const auto& [feature, lines] : window) {
        const auto it = shared.find(feature);
        if (it == shared.end())
            windowOnly.push_back(feature);
        else
            EXPECT_EQ(lines, it->second) << "the window registers " << feature << " otherwise than the tool";
    }
    EXPECT_EQ(windowOnly, (std::vector<std::string>{"lighting sdk", "music", "updates"}))
        << "features only the window has";
    EXPECT_EQ(shared.size() + windowOnly.size(), window.size()) << "a feature only the tool has";
}

TEST_F(ProgramWiringTest, ScriptsReachTheRunningProgramOnTheSessionBus)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
    OpenWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return PagesShown(); }, kPatienceMs));
    QString why;
    ASSERT_TRUE(m_wiring.ServeOnBus(bus.Connect(), &why)) << why.toStdString();
    Simulator& simulator = *m_wiring.Simulation();
    const QString method = QStringLiteral("--method");

    // A key set through the tool's command: stored, on the keyboard, shown.
    int exitCode = -1;
    EXPECT_EQ(Gdbus(bus.address,
                    {method, QStringLiteral("io.kelvaronix.Configurator1.RunCommand"), QStringLiteral("['key', 'set', 'A', 'Ctrl+C']")},
                    &exitCode),
              QStringLiteral("(0, '', '')"));
    EXPECT_EQ(KeyAOnTheKeyboard(simulator), "10 01 06") << "Ctrl and C";

    // The next profile, watched by a monitor: the keyboard holds the new profile's A again.
    QProcess monitor;
    monitor.start(QStringLiteral("gdbus"), {QStringLiteral("monitor"), QStringLiteral("--address"), bus.address,
                                            QStringLiteral("--dest"), QStringLiteral("io.kelvaronix.Configurator")});
    QByteArray watched;
    const auto seen = [&](const char* text) {
        watched += monitor.readAllStandardOutput();
        return watched.contains(text);
    };
    // It names the owner once it listens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen("is owned by"); }, kPatienceMs));
    std::vector<ProfileRecord> profiles;
    ASSERT_EQ(m_wiring.Store().ListProfiles(profiles), 3);
    EXPECT_EQ(Gdbus(bus.address, {method, QStringLiteral("io.kelvaronix.Configurator1.NextProfile")}), QStringLiteral("()"));
    EXPECT_EQ(m_wiring.Store().GetActiveProfile(), profiles[1].profile);
    EXPECT_EQ(KeyAOnTheKeyboard(simulator), "10 00 04");
    // The window's profile box shows it.
    auto* box = m_window->GetControlAs<MComboBox>(profile_box_id::kCustomKeys);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->currentText() == QStringLiteral("Profile 2"); }, kPatienceMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen("ActiveProfileChanged ('Profile 2',)"); }, kPatienceMs));
    // The keyboard's own Fn switch is news too.
    simulator.Keyboard(0)->SwitchLayer(2, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen("LayerSwitched (2, 1)"); }, kPatienceMs));
    monitor.kill();
    monitor.waitForFinished();
    EXPECT_EQ(Gdbus(bus.address, {method, QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                                  QStringLiteral("io.kelvaronix.Configurator1"), QStringLiteral("ActiveProfile")}),
              QStringLiteral("(<'Profile 2'>,)"));

    // The tool hands its command over, with the tool's own output and exit codes.
    QString out, err;
    int code = -1;
    std::thread tool([&] {
        QDBusConnection client = QDBusConnection::connectToBus(bus.address, QStringLiteral("kx-tool"));
        QTextStream outStream(&out), errStream(&err);
        code = ForwardToWindowProgram({QStringLiteral("profile"), QStringLiteral("switch"), QStringLiteral("Nope")},
                                      client, outStream, errStream)
                   .value_or(-1);
        outStream.flush();
        errStream.flush();
        QDBusConnection::disconnectFromBus(QStringLiteral("kx-tool"));
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return code != -1; }, kPatienceMs));
    tool.join();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err, QStringLiteral("No profile \"Nope\"; \"kelvaronix-cli profile list\" shows them.\n"));
    EXPECT_EQ(m_wiring.Store().GetActiveProfile(), profiles[1].profile) << "nothing changed";
}

TEST_F(ProgramWiringTest, TypedCallsGiveErrorsOfTheirOwnAndTheKeyboardHasItsObject)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
    OpenWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return PagesShown(); }, kPatienceMs));
    QString why;
    ASSERT_TRUE(m_wiring.ServeOnBus(bus.Connect(), &why)) << why.toStdString();
    const QString method = QStringLiteral("--method");
    const QString iface = QStringLiteral("io.kelvaronix.Configurator1");
    const auto call = [&](const char* name, QStringList args = {}) {
        return Gdbus(bus.address, QStringList{method, iface + u'.' + QLatin1String(name)} + args);
    };
    const auto property = [&](const char* path, const QString& interface, const char* name) {
        QProcess gdbus;
        gdbus.start(QStringLiteral("gdbus"),
                    {QStringLiteral("call"), QStringLiteral("--address"), bus.address, QStringLiteral("--dest"),
                     QStringLiteral("io.kelvaronix.Configurator"), QStringLiteral("--object-path"), QLatin1String(path),
                     method, QStringLiteral("org.freedesktop.DBus.Properties.Get"), interface, QLatin1String(name)});
        EXPECT_TRUE(QTest::qWaitFor([&] { return gdbus.state() == QProcess::NotRunning; }, kPatienceMs));
        return QString::fromUtf8(gdbus.readAllStandardOutput() + gdbus.readAllStandardError()).trimmed();
    };
    const char* keyboardPath = "/io/kelvaronix/Configurator/Keyboard0";
    const QString keyboardIface = iface + QStringLiteral(".Keyboard");

    // Everything the interface file in the repository promises is what the program offers.
    QFile xml(QStringLiteral(KX_SOURCE_DATA_DIR "/../src/cli/bus/io.kelvaronix.Configurator1.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QString promised = QString::fromUtf8(xml.readAll());
    QProcess introspect;
    introspect.start(QStringLiteral("gdbus"), {QStringLiteral("introspect"), QStringLiteral("--address"), bus.address,
                                              QStringLiteral("--dest"), QStringLiteral("io.kelvaronix.Configurator"),
                                              QStringLiteral("--object-path"), QStringLiteral("/io/kelvaronix/Configurator"),
                                              QStringLiteral("--recurse")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return introspect.state() == QProcess::NotRunning; }, kPatienceMs));
    const QString tree = QString::fromUtf8(introspect.readAllStandardOutput());
    const QRegularExpression named(QStringLiteral("<(method|property|signal) name=\"(\\w+)\""));
    for (auto match = named.globalMatch(promised); match.hasNext();) {
        const QString name = match.next().captured(2);
        EXPECT_TRUE(tree.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(name))))
            << name.toStdString() << " is in the interface file but not on the bus";
    }

    // The keyboard's own object.
    EXPECT_EQ(property("/io/kelvaronix/Configurator", iface, "Keyboards"),
              QStringLiteral("(<[objectpath '%1']>,)").arg(QLatin1String(keyboardPath)));
    EXPECT_EQ(property(keyboardPath, keyboardIface, "Model"), QStringLiteral("(<'vx28'>,)"));
    m_wiring.Simulation()->Keyboard(0)->SwitchLayer(2, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return property(keyboardPath, keyboardIface, "Layer") == QStringLiteral("(<2>,)"); },
                                kPatienceMs));

    // Typed calls: answers, and errors with names of their own.
    EXPECT_EQ(call("ListProfiles"), QStringLiteral("(['Profile 1', 'Profile 2', 'Profile 3'],)"));
    EXPECT_TRUE(call("SwitchProfile", {QStringLiteral("Nope")}).contains(QStringLiteral("Error.Failed: No profile \"Nope\"")));
    EXPECT_TRUE(call("SetKey", {QStringLiteral("A"), QStringLiteral("Ctrl+C"), QStringLiteral("9")})
                    .contains(QStringLiteral("Error.InvalidArgs: --layer takes 0")));
    EXPECT_EQ(call("SetKey", {QStringLiteral("A"), QStringLiteral("Ctrl+C"), QStringLiteral("0")}), QStringLiteral("()"));
    EXPECT_TRUE(call("GetKey", {QStringLiteral("A"), QStringLiteral("0")}).contains(QStringLiteral("Ctrl+C")));

    // The keyboard leaves while a profile is on its way to it: the call fails and says why.
    QProcess during;
    during.start(QStringLiteral("gdbus"),
                 {QStringLiteral("call"), QStringLiteral("--address"), bus.address, QStringLiteral("--dest"),
                  QStringLiteral("io.kelvaronix.Configurator"), QStringLiteral("--object-path"),
                  QStringLiteral("/io/kelvaronix/Configurator"), method, iface + QStringLiteral(".NextProfile")});
    // The call waits for the keyboard in an event loop of its own: the unplug comes from a timer
    // that runs there.
    QTimer::singleShot(300, [this] { m_wiring.Simulation()->Unplug(0); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return during.state() == QProcess::NotRunning; }, kPatienceMs));
    const QString answer = QString::fromUtf8(during.readAllStandardOutput() + during.readAllStandardError());
    EXPECT_TRUE(answer.contains(QStringLiteral("Error.Failed: The keyboard did not take the change")))
        << answer.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !PagesShown(); }, kPatienceMs));
    // Gone: no object, and a change is refused with nothing stored.
    EXPECT_EQ(property("/io/kelvaronix/Configurator", iface, "Keyboards"), QStringLiteral("(<@ao []>,)"));
    const int active = m_wiring.Store().GetActiveProfile();
    EXPECT_TRUE(call("SwitchProfile", {QStringLiteral("Profile 3")}).contains(QStringLiteral("Error.NoKeyboard")));
    EXPECT_EQ(m_wiring.Store().GetActiveProfile(), active);
}

TEST_F(ProgramWiringTest, PlugShowsThePagesAndUnplugTheHomeView)
{
    OpenWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return PagesShown(); }, kPatienceMs));
    std::vector<ProfileRecord> profiles;
    EXPECT_EQ(m_wiring.Store().ListProfiles(profiles), 3) << "a new database gets three profiles";
    std::vector<KeyAssignmentRecord> rows;
    EXPECT_GT(m_wiring.Store().ListKeyAssignments(profiles.front().profile, 0, rows), 60)
        << "the standard layer of the keyboard was read";

    // The profile boxes of all five pages show the same profiles and the same choice, each page
    // built when it is first shown, after the keyboard was read.
    for (int tab = 0; tab < m_window->Tabs()->GetItemCount(); ++tab)
        m_window->ChangePage(tab);
    for (const int boxId : {85, 105, 139, 218, 275}) {
        auto* box = m_window->GetControlAs<MComboBox>(boxId);
        ASSERT_NE(box, nullptr) << boxId;
        EXPECT_TRUE(QTest::qWaitFor([box] { return box->GetCount() == 3; }, kPatienceMs)) << boxId;
        EXPECT_EQ(box->GetCurSel(), 0) << boxId;
    }

    // Every page that shows the keyboard shows this model's keys.
    for (const int layoutId : {55, 56, 57, 59}) {
        auto* layout = m_window->GetControlAs<MTabLayout>(layoutId);
        ASSERT_NE(layout, nullptr) << layoutId;
        const QList<KeyboardCtrl*> pictures = layout->findChildren<KeyboardCtrl*>();
        ASSERT_FALSE(pictures.isEmpty()) << layoutId;
        EXPECT_GT(pictures.front()->Model().Keys().size(), 60u) << "page layout " << layoutId;
    }

    m_wiring.Simulation()->Unplug(0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !PagesShown(); }, kPatienceMs));

    m_wiring.Simulation()->Plug(0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return PagesShown(); }, kPatienceMs));
    m_window.reset(); // stops the worker before the wiring goes
}

// Once the window's run ends, the database is closed and no model is known: a keyboard plugged
// in while the program ends is not looked at.
TEST_F(ProgramWiringTest, TheEndOfTheRunClosesTheDatabaseAndForgetsTheModels)
{
    OpenWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return PagesShown(); }, kPatienceMs));
    m_wiring.EndDeviceSide();
    EXPECT_FALSE(m_wiring.Store().IsOpen());

    m_wiring.Simulation()->Unplug(0);
    m_wiring.Simulation()->Plug(0);
    QTest::qWait(50);
    EXPECT_FALSE(m_wiring.Store().IsOpen()) << "nothing opened the database again";
    m_window.reset();
}

// The factory reset keeps the worker in one tick for six seconds, far past the window's one
// second of waiting for it to stop; then the window, the wiring and the settings go, in that
// order. The worker still reads the keyboard into the key logic when its waits end: it must be
// joined before any of that goes (AddressSanitizer sees it otherwise).
TEST_F(ProgramWiringTest, TheProgramIsTornDownWhileTheWorkerIsStillInALongTask)
{
    OpenWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return PagesShown(); }, kPatienceMs));
    m_wiring.AddTask(Task(WholeKeyboardTask::FactoryReset));
    QTest::qWait(100); // the worker is inside the task's waits
    m_window.reset();
}

} // namespace
} // namespace kx
