// Profiles that follow the application in front, through the window program as a user runs it:
// two X11 windows focused in turn under a real window manager, and a desktop script's feed on
// the session bus; each time the simulated keyboard ends up holding the rule's profile.
#include "features/app_profiles/app_rules_file.h"
#include "store/keyboard_db.h"
#include "store/records.h"
#include "wiring/wiring_fixture.h"

#include <QStandardPaths>
#include <cstring>
#include <xcb/xcb.h>

namespace kx {
namespace {

// Keys by their HID usage, as the settings store them.
constexpr int kUsageA = 0x04;
constexpr int kUsageB = 0x05;

// An X server and a window manager of the test's own (skipped where they are not installed).
class XDesktop
{
public:
    XDesktop()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            return;
        // Xvfb picks a free display and writes its number.
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        if (!m_server.waitForReadyRead(kPatienceMs))
            return;
        display = QStringLiteral(":") + QString::fromUtf8(m_server.readLine()).trimmed();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        m_manager.setProcessEnvironment(environment);
        m_manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    }
    ~XDesktop()
    {
        if (m_connection != nullptr)
            xcb_disconnect(m_connection);
        m_manager.kill();
        m_manager.waitForFinished();
        m_server.kill();
        m_server.waitForFinished();
    }
    bool Running() const { return m_connection != nullptr && xcb_connection_has_error(m_connection) == 0; }

    // A mapped top-level window whose WM_CLASS is "name", "Name".
    xcb_window_t OpenWindow(const char* name)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        QByteArray wmClass = QByteArray(name) + '\0' + QByteArray(name) + '\0';
        wmClass[static_cast<int>(std::strlen(name)) + 1] = static_cast<char>(std::toupper(name[0]));
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                            8, static_cast<std::uint32_t>(wmClass.size()), wmClass.constData());
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(std::strlen(name)), name);
        xcb_map_window(m_connection, window);
        xcb_flush(m_connection);
        return window;
    }

    // xdotool, a client no one here wrote, asks the window manager to bring the window to the front.
    bool Activate(xcb_window_t window)
    {
        QProcess xdotool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        xdotool.setProcessEnvironment(environment);
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(window)});
        return QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, kPatienceMs) &&
               xdotool.exitCode() == 0;
    }

    QString display;

private:
    QProcess m_server;
    QProcess m_manager;
    xcb_connection_t* m_connection = nullptr;
};

// A headless wlroots compositor (Sway) of the test's own, with windows of foot, a terminal no one
// here wrote (skipped where they are not installed). Sway will not run as root: as root it runs
// as the user nobody.
class WaylandDesktop
{
public:
    WaylandDesktop()
    {
        for (const char* program : {"sway", "swaymsg", "foot", "setpriv"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                return;
        }
        const QString runtime = m_folder.filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        QFile config(m_folder.filePath(QStringLiteral("config")));
        if (!config.open(QIODevice::WriteOnly))
            return;
        config.write("output HEADLESS-1 resolution 800x600\n");
        config.close();
        const bool asRoot = ::geteuid() == 0;
        constexpr uid_t kNobody = 65534;
        for (const QString& path : {m_folder.path(), runtime, config.fileName()}) {
            if (asRoot && ::chown(path.toLocal8Bit().constData(), kNobody, kNobody) != 0)
                return;
        }
        ::chmod(runtime.toLocal8Bit().constData(), 0700);
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.remove(QStringLiteral("DISPLAY"));
        m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_environment.insert(QStringLiteral("HOME"), m_folder.path());
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        m_environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        m_environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
        m_environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
        m_compositor.setProcessEnvironment(m_environment);
        QStringList command{QStringLiteral("sway"), QStringLiteral("-c"), config.fileName()};
        if (asRoot)
            command = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                  QStringLiteral("--clear-groups")} +
                      command;
        m_compositor.start(asRoot ? QStringLiteral("setpriv") : command.takeFirst(), command);
        const auto socketNamed = [&](const QString& pattern) {
            const QStringList found = QDir(runtime).entryList({pattern}, QDir::System);
            return found.isEmpty() ? QString() : runtime + u'/' + found.front();
        };
        if (!QTest::qWaitFor(
                [&] {
                    return !socketNamed(QStringLiteral("sway-ipc.*")).isEmpty() &&
                           !socketNamed(QStringLiteral("wayland-?")).isEmpty();
                },
                kPatienceMs))
            return;
        display = socketNamed(QStringLiteral("wayland-?"));
        m_ipc = socketNamed(QStringLiteral("sway-ipc.*"));
        m_environment.insert(QStringLiteral("WAYLAND_DISPLAY"), display);
    }
    ~WaylandDesktop()
    {
        for (auto& window : m_windows) {
            window->kill();
            window->waitForFinished();
        }
        m_compositor.kill();
        m_compositor.waitForFinished();
    }

    void OpenWindow(const char* appId)
    {
        auto window = std::make_unique<QProcess>();
        window->setProcessEnvironment(m_environment);
        window->start(QStringLiteral("foot"), {QStringLiteral("--app-id"), QString::fromLatin1(appId),
                                               QStringLiteral("sleep"), QStringLiteral("600")});
        m_windows.push_back(std::move(window));
    }

    // What a user's key binding does: the compositor gives the window the focus.
    bool Focus(const char* appId)
    {
        QProcess swaymsg;
        swaymsg.start(
            QStringLiteral("swaymsg"),
            {QStringLiteral("-s"), m_ipc, QStringLiteral("[app_id=%1] focus").arg(QLatin1String(appId))});
        return QTest::qWaitFor([&] { return swaymsg.state() == QProcess::NotRunning; }, kPatienceMs) &&
               swaymsg.exitCode() == 0;
    }

    // The compositor's socket, as an absolute path (empty: it did not start).
    QString display;

private:
    QTemporaryDir m_folder;
    QProcessEnvironment m_environment;
    QProcess m_compositor;
    QString m_ipc;
    std::vector<std::unique_ptr<QProcess>> m_windows;
};

class AppFollowingTest : public ProgramWiringTest
{
protected:
    // Profile 3's key A does what key B does, so the keyboard shows which profile it holds; the
    // rules: "kxgame" gets profile 2, "kxeditor" profile 3, on.
    void PrepareProfilesAndRules()
    {
        KeyboardDB& db = m_wiring.Store();
        ASSERT_EQ(db.ListProfiles(m_profiles), 3);
        KeyAssignmentRecord a, b;
        ASSERT_TRUE(db.GetKeyAssignment(m_profiles[2].profile, 0, kUsageA, a));
        ASSERT_TRUE(db.GetKeyAssignment(m_profiles[2].profile, 0, kUsageB, b));
        a.macroType = b.macroType;
        a.macroValue = b.macroValue;
        a.macroValue2 = b.macroValue2;
        a.macroValue3 = b.macroValue3;
        ASSERT_TRUE(db.UpdateKeyAssignment(a));
        AppRules rules;
        rules.enabled = true;
        rules.rules = {{QStringLiteral("kxgame"), {}, QStringLiteral("Profile 2")},
                       {QStringLiteral("KxEditor"), {}, QStringLiteral("Profile 3")}};
        ASSERT_TRUE(WriteAppRules(DefaultAppRulesPath(), rules));
    }

    // The keyboard holds the profile: the store says it is active and key A shows it.
    bool KeyboardHolds(int index)
    {
        return m_wiring.Store().GetActiveProfile() ==
                   m_profiles[static_cast<std::size_t>(index)].profile &&
               KeyAOnTheKeyboard(*m_wiring.Simulation()) == (index == 2 ? "10 00 05" : "10 00 04");
    }

    std::vector<ProfileRecord> m_profiles;
};

TEST_F(AppFollowingTest, TheKeyboardFollowsTheX11WindowInFront)
{
    XDesktop desktop;
    if (desktop.display.isEmpty())
        GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed";
    ASSERT_TRUE(desktop.Running());
    const xcb_window_t game = desktop.OpenWindow("kxgame");
    const xcb_window_t editor = desktop.OpenWindow("kxeditor");
    // The window manager brings windows to the front once it runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.Activate(game); }, kPatienceMs));
    qputenv("DISPLAY", desktop.display.toLocal8Bit());
    qunsetenv("WAYLAND_DISPLAY");
    OpenWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return PagesShown(); }, kPatienceMs));
    PrepareProfilesAndRules();

    // The rules file is followed as it changes; the game is in front already.
    EXPECT_TRUE(QTest::qWaitFor([this] { return KeyboardHolds(1); }, kPatienceMs)) << "the game's profile";
    ASSERT_TRUE(desktop.Activate(editor));
    EXPECT_TRUE(QTest::qWaitFor([this] { return KeyboardHolds(2); }, kPatienceMs)) << "the editor's profile";

    // Back and forth quickly: it ends on the last one's profile.
    for (int i = 0; i < 3; ++i) {
        desktop.Activate(game);
        desktop.Activate(editor);
    }
    desktop.Activate(game);
    EXPECT_TRUE(QTest::qWaitFor([this] { return KeyboardHolds(1); }, kPatienceMs));
    QTest::qWait(300);
    EXPECT_TRUE(KeyboardHolds(1)) << "no stale switch came after";
    qunsetenv("DISPLAY");
}

TEST_F(AppFollowingTest, TheKeyboardFollowsTheFocusedWindowOfAWlrootsCompositor)
{
    WaylandDesktop desktop;
    if (desktop.display.isEmpty())
        GTEST_SKIP() << "sway, swaymsg, foot or setpriv is not installed, or the compositor did not start";
    desktop.OpenWindow("kxgame");
    desktop.OpenWindow("kxeditor");
    // The windows are there once the compositor can focus them.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return desktop.Focus("kxgame") && desktop.Focus("kxeditor"); }, kPatienceMs));
    ASSERT_TRUE(desktop.Focus("kxgame"));
    qputenv("WAYLAND_DISPLAY", desktop.display.toLocal8Bit());
    qunsetenv("DISPLAY");
    OpenWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return PagesShown(); }, kPatienceMs));
    PrepareProfilesAndRules();

    EXPECT_TRUE(QTest::qWaitFor([this] { return KeyboardHolds(1); }, kPatienceMs)) << "the game's profile";
    ASSERT_TRUE(desktop.Focus("kxeditor"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return KeyboardHolds(2); }, kPatienceMs)) << "the editor's profile";
    for (int i = 0; i < 3; ++i) {
        desktop.Focus("kxgame");
        desktop.Focus("kxeditor");
    }
    EXPECT_TRUE(QTest::qWaitFor([this] { return KeyboardHolds(2); }, kPatienceMs));
    QTest::qWait(300);
    EXPECT_TRUE(KeyboardHolds(2)) << "no stale switch came after";
    qunsetenv("WAYLAND_DISPLAY");
}

TEST_F(AppFollowingTest, ADesktopScriptFeedsTheApplicationInFrontOverTheSessionBus)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    OpenWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return PagesShown(); }, kPatienceMs));
    QString why;
    ASSERT_TRUE(m_wiring.ServeOnBus(bus.Connect(), &why)) << why.toStdString();
    PrepareProfilesAndRules();
    const auto feed = [&](const char* app, const char* title) {
        return Gdbus(bus.address, {QStringLiteral("--method"),
                                   QStringLiteral("io.kelvaronix.Configurator1.ActiveApplicationChanged"),
                                   QString::fromLatin1(app), QString::fromLatin1(title)});
    };
    // Give the file watcher its turn before the feed.
    QTest::qWait(200);
    EXPECT_EQ(feed("kxeditor", "main.cpp"), QStringLiteral("()"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return KeyboardHolds(2); }, kPatienceMs));
    // With the window hidden in the tray the switch shows no wait dialog; shown, it does.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_window->OpenedWaitDlg() == nullptr; }, kPatienceMs));
    m_window->hide();
    bool waitDialogSeen = false;
    feed("kxgame", "");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            waitDialogSeen = waitDialogSeen || m_window->OpenedWaitDlg() != nullptr;
            return KeyboardHolds(1);
        },
        kPatienceMs));
    EXPECT_FALSE(waitDialogSeen);
    m_window->show();
    feed("kxeditor", "");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            waitDialogSeen = waitDialogSeen || m_window->OpenedWaitDlg() != nullptr;
            return KeyboardHolds(2);
        },
        kPatienceMs));
    EXPECT_TRUE(waitDialogSeen);
    feed("kxgame", "");
    EXPECT_TRUE(QTest::qWaitFor([this] { return KeyboardHolds(1); }, kPatienceMs));

    // Unplugged meanwhile: the choice waits and is applied when the keyboard is back and read.
    Simulator& simulator = *m_wiring.Simulation();
    simulator.Unplug(0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !PagesShown(); }, kPatienceMs));
    feed("kxeditor", "notes.txt");
    simulator.Plug(0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return KeyboardHolds(2); }, kPatienceMs));
}

} // namespace
} // namespace kx
