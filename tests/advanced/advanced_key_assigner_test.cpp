// Advanced keys put on keys and taken off again: the rows written, the pair kinds' rules for their
// two keys, the performance values a pair key gives, the marks and the tasks queued.
#include "features/advanced/advanced_key_assigner.h"
#include "features/advanced/advanced_table_flags.h"
#include "features/keys/key_presets.h"
#include "store/default_config.h"
#include "store/keyboard_db.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// Key codes as the tests store them in rows; kPair packs the first key in the low 16 bits and the
// second in the high bits: 0x04 | 0x07 << 16 is 0x00070004.
constexpr int kKeyA = 0x04, kKeyD = 0x07, kKeyQ = 0x14;
constexpr int kPair = kKeyA | (kKeyD << 16);

class AdvancedKeyAssignerTest : public ::testing::Test
{
protected:
    // Every layer 0 to 2 gets a plain row for A, D and Q, with type 2 and the key's own code as
    // the value. The tests compare against these rows.
    void SetUp() override
    {
        ASSERT_TRUE(m_db.OpenModelDatabase(m_folder.Path(), QStringLiteral("VX20 Ultra")));
        std::vector<KeyAssignmentRecord> rows;
        for (int layer = 0; layer < 3; ++layer) {
            for (int key : {kKeyA, kKeyD, kKeyQ}) {
                KeyAssignmentRecord row;
                row.profile = kProfile, row.fnLayer = layer, row.keyCode = key;
                row.macroType = 2, row.macroValue = key;
                rows.push_back(row);
            }
        }
        ASSERT_TRUE(m_db.InsertKeyAssignments(rows));
    }

    // key2 and reserved default to zero for kinds that don't use them. The returned id is what
    // Assign and Delete take.
    int AddRecord(int type, int keyValue, int key1, int key2 = 0, int reserved = 0)
    {
        AdvancedKeyRecord record;
        record.profile = kProfile, record.macroType = type, record.keyValue = keyValue;
        record.key1Value = key1, record.key2Value = key2, record.reserved = reserved;
        return m_db.AddAdvancedKey(record);
    }
    // Fails the test, without stopping it, when the row is missing, and returns a default row in
    // that case.
    KeyAssignmentRecord Stored(int layer, int keyCode)
    {
        KeyAssignmentRecord row;
        EXPECT_TRUE(m_db.GetKeyAssignment(kProfile, layer, keyCode, row));
        return row;
    }

    static constexpr int kProfile = 3;
    test::TempFolder m_folder;
    KeyboardDB m_db;
    AdvancedTableFlags m_flags;
    std::vector<Task> m_tasks;
    std::vector<PairKeyPerformance> m_performance;
    int m_syncs = 0;
    int m_refreshes = 0;
    // The four callbacks record the queued tasks, the performance values, the syncs and the
    // refreshes, so each test can count them.
    AdvancedKeyAssigner m_assigner{{m_db, m_flags, [this](Task task) { m_tasks.push_back(std::move(task)); },
                                    [this](const PairKeyPerformance& p) { m_performance.push_back(p); },
                                    [this] { ++m_syncs; }, [this] { ++m_refreshes; }}};
};

TEST_F(AdvancedKeyAssignerTest, AKeyKindGoesOnThePickedKeyAndMarksItsTable)
{
    const int tgl = AddRecord(16, kKeyA, kKeyD);
    // Only layer 1 of key A is rewritten; the row keeps the record id as its value and the TGL
    // name as its description.
    m_assigner.Assign(kProfile, 1, kKeyA, tgl);
    const KeyAssignmentRecord row = Stored(1, kKeyA);
    EXPECT_EQ(std::tie(row.macroType, row.macroValue, row.macroValue2), std::make_tuple(16, tgl, 0));
    EXPECT_EQ(row.macroDesc, QStringLiteral("TGL"));
    EXPECT_EQ(Stored(0, kKeyA).macroType, 2) << "other layers keep their rows";
    // Take is expected to return the table mark left by the assignment; the test checks only its
    // value 4.
    EXPECT_EQ(m_flags.Take(), 4);
    ASSERT_EQ(m_tasks.size(), 1u);
    EXPECT_EQ(m_tasks[0].code, 7);
    EXPECT_EQ(m_tasks[0].args, (TaskArgs{.profile = kProfile, .layer = 1}));
    EXPECT_TRUE(m_performance.empty());
    EXPECT_EQ(m_syncs, 0);
}

// Which keys of the pair take a pair kind, with which mode byte; a key left out plays as itself.
TEST_F(AdvancedKeyAssignerTest, PairKindsFollowTheirRulesForBothKeys)
{
    struct Case
    {
        const char* what;
        int type, modeByte;
        // For each key, the row written and the performance it is given are checked against these
        // modes.
        int modeOnA, modeOnD; // -1: the key does not take it; -2: the key's row is cleared
    };
    const Case cases[] = {
        {"rapid switch", 17, 1, 1, 1},
        {"SOCD mode 1: the second key resolves the other way", 18, 0x11, 0x11, 0x21},
        {"SOCD mode 3", 18, 0x31, 0x31, 0x31},
        {"OKS on both", 19, 0x11, 0x11, 0x11},
        {"OKS on the first", 19, 0x21, 0x21, -2},
        {"OKS on the second", 19, 0x31, -2, 0x31},
        {"OKS without a mode", 19, 0x01, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_performance.clear();
        m_syncs = 0;
        // key2 packs press 20 and release 30 as 20 | 30 << 16, and reserved carries the actuation
        // 75. These come back in the performance check below.
        const int id = AddRecord(c.type, kPair, c.modeByte, 20 | (30 << 16), 75);
        // The key code is 0 because a pair record names both keys itself in keyValue.
        const std::vector<KeyAssignmentRecord> written = m_assigner.Assign(kProfile, 0, 0, id);
        for (const auto& [key, partner, mode] : {std::tuple(kKeyA, kKeyD, c.modeOnA), std::tuple(kKeyD, kKeyA, c.modeOnD)}) {
            const KeyAssignmentRecord row = Stored(0, key);
            if (mode == -2) {
                EXPECT_EQ(row.macroType, 0) << key;
                EXPECT_FALSE(row.macroDesc.isEmpty()) << "a cleared key shows its own name";
            } else if (mode >= 0) {
                // A key that takes the kind stores the record id, the packed pair and its
                // partner's code.
                EXPECT_EQ(std::tie(row.macroType, row.macroValue, row.macroValue2, row.macroValue3),
                          std::tie(c.type, id, kPair, partner))
                    << key;
            }
            const auto given = std::find_if(m_performance.begin(), m_performance.end(),
                                            [key](const PairKeyPerformance& p) { return p.keyCode == key; });
            // A key that takes the kind must be given performance with its mode. When no
            // performance is found, the fallback equals the expected mode only for -1 and -2, so a
            // key that doesn't take it must get none.
            EXPECT_EQ(given != m_performance.end() ? given->mode : (mode == -2 ? -2 : -1), mode) << key;
            if (given != m_performance.end()) {
                EXPECT_EQ(std::tie(given->actuation, given->press, given->release), std::make_tuple(75, 20, 30));
            }
        }
        // Exactly one sync per Assign, even when no key takes the kind.
        EXPECT_EQ(m_syncs, 1);
        // The returned rows are empty only in the case where neither key takes the kind.
        EXPECT_EQ(written.empty(), c.modeOnA == -1 && c.modeOnD == -1);
        // The next case starts from plain keys.
        for (int key : {kKeyA, kKeyD}) {
            KeyAssignmentRecord row = Stored(0, key);
            row.macroType = 2, row.macroValue = key, row.macroValue2 = row.macroValue3 = 0;
            m_db.UpdateKeyAssignment(row);
        }
    }
}

TEST_F(AdvancedKeyAssignerTest, ARecordThatIsNotThereOnlyRewritesTheLayer)
{
    // Id 0 and an id that has no record both leave the row as SetUp wrote it. Each call still
    // queues one task, and neither marks a table.
    m_assigner.Assign(kProfile, 2, kKeyA, 0);
    m_assigner.Assign(kProfile, 2, kKeyA, 999);
    EXPECT_EQ(Stored(2, kKeyA).macroType, 2);
    EXPECT_EQ(m_tasks.size(), 2u);
    EXPECT_EQ(m_flags.Take(), 0);
}

// Deleting resets every key that held the advanced key: the standard layer to the key (under the
// stored preset), an Fn layer to the keyboard's factory row, or to nothing where it has none.
TEST_F(AdvancedKeyAssignerTest, DeletingResetsEveryKeyThatHeldIt)
{
    ASSERT_TRUE(m_db.SetConfig(0, QString::fromLatin1(config_key::kKeyProfilePreset), key_preset::kDvorak));
    KeyAssignmentRecord factory;
    // The factory row is stored under profile 1 and layer 101. The test expects layer 1 of
    // kProfile to be reset to it, while layer 2 has no factory row and is left empty.
    factory.profile = 1, factory.fnLayer = 101, factory.keyCode = kKeyA;
    factory.macroType = 6, factory.macroValue = 0xE9, factory.macroDesc = QStringLiteral("Vol+");
    ASSERT_TRUE(m_db.InsertKeyAssignments({factory}));
    // Two DKS records; only dks is deleted, and the other on D layer 2 must survive.
    const int dks = AddRecord(14, kKeyQ, 0x0A0A, 0x0A0A, kKeyQ);
    const int other = AddRecord(14, kKeyD, 0x0A0A, 0x0A0A, kKeyD);
    m_assigner.Assign(kProfile, 0, kKeyQ, dks);
    m_assigner.Assign(kProfile, 1, kKeyA, dks);
    m_assigner.Assign(kProfile, 2, kKeyA, dks);
    m_assigner.Assign(kProfile, 2, kKeyD, other);
    // Clears the assignment tasks, so only what Delete queues is counted.
    m_tasks.clear();

    m_assigner.Delete(kProfile, 2, dks);

    AdvancedKeyRecord gone;
    EXPECT_FALSE(m_db.GetAdvancedKey(dks, gone));
    EXPECT_EQ(Stored(0, kKeyQ).macroType, 2);
    EXPECT_EQ(Stored(0, kKeyQ).macroValue, 0x34) << "Dvorak's apostrophe on Q";
    EXPECT_EQ(std::make_pair(Stored(1, kKeyA).macroType, Stored(1, kKeyA).macroValue), std::make_pair(6, 0xE9));
    EXPECT_EQ(Stored(2, kKeyA).macroType, 0);
    EXPECT_EQ(Stored(2, kKeyD).macroValue, other) << "another advanced key stays";
    // Delete queues a single task for the layer it was given, though it resets keys on three
    // layers.
    ASSERT_EQ(m_tasks.size(), 1u);
    EXPECT_EQ(m_tasks[0].code, 25);
    EXPECT_EQ(m_tasks[0].args.layer, 2);
}

TEST(SocdModeTest, TheSecondKeyExchangesModesOneAndTwo)
{
    // Modes 1 and 2 in the high nibble trade places; 0 and 3 are symmetric and stay the same.
    const std::pair<int, int> cases[] = {{0x01, 0x01}, {0x11, 0x21}, {0x21, 0x11}, {0x31, 0x31}};
    for (const auto& [first, second] : cases)
        EXPECT_EQ(SocdModeForSecondKey(first), second) << first;
}

} // namespace
} // namespace kx
