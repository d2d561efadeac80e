// The command-line tool's commands against simulated keyboards: what they print, their exit
// codes, the udev rule beside the shipped file, and the report trace.
#include "cli/cli_commands.h"
#include "device/manual_clock.h"
#include "device/tracing_transport.h"
#include "device/udev_rules.h"
#include "platform/instance_lock.h"
#include "sim/simulator.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QLockFile>
#include <gtest/gtest.h>

namespace kx {
namespace {

// The code starts at -1, so a command that never set it matches neither kOk nor kFailed.
struct CommandRun
{
    int code = -1;
    QString out;
    QString err;
};

// Gives the command two text streams over the run's strings and keeps its exit code. QTextStream
// buffers, so without the flushes out and err could lack text written just before returning.
template <typename Command> CommandRun RunCommand(Command command)
{
    CommandRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.code = command(out, err);
    out.flush();
    err.flush();
    return run;
}

class CliTest : public ::testing::Test
{
protected:
    // Builds a simulator over the shipped data folder with one keyboard per model number, and
    // plugs them all in so the commands find them connected. Each simulator shares the fixture's
    // manual clock, so time moves only when the test moves it.
    std::unique_ptr<Simulator> Keyboards(const std::vector<int>& models)
    {
        auto simulator = std::make_unique<Simulator>(m_clock, SimTiming{}, QStringLiteral(KX_SOURCE_DATA_DIR), models);
        simulator->PlugAll();
        return simulator;
    }

    ManualClock m_clock;
};

TEST_F(CliTest, ListShowsEveryKeyboardWithItsFirmwareVersion)
{
    auto simulator = Keyboards({101, 103});
    const CommandRun run = RunCommand([&](QTextStream& out, QTextStream& err) {
        return ListKeyboards(simulator->Transport(), m_clock, out, err);
    });
    EXPECT_EQ(run.code, cli_exit::kOk) << run.err.toStdString();
    // Empty parts are dropped, leaving one line per keyboard in the order the models were given.
    // Each line holds tab-separated fields: the model name, a firmware version beginning with "V"
    // and the connection "USB".
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("KELVARONIX-VX20-ULTRA\tV"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("KELVARONIX-VX28\t"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\tUSB\t")));
}

TEST_F(CliTest, InfoPicksTheModelAskedForAndSaysWhenThereIsNone)
{
    auto simulator = Keyboards({101, 103});
    struct Case
    {
        const char* model;
        int code;
        const char* expected; // in the output, or in the error text when the code is not 0
    };
    // An empty model takes the first keyboard. A model that is known but not plugged in fails, and
    // the error text names it in quotes.
    const Case cases[] = {
        {"", cli_exit::kOk, "KELVARONIX-VX20-ULTRA"},
        {"vx28", cli_exit::kOk, "KELVARONIX-VX28 (vx28)"},
        {"vx20_core", cli_exit::kFailed, "No keyboard of model \"vx20_core\""},
    };
    for (const Case& c : cases) {
        const CommandRun run = RunCommand([&](QTextStream& out, QTextStream& err) {
            return ShowKeyboardInfo(simulator->Transport(), m_clock, QString::fromLatin1(c.model), out, err);
        });
        EXPECT_EQ(run.code, c.code) << c.model;
        // The expected text is looked for in standard output on success and in the error text on
        // failure.
        const QString& text = c.code == cli_exit::kOk ? run.out : run.err;
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.expected))) << c.model << ": " << text.toStdString();
    }

    // With no keyboard plugged in, listing is a failure, not an empty success, and the error text
    // opens with a hint to connect one.
    auto none = Keyboards({});
    const CommandRun empty = RunCommand([&](QTextStream& out, QTextStream& err) {
        return ListKeyboards(none->Transport(), m_clock, out, err);
    });
    EXPECT_EQ(empty.code, cli_exit::kFailed);
    EXPECT_TRUE(empty.err.startsWith(QStringLiteral("No keyboard found; connect one"))) << empty.err.toStdString();
}

// The shipped rules file is what the tool prints, so a package and "udev-rules install" agree.
TEST_F(CliTest, TheUdevRuleIsTheShippedFile)
{
    // The comparison is byte for byte against the rules file in the source tree. The loop then
    // checks that each listed id appears in the text.
    QFile shipped(QStringLiteral(KX_SOURCE_DATA_DIR "/udev/70-kelvaronix.rules"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(UdevRulesText().toStdString(), shipped.readAll().toStdString());
    for (const char* id : {"6e70", "6e20", "6e71", "6f36", "6f23", "55e0"})
        EXPECT_TRUE(UdevRulesText().contains(QString::fromLatin1(id))) << id;
}

TEST_F(CliTest, InstallWritesTheRuleOrSaysWhatToRunAsRoot)
{
    test::TempFolder folder;
    const QString path = folder.FilePath(QStringLiteral("70-kelvaronix.rules"));
    const CommandRun written = RunCommand([&](QTextStream& out, QTextStream& err) {
        // The reload step runs the command given here. The standard program true exits 0 and false
        // exits 1, so both outcomes are reached without root.
        return InstallUdevRules(path, {{QStringLiteral("true")}}, out, err);
    });
    EXPECT_EQ(written.code, cli_exit::kOk) << written.err.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), UdevRulesText());

    const CommandRun reloadFails = RunCommand([&](QTextStream& out, QTextStream& err) {
        return InstallUdevRules(path, {{QStringLiteral("false")}}, out, err);
    });
    // The file was written but the reload failed, so the error names the udevadm command to run by
    // hand.
    EXPECT_EQ(reloadFails.code, cli_exit::kFailed);
    EXPECT_TRUE(reloadFails.err.contains(QStringLiteral("udevadm control --reload-rules")));

    const CommandRun refused = RunCommand([&](QTextStream& out, QTextStream& err) {
        // The folder does not exist, so writing fails, and the error shows the print command
        // redirected into a file, to be run as root.
        return InstallUdevRules(folder.FilePath(QStringLiteral("missing/folder/rules")), {}, out, err);
    });
    EXPECT_EQ(refused.code, cli_exit::kFailed);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("kelvaronix-cli udev-rules print >")));
}

// The window program's lock is what the tool looks at; a lock left by a crash does not count.
TEST_F(CliTest, RealKeyboardsAreLeftAloneWhileTheWindowProgramRuns)
{
    test::TempFolder folder;
    const QString product = QStringLiteral("Kelvaronix Test");
    const auto refuse = [&] {
        return RunCommand([&](QTextStream&, QTextStream& err) {
            return RefuseWhileWindowProgramRuns(product, folder.Path(), err);
        });
    };
    // With no lock held, the check passes.
    EXPECT_EQ(refuse().code, cli_exit::kOk);
    {
        // Locking the file at the path the tool computes for this product and folder makes the
        // tool see a running window program. Leaving the block releases the lock.
        QLockFile window(InstanceLockPath(product, folder.Path()));
        ASSERT_TRUE(window.tryLock(0));
        const CommandRun refused = refuse();
        EXPECT_EQ(refused.code, cli_exit::kFailed);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("window program is running"))) << refused.err.toStdString();
    }
    EXPECT_EQ(refuse().code, cli_exit::kOk) << "the lock was released";
}

TEST_F(CliTest, TheTraceHasALinePerReportEachWay)
{
    const std::uint8_t bytes[] = {0x00, 0x55, 0x03, 0xAB};
    // The expected line shows the format: the clock value right-aligned in eight columns, the
    // device path, and '>' for a report sent. The bytes follow as lower-case two-digit hex,
    // separated by single spaces.
    EXPECT_EQ(TraceLine(12, "/dev/hidraw3", true, bytes, sizeof bytes),
              QStringLiteral("      12 /dev/hidraw3 > 00 55 03 ab"));

    auto simulator = Keyboards({101});
    QStringList lines;
    // Wraps the simulator's transport so each report, in either direction, is also passed as a
    // trace line to the callback.
    TracingTransport traced(simulator->Transport(), m_clock, [&lines](const QString& line) { lines << line; });
    const CommandRun run = RunCommand([&](QTextStream& out, QTextStream& err) {
        return ListKeyboards(traced, m_clock, out, err);
    });
    EXPECT_EQ(run.code, cli_exit::kOk);
    ASSERT_GE(lines.size(), 2);
    // The first line traced is a sent report beginning 00 55 03, and some later line carries '<'
    // for a report received.
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" > 00 55 03"))) << "the version query: " << lines[0].toStdString();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.contains(QStringLiteral(" < ")); }));
}

} // namespace
} // namespace kx
