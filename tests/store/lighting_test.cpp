// Light modes, the active light mode, per-key colours and the music layer.
#include "store_test_util.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Builds a light row that starts inactive (status, the last value, is 0). Brightness is 4 unless
// given, speed is 3, colour value is 0xFF0000 and the name is "mode N", so later reads can tell
// which fields an update wrote.
LightRecord Light(int profile, int mode, int brightness = 4)
{
    return {0, profile, QStringLiteral("mode %1").arg(mode), mode, brightness, 3, 0, 1, 0, 0xFF0000, 0, 0, 0};
}

class StoreLights : public StoreTest
{
protected:
    // Gives profiles 1 and 2 the four modes 1 to 4 each, eight rows in all. AddLight must return a
    // positive id for every row, or the test stops here.
    void SetUp() override
    {
        StoreTest::SetUp();
        for (int profile = 1; profile <= 2; ++profile)
            for (int mode = 1; mode <= 4; ++mode)
                ASSERT_GT(m_db.AddLight(Light(profile, mode)), 0);
    }
    // Counts the status 1 rows of one profile through a second connection on the file, so the
    // check does not rely on the store's own read path.
    int ActiveRows(int profile) const
    {
        const QString sql =
            QStringLiteral("SELECT count(*) FROM t_light_data WHERE status = 1 AND profile = %1")
                .arg(profile);
        return RawFile(FilePath()).Value(sql.toUtf8().constData()).toInt();
    }
};

TEST_F(StoreLights, OneActiveModePerProfile)
{
    const struct
    {
        int mode;
        int expectedActive;
        int expectedRows;
    } cases[] = {{2, 2, 1}, {4, 4, 1}, {9, 0, 0}, {1, 1, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(m_db.SetActiveLightMode(1, c.mode));
        EXPECT_EQ(m_db.GetActiveLightMode(1), c.expectedActive) << c.mode;
        EXPECT_EQ(ActiveRows(1), c.expectedRows) << c.mode;
    }
    // CountLights staying at 4 shows that activation marks an existing row instead of inserting
    // one.
    ASSERT_TRUE(m_db.SetActiveLightMode(2, 3));
    EXPECT_EQ(m_db.GetActiveLightMode(1), 1); // the other profile is untouched
    EXPECT_EQ(m_db.CountLights(2), 4);
}

TEST_F(StoreLights, UpdateFindsTheRowByProfileAndMode)
{
    // The row is chosen by the record's profile (2) and the mode argument (3). The record's name
    // and its mode 77 are not written, while the nine values from brightness to status are.
    LightRecord change{0, 2, QStringLiteral("ignored"), 77, 1, 2, 3, 4, 5, 6, 7, 8, 1};
    ASSERT_TRUE(m_db.UpdateLight(3, change));
    LightRecord row;
    ASSERT_TRUE(m_db.GetLight(2, 3, row));
    EXPECT_EQ((std::vector<int>{row.mode, row.brightness, row.speed, row.direction, row.colorful,
                                row.colorindex, row.colorValue, row.configFunc, row.reserved, row.status}),
              (std::vector<int>{3, 1, 2, 3, 4, 5, 6, 7, 8, 1}));
    EXPECT_EQ(row.name, QStringLiteral("mode 3"));
    // Mode 3 of profile 1 keeps brightness 4, so the match needs both the profile and the mode.
    ASSERT_TRUE(m_db.GetLight(1, 3, row));
    EXPECT_EQ(row.brightness, 4);
    std::vector<LightRecord> list;
    ASSERT_EQ(m_db.ListLights(2, list), 4);
    EXPECT_EQ(list[2].mode, 3);
}

using StoreColours = StoreTest;

TEST_F(StoreColours, ColoursAreGroupedByTheirUserLightId)
{
    // Key codes 4 to 131 give 128 rows whose colour is code × 0x010203; for code 131 that is
    // 8652681.
    std::vector<UserLightColourRecord> colours;
    for (int code = 4; code < 132; ++code)
        colours.push_back({0, 1, 1, code, code * 0x010203});
    EXPECT_EQ(m_db.AddUserLightColours(colours), 128);
    // Profile and user-light id are both 2 here, forming a second group; the list and delete calls
    // below take 1 or 2.
    EXPECT_EQ(m_db.AddUserLightColours({{0, 2, 2, 4, 0xFFFFFF}}), 1);

    std::vector<UserLightColourRecord> read;
    ASSERT_EQ(m_db.ListUserLightColours(1, read), 128);
    // Rows come back in key-code order, so the last of the 128 is code 131.
    EXPECT_EQ(read[127].keyCode, 131);
    EXPECT_EQ(read[127].keyRgb, 131 * 0x010203);
    ASSERT_TRUE(m_db.DeleteUserLightColours(1));
    EXPECT_EQ(m_db.ListUserLightColours(1, read), 0);
    EXPECT_EQ(m_db.ListUserLightColours(2, read), 1);
}

using StoreMusicLayer = StoreTest;

TEST_F(StoreMusicLayer, NewLayerDefaultsAndUpdate)
{
    // The third argument lands in foremode; the other fields take defaults (deviceindex 0,
    // foreAmplitude 4, backmode 0, backbRight 20, sel 0).
    const int id = m_db.AddMusicLayer(3, QStringLiteral("音乐"), 2);
    ASSERT_GT(id, 0);
    EXPECT_EQ(m_db.CountMusicLayers(3), 1);
    MusicLayerRecord layer;
    ASSERT_TRUE(m_db.GetMusicLayer(3, layer));
    EXPECT_EQ(layer.layerId, id);
    EXPECT_EQ(layer.name, QStringLiteral("音乐"));
    EXPECT_EQ((std::vector<int>{layer.deviceindex, layer.foremode, layer.foreAmplitude, layer.backmode,
                                layer.backbRight, layer.sel}),
              (std::vector<int>{0, 2, 4, 0, 20, 0}));

    // The update is keyed by profile 3. deviceindex, foremode, foreAmplitude, backmode and
    // backbRight come from the record, while its name "x" and sel 5 are not stored.
    ASSERT_TRUE(m_db.UpdateMusicLayer(3, {0, 0, QStringLiteral("x"), 1, 3, 7, 2, 60, 5}));
    ASSERT_TRUE(m_db.GetMusicLayer(3, layer));
    EXPECT_EQ((std::vector<int>{layer.deviceindex, layer.foremode, layer.foreAmplitude, layer.backmode,
                                layer.backbRight, layer.sel}),
              (std::vector<int>{1, 3, 7, 2, 60, 0}));
    EXPECT_EQ(layer.name, QStringLiteral("音乐"));
    // No layer exists for profile 4, so the read fails.
    EXPECT_FALSE(m_db.GetMusicLayer(4, layer));
}

} // namespace
} // namespace kx::test
