// The performance page's and the pair keys' changes, made on the store's rows.
#include "features/performance/key_perf_edits.h"
#include "features/performance/perf_rows.h"
#include "store/keyboard_db.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <optional>

namespace kx::test {
namespace {

// SetUp fills this profile; each case below adds its rows under the next profile number.
constexpr int kProfile = 1;
constexpr int kA = 0x04;
constexpr int kB = 0x05;
constexpr int kC = 0x06;

// The arguments follow KeyPerfInfo's field order, so each case can state a whole expected row on
// one line.
KeyPerfInfo Info(int switchType, int keyMode, int actuation, int press, int release, int deadzoneState, int top,
                 int bottom)
{
    return {switchType, keyMode, actuation, press, release, deadzoneState, top, bottom};
}

class KeyPerfEditsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The database lives in a fresh temporary folder, so every test starts with no rows.
        ASSERT_TRUE(m_db.OpenModelDatabase(m_folder.Path(), QStringLiteral("VX20 Ultra")));
        AddRows(kProfile);
    }

    // Default rows for A, B and C; A holds a key pair's mode in the high bits of its mode.
    void AddRows(int profile)
    {
        InsertDefaultPerfRows(m_db, profile, {kA, kB, kC});
        // Setting A's mode to 0x31 adds the high bits 0x30 on top of the low value 1 that B and C
        // keep by default.
        ASSERT_TRUE(ChangeKeyPerf(m_db, profile, std::vector<int>{kA}, [](KeyPerfInfo& p) { p.keyMode = 0x31; }));
    }

    KeyPerfInfo Stored(int keyCode, int profile = kProfile)
    {
        std::vector<KeyPerfRecord> rows;
        m_db.ListKeyPerf(profile, rows);
        for (const KeyPerfRecord& row : rows)
            if (row.keyCode == keyCode) {
                KeyPerfInfo info;
                // PerfValues gives matching views of the performance fields in both types, so one
                // assignment copies all of them.
                PerfValues(info) = PerfValues(row);
                return info;
            }
        // A missing row records a failure but returns a default KeyPerfInfo, so the loop can go on
        // checking the other keys.
        ADD_FAILURE() << "no row for " << keyCode;
        return {};
    }

    TempFolder m_folder;
    KeyboardDB m_db;
};

TEST_F(KeyPerfEditsTest, EachChangeReachesTheChosenKeysRowsOnly)
{
    // B is never chosen, so every case compares it with this copy of its defaults.
    const KeyPerfInfo untouched = Stored(kB);
    struct Case
    {
        const char* name;
        PerfChange change;
        KeyPerfInfo a;
        KeyPerfInfo c;
    };
    // The defaults are switch type 3, mode 1, actuation 75, press and release 5, and dead zones
    // off at 0. In the rapid-trigger case A's 0x31 becomes 0x32, so only the low bits change. In
    // the pair-key case the whole mode becomes 0x21 and dead zones are switched off, yet the 6 and
    // 7 set by DeadZones stay. Out-of-range values come back as mode 0x02, actuation and release
    // 512, and press 1.
    const Case cases[] = {
        {"actuation", perf_change::Actuation(150), Info(3, 0x31, 150, 5, 5, 0, 0, 0), Info(3, 1, 150, 5, 5, 0, 0, 0)},
        {"rapid trigger keeps the pair bits", perf_change::RapidTrigger(2, 11, 12), Info(3, 0x32, 75, 11, 12, 0, 0, 0),
         Info(3, 2, 75, 11, 12, 0, 0, 0)},
        {"dead zones", perf_change::DeadZones(6, 7, true), Info(3, 0x31, 75, 5, 5, 1, 6, 7),
         Info(3, 1, 75, 5, 5, 1, 6, 7)},
        {"switch type", perf_change::SwitchType(4), Info(4, 0x31, 75, 5, 5, 0, 0, 0), Info(4, 1, 75, 5, 5, 0, 0, 0)},
        {"pair key: the whole mode, dead zones off",
         perf_change::Both(perf_change::DeadZones(6, 7, true), perf_change::PairKey(0x21, 90, 6, 8)),
         Info(3, 0x21, 90, 6, 8, 0, 6, 7), Info(3, 0x21, 90, 6, 8, 0, 6, 7)},
        {"out of range values are kept in range", perf_change::ModeAndTravel(0x0F, 9999, 0, 600),
         Info(3, 0x02, 512, 1, 512, 0, 0, 0), Info(3, 0x02, 512, 1, 512, 0, 0, 0)},
    };
    int profile = kProfile;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddRows(++profile); // fresh rows for every case
        // Key 0x99 has no row in the profile; it is skipped and the call still succeeds.
        ASSERT_TRUE(ChangeKeyPerf(m_db, profile, std::vector<int>{kA, kC, 0x99}, c.change));
        EXPECT_EQ(Stored(kA, profile), c.a);
        EXPECT_EQ(Stored(kC, profile), c.c);
        EXPECT_EQ(Stored(kB, profile), untouched);
    }
}

TEST_F(KeyPerfEditsTest, EveryKeyOrNoRowsAtAll)
{
    // Passing nullopt chooses every key of the profile.
    ASSERT_TRUE(ChangeKeyPerf(m_db, kProfile, std::nullopt, perf_change::SwitchType(9)));
    for (int key : {kA, kB, kC})
        EXPECT_EQ(Stored(key).switchType, 9);

    // ChangeKeyPerf fails for a profile with no rows and for profile 0, but succeeds for an empty
    // key list while changing nothing, as the unchanged actuation of 75 shows.
    EXPECT_FALSE(ChangeKeyPerf(m_db, kProfile + 1, std::nullopt, perf_change::Actuation(100))) << "a profile without rows";
    EXPECT_FALSE(ChangeKeyPerf(m_db, 0, std::nullopt, perf_change::Actuation(100)));
    EXPECT_TRUE(ChangeKeyPerf(m_db, kProfile, std::vector<int>{}, perf_change::Actuation(100)))
        << "no key chosen changes nothing";
    EXPECT_EQ(Stored(kA).actuation, 75);
}

} // namespace
} // namespace kx::test
