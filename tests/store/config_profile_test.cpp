// Configuration values per profile and the profile list.
#include "store/default_config.h"
#include "store_test_util.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

using StoreConfig = StoreTest;

// Values are stored and read back as text. "version" shows that not every default is a number.
TEST_F(StoreConfig, NewFileHasTheDefaultsOfProfileZero)
{
    const struct
    {
        const char* key;
        const char* value;
    } cases[] = {
        {"reporte_rate", "1"},
        {"switch_type", "3"},
        {"version", "1.0.1"},
        {"default_color1", "8331093"},
        {"dead_zone_bottomvalue", "10"},
        {"global_key_actuation", "75"},
        {"key_profile_preset", "0"},
    };
    for (const auto& c : cases) {
        QString value;
        EXPECT_TRUE(m_db.GetConfig(0, QLatin1String(c.key), value)) << c.key;
        EXPECT_EQ(value, QLatin1String(c.value)) << c.key;
    }
}

TEST_F(StoreConfig, EachProfileHasItsOwnCopy)
{
    // With profile 0 and these two copies there are three full sets of defaults. A write to one
    // profile leaves the others at their default of 75.
    const int first = m_db.AddProfile({0, 1, QStringLiteral("Profile 1"), 0});
    const int second = m_db.AddProfile({0, 1, QStringLiteral("Profile 2"), 0});
    m_db.InsertDefaultConfig(first);
    m_db.InsertDefaultConfig(second);
    EXPECT_EQ(RawFile(FilePath()).Value("SELECT count(*) FROM t_config_data").toInt(),
              3 * kDefaultConfigCount);

    ASSERT_TRUE(m_db.SetConfig(first, QLatin1String(config_key::kGlobalKeyActuation), 40));
    EXPECT_EQ(m_db.GetConfigNumber(first, QLatin1String(config_key::kGlobalKeyActuation)), 40);
    EXPECT_EQ(m_db.GetConfigNumber(second, QLatin1String(config_key::kGlobalKeyActuation)), 75);
    EXPECT_EQ(m_db.GetConfigNumber(0, QLatin1String(config_key::kGlobalKeyActuation)), 75);
}

TEST_F(StoreConfig, AKeyWithoutARowIsNeverCreatedByAWrite)
{
    // Success is reported although nothing was stored; callers rely on reading 0 back.
    EXPECT_TRUE(m_db.SetConfig(0, QStringLiteral("not_a_default"), QStringLiteral("5")));
    // Profile 42 has no rows at all, yet the write still reports success.
    EXPECT_TRUE(m_db.SetConfig(42, QStringLiteral("tick_rate"), QStringLiteral("5")));
    QString value = QStringLiteral("left over");
    EXPECT_FALSE(m_db.GetConfig(0, QStringLiteral("not_a_default"), value));
    // A failed read clears the output string rather than leaving its old contents.
    EXPECT_TRUE(value.isEmpty());
    EXPECT_FALSE(m_db.GetConfig(42, QStringLiteral("tick_rate"), value));
    EXPECT_EQ(m_db.GetConfigNumber(42, QStringLiteral("tick_rate")), 0);
}

TEST_F(StoreConfig, DefaultsTwiceDuplicateAndTheFirstRowIsRead)
{
    // A second InsertDefaultConfig(0) adds duplicate rows instead of replacing them. After the
    // newer tick_rate row (highest config_id) is changed to '9', reads still return 0 from the
    // older row.
    m_db.InsertDefaultConfig(0);
    RawFile raw(FilePath());
    EXPECT_EQ(raw.Value("SELECT count(*) FROM t_config_data WHERE profile = 0 AND key = 'tick_rate'"),
              QStringLiteral("2"));
    ASSERT_EQ(raw.Exec("UPDATE t_config_data SET value = '9' WHERE config_id = (SELECT max(config_id) FROM "
                       "t_config_data WHERE key = 'tick_rate')"),
              0);
    EXPECT_EQ(m_db.GetConfigNumber(0, QStringLiteral("tick_rate")), 0);
}

// Parsing skips leading spaces and takes one optional sign. It then reads digits up to the first
// other character and clamps to the int range. "- 5" gives 0 because a space follows the sign.
// ConfigText formats an int back to text.
TEST(StoreConfigNumber, ReadsLeadingDecimalDigits)
{
    const struct
    {
        const char* text;
        int value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"75", 75},
        {"-12", -12},
        {"+3", 3},
        {"  8", 8},
        {"12abc", 12},
        {"1.0.1", 1},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"- 5", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConfigNumber(QLatin1String(c.text)), c.value) << c.text;
    EXPECT_EQ(ConfigText(-40), QStringLiteral("-40"));
}

using StoreProfiles = StoreTest;

TEST_F(StoreProfiles, ListInIdOrderWithNewNames)
{
    // Only type 1 profiles are listed, in ascending id order. The type 2 profile gets a higher id
    // than b but is left out. Status reads 0 even for records added with status 1.
    const int a = m_db.AddProfile({0, 1, QStringLiteral("Profile 1"), 1});
    const int b = m_db.AddProfile({0, 1, QStringLiteral("Profile 2"), 1});
    const int hidden = m_db.AddProfile({0, 2, QStringLiteral("not listed"), 0});
    const int c = m_db.AddProfile({0, 1, QStringLiteral("Profile 3"), 0});
    ASSERT_TRUE(m_db.RenameProfile(b, QStringLiteral("游戏")));

    // The list starts with five elements, but only three profiles are reported.
    std::vector<ProfileRecord> list(5);
    ASSERT_EQ(m_db.ListProfiles(list), 3);
    EXPECT_EQ(list[0].profile, a);
    EXPECT_EQ(list[1].profile, b);
    EXPECT_EQ(list[1].name, QStringLiteral("游戏"));
    EXPECT_EQ(list[2].profile, c);
    EXPECT_GT(hidden, b);
    // A new profile is never born active, whatever the record says.
    for (const ProfileRecord& p : list) {
        EXPECT_EQ(p.type, 1);
        EXPECT_EQ(p.status, 0);
    }
}

TEST_F(StoreProfiles, ExactlyOneProfileIsActive)
{
    // Activating 5 after 2 must clear 2, so only one row has status 1.
    for (int i = 1; i <= 6; ++i)
        m_db.AddProfile({0, 1, QStringLiteral("Profile %1").arg(i), 0});
    ASSERT_TRUE(m_db.SetActiveProfile(2));
    ASSERT_TRUE(m_db.SetActiveProfile(5));
    EXPECT_EQ(m_db.GetActiveProfile(), 5);
    EXPECT_EQ(RawFile(FilePath()).Value("SELECT group_concat(profile) FROM t_profile_data WHERE status = 1"),
              QStringLiteral("5"));
    // Activating a profile that does not exist leaves none active.
    EXPECT_TRUE(m_db.SetActiveProfile(77));
    EXPECT_EQ(m_db.GetActiveProfile(), 0);
}

TEST_F(StoreProfiles, DeletingAProfileKeepsItsOtherRows)
{
    const int p = m_db.AddProfile({0, 1, QStringLiteral("Profile 1"), 0});
    m_db.InsertDefaultConfig(p);
    m_db.InsertKeyAssignments({{0, p, 0, 4, 2, 4, 0, 0, QStringLiteral("A")}});
    // Only the profile row is removed. Its config values and key assignments can still be read
    // under the old id, and the failed name lookup clears the string.
    ASSERT_TRUE(m_db.DeleteProfile(p));
    QString name = QStringLiteral("x");
    EXPECT_FALSE(m_db.GetProfileName(p, name));
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(m_db.GetConfigNumber(p, QStringLiteral("switch_type")), 3);
    EXPECT_EQ(m_db.CountKeyAssignments(p), 1);
}

} // namespace
} // namespace kx::test
