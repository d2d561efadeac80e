// The session autostart entry starts the program with "-autorun".
#include "platform/autostart_entry.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kx {
namespace {

class AutostartEntryTest : public ::testing::Test
{
protected:
    test::TempFolder m_folder;
    // Each test gets a new temporary folder, so the entry starts out missing and its autostart
    // folder lies inside that folder.
    AutostartEntry m_entry{QStringLiteral("Kelvaronix"), m_folder.FilePath(QStringLiteral("autostart"))};
};

TEST_F(AutostartEntryTest, WriteThenRemove)
{
    EXPECT_FALSE(m_entry.Exists());
    ASSERT_TRUE(m_entry.Write(QStringLiteral("/opt/kelvaronix/bin/kelvaronix")));
    EXPECT_TRUE(m_entry.Exists());
    EXPECT_TRUE(m_entry.FilePath().endsWith(QStringLiteral("/autostart/Kelvaronix.desktop")));
    // The executable path is wrapped in double quotes so a path with spaces stays one argument,
    // and -autorun follows after one space.
    EXPECT_EQ(m_entry.Command(), QStringLiteral("\"/opt/kelvaronix/bin/kelvaronix\" -autorun"));
    EXPECT_TRUE(m_entry.Remove());
    EXPECT_FALSE(m_entry.Exists());
    // Remove reports success whether or not there was a file to delete.
    EXPECT_TRUE(m_entry.Remove()) << "removing a missing entry is not an error";
}

TEST_F(AutostartEntryTest, PathsWithSpecialCharactersStayOneQuotedArgument)
{
    ASSERT_TRUE(m_entry.Write(QStringLiteral("/home/a b/\"x\"$HOME/k\\l")));
    // Desktop entry quoting: \" \$ and \\ inside the quotes, then every backslash doubled.
    EXPECT_EQ(m_entry.Command(), QStringLiteral("\"/home/a b/\\\\\"x\\\\\"\\\\$HOME/k\\\\\\\\l\" -autorun"));
}

TEST_F(AutostartEntryTest, CommandLongerThan255BytesCountsAsMissing)
{
    // The path is one slash plus 260 letters, so the quoted command is over 255 bytes. Write still
    // reports success, but Exists reads such an entry as missing.
    ASSERT_TRUE(m_entry.Write(QStringLiteral("/") + QString(260, u'p')));
    EXPECT_FALSE(m_entry.Exists());
}

TEST_F(AutostartEntryTest, ProductNameCannotLeaveTheFolder)
{
    // The test only checks that the entry file sits directly in the autostart folder and that its
    // name does not start with a dot.
    AutostartEntry entry(QStringLiteral("../../evil name"), m_folder.FilePath(QStringLiteral("autostart")));
    EXPECT_EQ(QFileInfo(entry.FilePath()).absolutePath(), m_folder.FilePath(QStringLiteral("autostart")));
    EXPECT_FALSE(QFileInfo(entry.FilePath()).fileName().startsWith(u'.'));
}

} // namespace
} // namespace kx
