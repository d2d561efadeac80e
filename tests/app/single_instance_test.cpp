// One program per product name: the lock, the requests of a second start, and a second start
// that ends before it touches any folder.
#include "app/app_startup.h"
#include "app/keyboard_dlg.h"
#include "app/single_instance.h"
#include "platform/autostart_entry.h"
#include "platform/program_folders.h"
#include "platform/user_settings.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

namespace kx {
namespace {

// Each call gives a product name that no other test shares, so a lock or channel left by one test
// cannot turn another test's start into Role::Second. The suffix is the first 12 characters of a
// UUID in its Id128 form, which has only hex digits.
QString UniqueProduct()
{
    return QStringLiteral("KxTest-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// Three instances share one lock folder. While `first` is alive, an instance with the same product
// gets Role::Second, but an instance with another product name gets Role::First, so the lock is
// held per product name and not per folder.
TEST(SingleInstance, SecondOfTheSameProductIsToldSoAndOtherProductsAreNot)
{
    test::TempFolder folder;
    const QString product = UniqueProduct();
    SingleInstance first(product, folder.Path());
    ASSERT_EQ(first.Acquire(), SingleInstance::Role::First);
    SingleInstance second(product, folder.Path());
    EXPECT_EQ(second.Acquire(), SingleInstance::Role::Second);
    SingleInstance other(UniqueProduct(), folder.Path());
    EXPECT_EQ(other.Acquire(), SingleInstance::Role::First);
}

// The inner scope destroys `first` before `next` is made. `next` getting Role::First shows that
// destroying the holder releases the lock, and that nothing it left in the folder keeps the next
// start out.
TEST(SingleInstance, TheLockIsFreeAgainWhenTheFirstEnds)
{
    test::TempFolder folder;
    const QString product = UniqueProduct();
    {
        SingleInstance first(product, folder.Path());
        ASSERT_EQ(first.Acquire(), SingleInstance::Role::First);
    }
    SingleInstance next(product, folder.Path());
    EXPECT_EQ(next.Acquire(), SingleInstance::Role::First);
}

// QSignalSpy::wait runs the event loop for up to 2000 ms. Both instances live in this thread, so
// the first can only accept the connection and read the request inside that loop; checking count()
// right after AskFirstToRaise would miss the signal.
TEST(SingleInstance, SecondStartAsksTheFirstToComeForward)
{
    test::TempFolder folder;
    const QString product = UniqueProduct();
    SingleInstance first(product, folder.Path());
    ASSERT_EQ(first.Acquire(), SingleInstance::Role::First);
    QSignalSpy raised(&first, &SingleInstance::RaiseRequested);
    SingleInstance second(product, folder.Path());
    ASSERT_EQ(second.Acquire(), SingleInstance::Role::Second);
    EXPECT_TRUE(second.AskFirstToRaise());
    EXPECT_TRUE(raised.wait(2000));
}

// A raw client sends 200 bytes of 'x' that form no request. A real exit request sent after it must
// still arrive with its key, and the junk must not be taken as a raise request.
TEST(SingleInstance, ExitRequestCarriesItsKeyAndGarbageIsIgnored)
{
    test::TempFolder folder;
    const QString product = UniqueProduct();
    SingleInstance first(product, folder.Path());
    ASSERT_EQ(first.Acquire(), SingleInstance::Role::First);
    QSignalSpy exits(&first, &SingleInstance::ExitRequested);
    QSignalSpy raised(&first, &SingleInstance::RaiseRequested);

    QLocalSocket garbage;
    garbage.connectToServer(SingleInstance::ChannelName(product));
    ASSERT_TRUE(garbage.waitForConnected(1000));
    garbage.write(QByteArray(200, 'x'));
    garbage.waitForBytesWritten(1000);

    // `sender` never calls Acquire, so asking the first to exit does not depend on holding or
    // testing the lock.
    SingleInstance sender(product, folder.Path());
    EXPECT_TRUE(sender.AskFirstToExit(610));
    ASSERT_TRUE(exits.wait(2000));
    // The first argument of ExitRequested carries the number given to AskFirstToExit, read back as
    // a 64-bit integer.
    EXPECT_EQ(exits.takeFirst().at(0).toLongLong(), 610);
    EXPECT_EQ(raised.count(), 0);
}

TEST(SingleInstance, AQtLocalSocketIsHeardAndOnlyTheUserMayOpenTheChannel)
{
    // A program of an older version asks through a Qt local socket of the same name.
    test::TempFolder folder;
    const QString product = UniqueProduct();
    SingleInstance first(product, folder.Path());
    ASSERT_EQ(first.Acquire(), SingleInstance::Role::First);
    QSignalSpy raised(&first, &SingleInstance::RaiseRequested);
    QLocalSocket older;
    older.connectToServer(SingleInstance::ChannelName(product));
    ASSERT_TRUE(older.waitForConnected(1000));
    // The request is the plain text "raise" ended by a newline, written straight to the channel
    // without a SingleInstance on the sending side.
    older.write("raise\n");
    older.waitForBytesWritten(1000);
    EXPECT_TRUE(raised.wait(2000));

    // On Unix, QLocalServer puts a channel that has a plain name in QDir::tempPath() under that
    // name, so the socket file is looked up there.
    const QFileInfo channel(QDir::tempPath() + u'/' + SingleInstance::ChannelName(product));
    ASSERT_TRUE(channel.exists());
    // Masking out everything but the group and other read and write bits must leave no bits set.
    // If any one of those four bits is set, a user other than the owner could open the channel and
    // the check fails.
    EXPECT_EQ(channel.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

TEST(SingleInstance, ChannelNameKeepsOnlySafeCharactersOfTheProductName)
{
    // Each expected prefix shows the mapping. "../../etc/x y" becomes "k.._.._etc_x_y-": each
    // slash and the space turn into '_' and a 'k' goes in front. A plain name is kept as it is,
    // and an empty name gives "k-". Only the prefix is checked because more follows the '-'.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Kelvaronix"), QStringLiteral("Kelvaronix-")},
        {QStringLiteral("../../etc/x y"), QStringLiteral("k.._.._etc_x_y-")},
        {QString(), QStringLiteral("k-")},
    };
    for (const auto& [product, prefix] : cases) {
        const QString name = SingleInstance::ChannelName(product);
        EXPECT_TRUE(name.startsWith(prefix)) << name.toStdString();
        // Whatever the product name, the channel name never holds a slash, so it stays a single
        // name inside the temp folder.
        EXPECT_FALSE(name.contains(u'/'));
    }
}

// The whole start-up, as a second start: it must end with 0 before any folder is made.
class SecondStart : public ::testing::Test
{
protected:
    // The program folder and both XDG variables are saved first, so TearDown can put them back.
    // The variables then point at "data" and "config" under m_home. These folders are named but
    // not made, which lets the tests check that a start did not create them.
    void SetUp() override
    {
        m_savedFolder = ProgramFolder();
        m_savedData = qgetenv("XDG_DATA_HOME");
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", m_home.FilePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.FilePath(QStringLiteral("config")).toUtf8());
        m_product = UniqueProduct();
        // The program folder gets a config.xml whose software name is m_product, the same name
        // that the tests' own SingleInstance locks under.
        m_program.WriteFile(
            QStringLiteral("config.xml"),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<config>"
                           "<language.info default_lan=\"1033\"><lan value=\"1033\"/></language.info>"
                           "<software name=\"%1\" version=\"1.0\"/></config>")
                .arg(m_product)
                .toUtf8());
        // The program folder is switched only after config.xml is written into it.
        SetProgramFolder(m_program.Path());
    }
    void TearDown() override
    {
        SetProgramFolder(m_savedFolder);
        qputenv("XDG_DATA_HOME", m_savedData);
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }

    // m_locks goes both to the test's own SingleInstance and, through lockFolder, to RunProgram,
    // so the two contend for one lock. m_home holds only the redirected XDG folders.
    test::TempFolder m_home;
    test::TempFolder m_program;
    test::TempFolder m_locks;
    QString m_product;
    QString m_savedFolder;
    QByteArray m_savedData;
    QByteArray m_savedConfig;
};

TEST_F(SecondStart, EndsWithZeroRaisesTheFirstAndCreatesNoFolder)
{
    // Taking the lock before RunProgram makes RunProgram the second start for m_product.
    SingleInstance first(m_product, m_locks.Path());
    ASSERT_EQ(first.Acquire(), SingleInstance::Role::First);
    QSignalSpy raised(&first, &SingleInstance::RaiseRequested);

    StartupEnvironment environment;
    environment.lockFolder = m_locks.Path();
    bool windowBuilt = false;
    // beforeRun would get the built window. windowBuilt staying false shows RunProgram returned
    // before any window existed.
    environment.beforeRun = [&windowBuilt](KeyboardDlg&) { windowBuilt = true; };
    EXPECT_EQ(RunProgram(*qApp, environment), 0);

    EXPECT_FALSE(windowBuilt);
    // The raise request is still delivered through this thread's event loop after RunProgram has
    // returned 0.
    EXPECT_TRUE(raised.wait(2000));
    // The product's data folder, the data root and the config root all being absent shows the
    // second start ended before touching any folder.
    EXPECT_FALSE(QDir(DataFolder(m_product)).exists());
    EXPECT_FALSE(QDir(m_home.FilePath(QStringLiteral("data"))).exists());
    EXPECT_FALSE(QDir(m_home.FilePath(QStringLiteral("config"))).exists());
}

// A first start: data folder prepared, the window shown or hidden by the autorun rules, and the
// run's end by closing the window.
TEST_F(SecondStart, FirstStartKeepsDbEmptiesEditAndEndsWithOneWhenTheWindowCloses)
{
    // The data folder is made relative to m_home so TempFolder::WriteFile can seed it. This only
    // works because XDG_DATA_HOME places DataFolder under m_home.
    const QString data = DataFolder(m_product);
    const QString relative = QDir(m_home.Path()).relativeFilePath(data);
    // A database file and a leftover in edit are placed before the run; the run must keep the
    // first and clear the second.
    m_home.WriteFile(relative + QStringLiteral("/db/keep.db"), "rows");
    m_home.WriteFile(relative + QStringLiteral("/edit/left-over.tmp"), "old");
    ASSERT_TRUE(QFile::exists(data + QStringLiteral("/edit/left-over.tmp")));

    StartupEnvironment environment;
    environment.lockFolder = m_locks.Path();
    environment.beforeRun = [](KeyboardDlg& window) {
        // The zero-delay timer fires once RunProgram's event loop is running, so the window closes
        // at once. Using the window as the timer's context drops the call if the window is gone
        // first.
        QTimer::singleShot(0, &window, [&window] { window.close(); });
    };
    EXPECT_EQ(RunProgram(*qApp, environment), kExitCodeWindowClosed);

    EXPECT_TRUE(QFile::exists(data + QStringLiteral("/db/keep.db")));
    EXPECT_TRUE(QDir(data + QStringLiteral("/edit")).exists());
    // edit survives as a folder but with nothing in it, while db keeps keep.db.
    EXPECT_TRUE(QDir(data + QStringLiteral("/edit")).isEmpty());
}

// No system tray exists here (offscreen): "start minimised" minimises instead of hiding, so the
// user always has the window to come back to.
TEST_F(SecondStart, AutorunWithStartMinimisedStartsMinimisedOnlyWhenTheEntryExists)
{
    // The loop runs once with the autostart entry written and once with it removed. SCOPED_TRACE
    // names the pass in any failure.
    for (const bool entry : {true, false}) {
        SCOPED_TRACE(entry ? "entry present" : "entry missing");
        AutostartEntry autostart(m_product);
        if (entry)
            ASSERT_TRUE(autostart.Write(QStringLiteral("/opt/kelvaronix/kelvaronix")));
        else
            autostart.Remove();
        UserSettings settings(m_product);
        settings.ReadSetting(QString::fromLatin1(setting_name::kAutorunMinimize)); // creates the key
        // Autorun-minimise is set to "1", the value that StartupShowCommand treats as "start
        // minimised".
        settings.WriteSetting(QString::fromLatin1(setting_name::kAutorunMinimize), QStringLiteral("1"));

        StartupEnvironment environment;
        environment.lockFolder = m_locks.Path();
        // "-autorun" makes HasAutorunSwitch true, as a start from the entry would.
        environment.arguments = {QStringLiteral("-autorun")};
        bool shown = false;
        bool minimised = false;
        environment.beforeRun = [&shown, &minimised](KeyboardDlg& window) {
            // The state is read on the first event-loop turn, after RunProgram has shown or
            // minimised the window, then the window is closed to end the run.
            QTimer::singleShot(0, &window, [&window, &shown, &minimised] {
                shown = window.isVisible();
                minimised = window.isMinimized();
                window.close();
            });
        };
        // The exit code is not checked here; only the window's state is.
        RunProgram(*qApp, environment);
        EXPECT_TRUE(shown) << "never hidden without a tray";
        // The window is minimised only when the entry exists. Without the entry it opens normally
        // even with the switch and the setting.
        EXPECT_EQ(minimised, entry);
    }
}

} // namespace
} // namespace kx
