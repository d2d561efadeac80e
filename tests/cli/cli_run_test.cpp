// The tool from its command line: each command against a simulated keyboard or a model's settings
// alone, what it prints, its exit code and what the keyboard and the settings hold afterwards.
#include "cli/cli_commands.h"
#include "cli/cli_run.h"
#include "device/manual_clock.h"
#include "platform/instance_lock.h"
#include "sim/simulator.h"
#include "store/keyboard_db.h"
#include "support/temp_folder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <gtest/gtest.h>

namespace kx {
namespace {

// The model number of the one simulated keyboard; command lines name it vx28.
constexpr int kVx28 = 103;

// -1 marks a run whose exit code was never set.
struct Outcome
{
    int code = -1;
    QString out;
    QString err;
};

class CliRunTest : public ::testing::Test
{
protected:
    // One command line, as the shell splits it, on the test's simulated keyboard and data folder.
    Outcome Cli(const QStringList& words)
    {
        Outcome run;
        QTextStream out(&run.out);
        QTextStream err(&run.err);
        // The environment binds the run to this test: the shipped data folder, a data folder
        // inside the temporary folder, the product name and lock folder, and the simulator. The
        // settings file is set after construction, also inside the temporary folder.
        CliEnvironment environment{m_clock,      QStringLiteral(KX_SOURCE_DATA_DIR), m_folder.FilePath(QStringLiteral("data")),
                                   m_product,    m_folder.Path(),                    &m_simulator,
                                   nullptr};
        environment.settingsFile = m_folder.FilePath(QStringLiteral("settings.ini"));
        // The program name goes first, as in argv, so the words reach RunCli at the positions a
        // real command line gives them.
        run.code = RunCli(QStringList{QStringLiteral("kelvaronix-cli")} + words, environment, out, err);
        out.flush();
        err.flush();
        return run;
    }
    // Splits on single spaces and drops empty parts, so no word can contain a space. Such words
    // need the list overload or the escaping in the profile test.
    Outcome Cli(const char* line) { return Cli(QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts)); }

    // The assignment entry the simulated keyboard holds for a key of a layer.
    std::vector<std::uint8_t> LiveEntry(int layer, int position) const
    {
        // Each layer takes 512 bytes of the table and each key 3 bytes, so layer 1, position 4
        // starts at 512 + 12 = 524, and the entry is bytes 524 to 526.
        const std::vector<std::uint8_t> table = m_simulator.Keyboard(0)->AssignmentTable();
        const std::size_t offset = 512 * layer + 3 * position;
        return {table.begin() + offset, table.begin() + offset + 3};
    }

    test::TempFolder m_folder;
    ManualClock m_clock;
    QString m_product = QStringLiteral("Kelvaronix Test");
    // Declared after m_clock, which it uses; members are initialised in declaration order, so
    // moving it above m_clock would pass an unconstructed clock.
    Simulator m_simulator{m_clock, SimTiming{}, QStringLiteral(KX_SOURCE_DATA_DIR), {kVx28}};

    // Plugging the keyboard in at set-up makes it visible to every --simulate command of the test.
    void SetUp() override { m_simulator.PlugAll(); }
};

// The new user's first minutes: a key remapped on the keyboard reads back in the same words.
TEST_F(CliRunTest, CapsLockBecomesCtrlOnTheKeyboardAndReadsBackAsTyped)
{
    // The set goes through the keyboard, so both the keyboard and the settings change. The get
    // that follows reads back the same word that was typed.
    const Outcome set = Cli("--simulate vx28 key set --layer 0 CapsLock Ctrl");
    ASSERT_EQ(set.code, cli_exit::kOk) << set.err.toStdString();
    const Outcome get = Cli("--simulate vx28 key get --layer 0 CapsLock");
    EXPECT_EQ(get.code, cli_exit::kOk) << get.err.toStdString();
    EXPECT_EQ(get.out, QStringLiteral("Ctrl\n"));

    // The keyboard got it: some entry of the standard layer is now the left Control alone.
    bool found = false;
    // The test does not name CapsLock's position, so each of the first 128 positions of layer 0 is
    // compared with the entry 10 01 00.
    for (int position = 0; position < 128 && !found; ++position)
        found = LiveEntry(0, position) == std::vector<std::uint8_t>{0x10, 0x01, 0x00};
    EXPECT_TRUE(found) << "no key of layer 0 sends Ctrl";

    // Without a keyboard the settings still say so.
    EXPECT_EQ(Cli("--model vx28 key get CapsLock").out, QStringLiteral("Ctrl\n"));
}

// A first "key set" reads the whole keyboard into a new settings file, then writes the standard
// layer from the factory table that read brought: that table is asked for once.
TEST_F(CliRunTest, TheFactoryStandardLayerIsReadOncePerRun)
{
    // Emptying the frame log first means only this command's frames are counted.
    m_simulator.Keyboard(0)->ClearReceivedFrames();
    ASSERT_EQ(Cli("--simulate vx28 key set --layer 0 CapsLock Ctrl").code, cli_exit::kOk);
    int firstChunkReads = 0;
    // Counts received frames whose byte 2 is 0x07 and whose bytes 6 and 7 are zero. Exactly one
    // means the write reused the table the read brought instead of asking again.
    for (const sim::HostFrame& frame : m_simulator.Keyboard(0)->ReceivedFrames())
        firstChunkReads += frame[2] == 0x07 && frame[6] == 0 && frame[7] == 0 ? 1 : 0;
    EXPECT_EQ(firstChunkReads, 1);
}

TEST_F(CliRunTest, CommandsPrintWhatTheSettingsHold)
{
    // The read creates the settings file that the --model cases below work on without a keyboard.
    ASSERT_EQ(Cli("--simulate vx28 read").code, cli_exit::kOk);
    const struct
    {
        const char* line;
        int code;
        const char* output; // contained in the output, or in the error text when the code is not 0
    } cases[] = {
        {"--simulate vx28 list", cli_exit::kOk, "KELVARONIX-VX28\t"},
        {"--simulate vx28 info vx28", cli_exit::kOk, "model:      KELVARONIX-VX28 (vx28)"},
        {"--simulate vx28 --json info", cli_exit::kOk, "\"model\": \"vx28\""},
        {"--model vx28 profile list", cli_exit::kOk, "* Profile 1\n  Profile 2\n"},
        {"--model vx28 --json profile list", cli_exit::kOk, "\"active\": true"},
        {"--model vx28 key get --layer 0 Q", cli_exit::kOk, "Q\n"},
        {"--model vx28 key get --layer 1 1", cli_exit::kOk, "F1\n"},
        {"--model vx28 --json key get Escape", cli_exit::kOk, "\"action\": \"Escape\""},
        {"--model vx28 key get --layer 0", cli_exit::kOk, "CapsLock\tCapsLock\n"},
        {"--model vx28 macro list", cli_exit::kOk, "M 1\t0 steps"},
        {"--model vx28 perf get A", cli_exit::kOk, "A\tactuation "},
        {"--model vx28 --json options get", cli_exit::kOk, "\"report_rate\""},
        {"--simulate vx28 apply", cli_exit::kOk, ""},
        {"--model vx28 key get --profile Nobody A", cli_exit::kFailed, "No profile \"Nobody\""},
        {"--model vx28 profile switch Nobody", cli_exit::kFailed, "No profile \"Nobody\""},
        {"--model vx28 macro export Nobody x.xml", cli_exit::kFailed, "No macro \"Nobody\""},
        {"--model vx28 key set A Macro:Nobody", cli_exit::kFailed, "No macro \"Nobody\""},
        {"--simulate vx20_core list", cli_exit::kOk, ""},
        {"--simulate vx28 --model vx20_core key get A", cli_exit::kFailed, "No keyboard of model \"vx20_core\""},
    };
    // The cases are independent of each other and all use the settings made by the read above. An
    // empty expected text checks only the exit code.
    for (const auto& c : cases) {
        const Outcome run = Cli(c.line);
        EXPECT_EQ(run.code, c.code) << c.line << "\n" << run.err.toStdString();
        // On kOk the expected text must be in standard output; on any other code it must be in the
        // error text.
        const QString& text = c.code == cli_exit::kOk ? run.out : run.err;
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.output))) << c.line << ":\n" << text.toStdString();
    }
}

// Wrong command lines are the user's to mend: exit code 2, one line on what to type.
TEST_F(CliRunTest, WrongCommandLinesAreUsageErrors)
{
    ASSERT_EQ(Cli("--simulate vx28 read").code, cli_exit::kOk);
    // Each line is wrong in one way: no command, an unknown command or model, a missing word, or a
    // misspelt key. The rest give an unknown action, a layer out of range or not a number, an
    // unknown preset or value, read without a keyboard, an unknown option, or a command without
    // its subcommand.
    const char* lines[] = {
        "",
        "frobnicate",
        "--simulate vx99 list",
        "--model vx28 profile",
        "--model vx28 profile switch",
        "--model vx28 profile rename OnlyOne",
        "--model vx28 key set A",
        "--model vx28 key set CapsLok Ctrl",
        "--model vx28 key set A Media:Louder",
        "--model vx28 key set --layer 8 A B",
        "--model vx28 key set --layer x A B",
        "--model vx28 key preset qwertz",
        "--model vx28 perf set A",
        "--model vx28 perf set A --actuation lots",
        "--model vx28 options set --tachyon maybe",
        "--model vx28 read",
        "--no-such-option list",
        "udev-rules",
    };
    for (const char* line : lines) {
        const Outcome run = Cli(line);
        EXPECT_EQ(run.code, cli_exit::kUsage) << line << "\n" << run.err.toStdString();
        // Each usage error gives exactly one line of error text and nothing on standard output.
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << line << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << line;
    }
    // An unknown model given to --model fails with kFailed, whereas an unknown model given to
    // --simulate is a usage error.
    EXPECT_EQ(Cli("--model vx99 key get A").code, cli_exit::kFailed);
}

TEST_F(CliRunTest, TheLightingSdkServerIsOffUntilTurnedOn)
{
    const struct
    {
        const char* line;
        int code;
        const char* said;
    } steps[] = {
        {"openrgb", cli_exit::kOk, "off, on 127.0.0.1 port 6742"},
        {"openrgb on --port 7001", cli_exit::kOk, "on, on 127.0.0.1 port 7001"},
        {"openrgb status", cli_exit::kOk, "on, on 127.0.0.1 port 7001"},
        {"openrgb on --any-address yes", cli_exit::kOk, "on, on every address port 7001"},
        {"openrgb off --any-address no", cli_exit::kOk, "off, on 127.0.0.1 port 7001"},
        {"openrgb on --port 0", cli_exit::kUsage, ""},
        {"openrgb on --any-address maybe", cli_exit::kUsage, ""},
        {"openrgb maybe", cli_exit::kUsage, ""},
    };
    // Only standard output is checked. The usage-error steps expect an empty text, which any
    // output contains, so they test only the code.
    for (const auto& step : steps) {
        const Outcome run = Cli(step.line);
        EXPECT_EQ(run.code, step.code) << step.line << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QString::fromLatin1(step.said))) << step.line << ": " << run.out.toStdString();
    }
}

TEST_F(CliRunTest, ProfilesAreMadeRenamedSwitchedAndDeleted)
{
    ASSERT_EQ(Cli("--simulate vx28 read").code, cli_exit::kOk);
    // The steps run in order, starting from the three profiles the read created. A new profile
    // becomes active and is listed last, and a duplicate name fails without change. Previous from
    // the first profile wraps to the last, and next from the last wraps to the first. Deleting the
    // active profile makes the first one active, and the only remaining profile cannot be deleted.
    const struct
    {
        const char* line;
        int code;
        const char* profiles; // "profile list" afterwards
    } steps[] = {
        {"--model vx28 profile new Gaming", cli_exit::kOk, "  Profile 1\n  Profile 2\n  Profile 3\n* Gaming\n"},
        {"--model vx28 profile new Gaming", cli_exit::kFailed, "  Profile 1\n  Profile 2\n  Profile 3\n* Gaming\n"},
        {"--model vx28 profile rename Gaming Work", cli_exit::kOk, "  Profile 1\n  Profile 2\n  Profile 3\n* Work\n"},
        {"--simulate vx28 profile switch Profile\\ 2", cli_exit::kOk, "  Profile 1\n* Profile 2\n  Profile 3\n  Work\n"},
        {"--simulate vx28 profile previous", cli_exit::kOk, "* Profile 1\n  Profile 2\n  Profile 3\n  Work\n"},
        {"--simulate vx28 profile previous", cli_exit::kOk, "  Profile 1\n  Profile 2\n  Profile 3\n* Work\n"},
        {"--simulate vx28 profile next", cli_exit::kOk, "* Profile 1\n  Profile 2\n  Profile 3\n  Work\n"},
        {"--simulate vx28 profile next", cli_exit::kOk, "  Profile 1\n* Profile 2\n  Profile 3\n  Work\n"},
        {"--model vx28 profile delete Work", cli_exit::kOk, "  Profile 1\n* Profile 2\n  Profile 3\n"},
        {"--simulate vx28 profile delete Profile\\ 2", cli_exit::kOk, "* Profile 1\n  Profile 3\n"},
        {"--model vx28 profile delete Profile\\ 3", cli_exit::kOk, "* Profile 1\n"},
        {"--model vx28 profile delete Profile\\ 1", cli_exit::kFailed, "* Profile 1\n"},
    };
    for (const auto& step : steps) {
        QStringList words = QString::fromLatin1(step.line).split(QLatin1Char(' '));
        for (qsizetype i = words.size() - 1; i > 0; --i) {
            if (words[i - 1].endsWith(QLatin1Char('\\'))) {
                words[i - 1].chop(1);
                words[i - 1] += QLatin1Char(' ') + words.takeAt(i);
            }
        }
        const Outcome run = Cli(words);
        EXPECT_EQ(run.code, step.code) << step.line << "\n" << run.err.toStdString();
        // The list is read through the settings alone after every step, including failed ones, to
        // show a failure changed nothing.
        EXPECT_EQ(Cli("--model vx28 profile list").out.toStdString(), step.profiles) << step.line;
    }
}

// A profile and a macro written to files by the tool come back through it unchanged.
TEST_F(CliRunTest, ExportedProfilesAndMacrosImportAgain)
{
    // Setting a layer 1 key through the keyboard creates the settings and gives the profile a
    // change that can be seen after the round trip.
    ASSERT_EQ(Cli("--simulate vx28 key set --layer 1 A Media:VolumeUp").code, cli_exit::kOk);
    const QString profileFile = m_folder.FilePath(QStringLiteral("mine.xml"));
    const QString macroFile = m_folder.FilePath(QStringLiteral("macro.xml"));
    // The list form keeps "Profile 1" and the file path whole, since the space-split form would
    // break them apart.
    ASSERT_EQ(Cli({QStringLiteral("--model"), QStringLiteral("vx28"), QStringLiteral("profile"), QStringLiteral("export"),
                   QStringLiteral("Profile 1"), profileFile})
                  .code,
              cli_exit::kOk);
    // Importing under a new name adds the profile and makes it the active one. A second import
    // under the same name then fails.
    const Outcome imported = Cli({QStringLiteral("--simulate"), QStringLiteral("vx28"), QStringLiteral("profile"),
                              QStringLiteral("import"), profileFile, QStringLiteral("--name"), QStringLiteral("Copy")});
    ASSERT_EQ(imported.code, cli_exit::kOk) << imported.err.toStdString();
    EXPECT_TRUE(Cli("--model vx28 profile list").out.contains(QStringLiteral("* Copy\n")));
    EXPECT_EQ(Cli("--model vx28 key get --profile Copy --layer 1 A").out, QStringLiteral("Media:VolumeUp\n"));
    const Outcome twice = Cli({QStringLiteral("--model"), QStringLiteral("vx28"), QStringLiteral("profile"),
                           QStringLiteral("import"), profileFile, QStringLiteral("--name"), QStringLiteral("Copy")});
    EXPECT_EQ(twice.code, cli_exit::kFailed) << "the name is taken";

    ASSERT_EQ(Cli({QStringLiteral("--model"), QStringLiteral("vx28"), QStringLiteral("macro"), QStringLiteral("export"),
                   QStringLiteral("M 2"), macroFile})
                  .code,
              cli_exit::kOk);
    const Outcome macro = Cli({QStringLiteral("--model"), QStringLiteral("vx28"), QStringLiteral("macro"),
                           QStringLiteral("import"), macroFile});
    EXPECT_EQ(macro.code, cli_exit::kOk) << macro.err.toStdString();
    // A macro imported under a name that already exists is accepted, so the list then holds two
    // entries named M 2.
    EXPECT_EQ(Cli("--model vx28 macro list").out.count(QStringLiteral("M 2\t")), 2);

    // A well-formed XML file of the wrong kind is refused with a single line that names the
    // reason.
    const Outcome broken = Cli({QStringLiteral("--model"), QStringLiteral("vx28"), QStringLiteral("profile"),
                            QStringLiteral("import"), m_folder.WriteFile(QStringLiteral("bad.xml"), "<nope/>")});
    EXPECT_EQ(broken.code, cli_exit::kFailed);
    EXPECT_EQ(broken.err.count(QLatin1Char('\n')), 1) << broken.err.toStdString();
    EXPECT_TRUE(broken.err.contains(QStringLiteral("not a profile file"))) << "the reason is told: "
                                                                          << broken.err.toStdString();
}

TEST_F(CliRunTest, PerformanceAndOptionsAreStoredInMillimetresAndNumbers)
{
    // A and S are set; D is read back only to show an unnamed key kept its own value.
    ASSERT_EQ(Cli("--simulate vx28 perf set A S --actuation 1.2 --rt-release 0.3").code, cli_exit::kOk);
    // The JSON array holds one object per named key, in the order the keys were named: A, S, D.
    const QJsonArray rows = QJsonDocument::fromJson(Cli("--model vx28 --json perf get A S D").out.toUtf8()).array();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_DOUBLE_EQ(rows[0].toObject()[QStringLiteral("actuation_mm")].toDouble(), 1.2);
    EXPECT_DOUBLE_EQ(rows[1].toObject()[QStringLiteral("rt_release_mm")].toDouble(), 0.3);
    EXPECT_NE(rows[2].toObject()[QStringLiteral("actuation_mm")].toDouble(), 1.2) << "D was not named";
    ASSERT_EQ(Cli("--model vx28 perf set A --rapid-trigger continuous").code, cli_exit::kOk);
    EXPECT_TRUE(Cli("--model vx28 perf get A").out.contains(QStringLiteral("rapid-trigger continuous")));
    // An unknown rapid-trigger mode is a usage error, not a failure.
    EXPECT_EQ(Cli("--model vx28 perf set A --rapid-trigger sometimes").code, cli_exit::kUsage);

    ASSERT_EQ(Cli("--model vx28 options set --tachyon on --debounce high --report-rate 8000").code, cli_exit::kOk);
    const QJsonObject options = QJsonDocument::fromJson(Cli("--model vx28 --json options get").out.toUtf8()).object();
    EXPECT_EQ(options[QStringLiteral("tachyon")].toString(), QStringLiteral("on"));
    EXPECT_EQ(options[QStringLiteral("debounce")].toString(), QStringLiteral("high"));
    EXPECT_EQ(options[QStringLiteral("report_rate")].toString(), QStringLiteral("8000"));
    // A value outside the keyboard's choices would spill into the next field of its settings
    // block: refused, and nothing of the command line is stored.
    EXPECT_EQ(Cli("--model vx28 options set --tick-rate ultra --debounce 3").code, cli_exit::kUsage);
    // In text form each setting is one line, with its name and value separated by a tab, in this
    // fixed order.
    EXPECT_EQ(Cli("--model vx28 options get").out,
              QStringLiteral("report-rate\t8000\ntick-rate\tstandard\ndebounce\thigh\ntachyon\ton\n"));
}

// While the window program runs it holds the keyboards and the settings: what would touch
// either waits; reading the settings alone goes on.
TEST_F(CliRunTest, TheWindowProgramsLockStopsWhatWouldTouchItsKeyboardOrSettings)
{
    // The read comes before the lock is taken, since read itself is refused while the lock is
    // held.
    ASSERT_EQ(Cli("--simulate vx28 read").code, cli_exit::kOk);
    // Locking the file the tool looks for makes it see a running window program. The lock is held
    // until the test ends.
    QLockFile window(InstanceLockPath(m_product, m_folder.Path()));
    ASSERT_TRUE(window.tryLock(0));
    const struct
    {
        const char* line;
        bool refused;
    } cases[] = {
        {"--simulate vx28 read", true},
        {"--simulate vx28 key set A B", true},
        {"--model vx28 key set A B", true},
        {"--model vx28 key preset dvorak", true},
        {"--model vx28 profile new Other", true},
        {"--model vx28 profile switch Profile", true},
        {"--model vx28 macro import x.xml", true},
        {"--model vx28 perf set A --actuation 1", true},
        {"--model vx28 options set --debounce medium", true},
        {"--model vx28 key get A", false},
        {"--model vx28 profile list", false},
        {"--model vx28 macro list", false},
        {"--simulate vx28 list", false},
        {"--simulate vx28 key get A", false},
    };
    // "Profile" and x.xml name nothing that exists, yet those lines must show the lock message, so
    // the lock check has to come before such lookups. For lines not refused, only the message's
    // absence is checked.
    for (const auto& c : cases) {
        const Outcome run = Cli(c.line);
        EXPECT_EQ(run.err.contains(QStringLiteral("window program is running")), c.refused)
            << c.line << ": " << run.err.toStdString();
        if (c.refused) {
            EXPECT_EQ(run.code, cli_exit::kFailed) << c.line;
        }
    }
}

TEST_F(CliRunTest, HelpNamesEveryCommand)
{
    const Outcome help = Cli("--help");
    EXPECT_EQ(help.code, cli_exit::kOk);
    // Each name need only appear somewhere in the help text; its description is not checked.
    for (const char* command : {"list", "info", "read", "apply", "profile list", "profile switch", "profile new",
                                "profile rename", "profile delete", "profile export", "profile import", "macro list",
                                "macro export", "macro import", "key get", "key set", "key preset", "perf get",
                                "perf set", "options get", "options set", "udev-rules print", "udev-rules install",
                                "--model", "--simulate", "--json", "--trace", "--profile", "--layer"})
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(command))) << command;
}

} // namespace
} // namespace kx
