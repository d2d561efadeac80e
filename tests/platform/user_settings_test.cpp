// Per-user settings: the key is created by the first read, and values are decimal text.
#include "platform/user_settings.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kx {
namespace {

class UserSettingsTest : public ::testing::Test
{
protected:
    test::TempFolder m_folder;
    // The cfg folder and the ini file do not exist yet. The first creating read must make both.
    UserSettings m_settings{QStringLiteral("Kelvaronix"),
                            m_folder.FilePath(QStringLiteral("cfg/Kelvaronix.ini"))};
};

TEST_F(UserSettingsTest, FirstReadCreatesTheKeyAndReadsZero)
{
    EXPECT_FALSE(m_settings.KeyExists());
    // Reading a setting that was never stored creates the key as a side effect and returns 0.
    EXPECT_EQ(m_settings.ReadSetting(QStringLiteral("exit_mode")), 0);
    EXPECT_TRUE(m_settings.KeyExists());
}

TEST_F(UserSettingsTest, WritesBeforeTheKeyExistsAreDropped)
{
    // This write comes before any read, so it is dropped. The read then creates the key, and the
    // second write is kept.
    m_settings.WriteSetting(QStringLiteral("exit_mode"), QStringLiteral("1"));
    EXPECT_EQ(m_settings.ReadSetting(QStringLiteral("exit_mode")), 0);
    m_settings.WriteSetting(QStringLiteral("exit_mode"), QStringLiteral("1"));
    EXPECT_EQ(m_settings.ReadSetting(QStringLiteral("exit_mode")), 1);
}

TEST_F(UserSettingsTest, ValuesSurviveANewInstanceAndBadTextReadsZero)
{
    // This read only creates the key, so the writes that follow are stored.
    m_settings.ReadSetting(QStringLiteral("x"));
    m_settings.WriteSetting(QStringLiteral("autorun_minimize"), QStringLiteral("1"));
    // "yes" and the empty value are both stored, but they read back as 0 through the forgiving
    // decimal reading.
    m_settings.WriteSetting(QStringLiteral("exit_mode"), QStringLiteral("yes"));
    m_settings.WriteSetting(QStringLiteral("empty"), QString());
    m_settings.WriteLanguageSetting(1041);

    // The second instance reads the same file, which shows the values were written to disk rather
    // than held in memory.
    UserSettings again(QStringLiteral("Kelvaronix"), m_settings.FilePath());
    EXPECT_EQ(again.ReadSetting(QStringLiteral("autorun_minimize")), 1);
    EXPECT_EQ(again.ReadSetting(QStringLiteral("exit_mode")), 0);
    EXPECT_EQ(again.ReadSetting(QStringLiteral("empty")), 0);
    EXPECT_EQ(again.ReadLanguageSetting(), 1041);
}

TEST_F(UserSettingsTest, DeviceTypeReadDoesNotCreateTheKey)
{
    // ReadDeviceType returns 0 without creating the key. The language read creates it, so the
    // device-type write below is kept.
    EXPECT_EQ(m_settings.ReadDeviceType(), 0);
    EXPECT_FALSE(m_settings.KeyExists());
    m_settings.ReadLanguageSetting();
    m_settings.WriteDeviceType(103);
    EXPECT_EQ(m_settings.ReadDeviceType(), 103);
}

TEST_F(UserSettingsTest, LanguageFallsBackToChineseWhenTheKeyCannotBeCreated)
{
    // A regular file where the settings folder should be makes creation impossible.
    const QString blocker = m_folder.WriteFile(QStringLiteral("blocked"), "x");
    // The path runs through a regular file, so neither the folder nor the key can be made. The
    // language read then falls back to 2052, and the other read gives 0.
    UserSettings settings(QStringLiteral("Kelvaronix"), blocker + QStringLiteral("/Kelvaronix.ini"));
    EXPECT_EQ(settings.ReadLanguageSetting(), 2052);
    EXPECT_EQ(settings.ReadSetting(QStringLiteral("exit_mode")), 0);
}

TEST_F(UserSettingsTest, ProductsKeepSeparateValues)
{
    // Both instances share one file, but under different product names, so a value written for one
    // reads as 0 for the other.
    UserSettings other(QStringLiteral("Other"), m_settings.FilePath());
    m_settings.ReadSetting(QStringLiteral("x"));
    m_settings.WriteSetting(QStringLiteral("exit_mode"), QStringLiteral("1"));
    EXPECT_EQ(other.ReadSetting(QStringLiteral("exit_mode")), 0);
}

} // namespace
} // namespace kx
