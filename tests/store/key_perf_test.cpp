// Key assignments and per-key performance rows: bulk writes, lookups by profile, layer and key.
#include "store_test_util.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Builds an assignment with key id 0, both extra values 0 and a UTF-8 description.
KeyAssignmentRecord Key(int profile, int layer, int code, int type = 2, int value = 0, const char* desc = "")
{
    return {0, profile, layer, code, type, value, 0, 0, QString::fromUtf8(desc)};
}

// Only the profile, key code and actuation vary. Switch type 3, mode 1, rapid trigger 5/5 and dead
// zones 0/0/10 are fixed.
KeyPerfRecord Perf(int profile, int code, int actuation)
{
    return {0, profile, code, 3, 1, actuation, 5, 5, 0, 0, 10};
}

class StoreKeys : public StoreTest
{
protected:
    // Two profiles × three layers × codes 4–7 give 24 rows, 12 per profile, and each row's macro
    // value equals its code.
    void SetUp() override
    {
        StoreTest::SetUp();
        std::vector<KeyAssignmentRecord> rows;
        for (int profile = 1; profile <= 2; ++profile)
            for (int layer = 0; layer < 3; ++layer)
                for (int code = 4; code < 8; ++code)
                    rows.push_back(Key(profile, layer, code, 2, code, "key"));
        ASSERT_TRUE(m_db.InsertKeyAssignments(rows));
    }
};

TEST_F(StoreKeys, ListsFindRowsByProfileAndLayerInInsertOrder)
{
    std::vector<KeyAssignmentRecord> list;
    ASSERT_EQ(m_db.ListKeyAssignments(2, 1, list), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].profile, 2);
        EXPECT_EQ(list[i].fnLayer, 1);
        EXPECT_EQ(list[i].keyCode, 4 + i);
        if (i > 0) {
            // Rows come back in ascending key id, which matches the order they were inserted.
            EXPECT_GT(list[i].keyId, list[i - 1].keyId);
        }
    }
    EXPECT_EQ(m_db.ListProfileKeyAssignments(1, list), 12);
    EXPECT_EQ(m_db.ListAllKeyAssignments(list), 24);
    EXPECT_EQ(m_db.CountKeyAssignments(2), 12);
    EXPECT_EQ(m_db.CountKeyAssignments(3), 0);
    // A lookup with no matches returns 0 and leaves the list empty.
    EXPECT_EQ(m_db.ListKeyAssignments(3, 0, list), 0);
    EXPECT_TRUE(list.empty());
}

TEST_F(StoreKeys, UpdateChangesOnlyTheValuesOfThatKey)
{
    // The row is found by profile 1, layer 2, code 5. The 999 in the id field is ignored, and the
    // same code in profile 2 or layer 1 stays at type 2.
    ASSERT_TRUE(m_db.UpdateKeyAssignment({999, 1, 2, 5, 3, 7, 8, 9, QStringLiteral("M7\n(4)")}));
    KeyAssignmentRecord row;
    ASSERT_TRUE(m_db.GetKeyAssignment(1, 2, 5, row));
    EXPECT_EQ(row.macroType, 3);
    EXPECT_EQ(row.macroValue, 7);
    EXPECT_EQ(row.macroValue2, 8);
    EXPECT_EQ(row.macroValue3, 9);
    EXPECT_EQ(row.macroDesc, QStringLiteral("M7\n(4)"));
    EXPECT_NE(row.keyId, 999); // the id is never written
    ASSERT_TRUE(m_db.GetKeyAssignment(2, 2, 5, row));
    EXPECT_EQ(row.macroType, 2);
    ASSERT_TRUE(m_db.GetKeyAssignment(1, 1, 5, row));
    EXPECT_EQ(row.macroType, 2);
}

TEST_F(StoreKeys, BulkUpdateSkipsKeysWithoutARowAndKeepsTheOthers)
{
    // An imported profile may name keys this model does not have: they are not created.
    ASSERT_TRUE(
        m_db.UpdateKeyAssignments({Key(1, 0, 4, 1, 100), Key(1, 0, 200, 1, 101), Key(1, 0, 7, 1, 102)}));
    KeyAssignmentRecord row;
    ASSERT_TRUE(m_db.GetKeyAssignment(1, 0, 4, row));
    EXPECT_EQ(row.macroValue, 100);
    ASSERT_TRUE(m_db.GetKeyAssignment(1, 0, 7, row));
    EXPECT_EQ(row.macroValue, 102);
    EXPECT_FALSE(m_db.GetKeyAssignment(1, 0, 200, row));
    EXPECT_EQ(m_db.CountKeyAssignments(1), 12);
}

TEST_F(StoreKeys, EmptyBulkWriteChangesNothing)
{
    // An empty batch reports success.
    EXPECT_TRUE(m_db.InsertKeyAssignments({}));
    EXPECT_TRUE(m_db.UpdateKeyPerf({}));
    EXPECT_EQ(m_db.CountKeyAssignments(1), 12);
}

using StorePerf = StoreTest;

TEST_F(StorePerf, RowsRoundTripAndUpdateByProfileAndKey)
{
    ASSERT_TRUE(m_db.InsertKeyPerf({Perf(1, 4, 75), Perf(1, 5, 75), Perf(2, 4, 75)}));
    EXPECT_EQ(m_db.CountKeyPerf(1), 2);

    KeyPerfRecord changed{0, 1, 5, 2, 2, 40, 3, 7, 1, 4, 6};
    // A key without a row changes nothing, and the rest of the batch still commits.
    ASSERT_TRUE(m_db.UpdateKeyPerf({Perf(1, 99, 10), changed}));
    std::vector<KeyPerfRecord> rows;
    ASSERT_EQ(m_db.ListKeyPerf(1, rows), 2);
    EXPECT_EQ(rows[0].keyActuation, 75);
    const KeyPerfRecord& r = rows[1];
    // Every field except the id is compared at once, so a mismatch shows all values in one
    // message.
    EXPECT_EQ((std::vector<int>{r.profile, r.keyCode, r.switchType, r.keyMode, r.keyActuation, r.rtPress,
                                r.rtRelease, r.deadzoneState, r.pressDeadzone, r.releaseDeadzone}),
              (std::vector<int>{1, 5, 2, 2, 40, 3, 7, 1, 4, 6}));
    ASSERT_EQ(m_db.ListKeyPerf(2, rows), 1);
    EXPECT_EQ(rows[0].keyActuation, 75);
    EXPECT_EQ(m_db.CountKeyPerf(1), 2);
}

} // namespace
} // namespace kx::test
