// Macros with their events, and advanced keys with their key items.
#include "store_test_util.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Builds an event whose value is 4 + index and whose delay is 10 × index, so index 2 gives value 6
// and delay 20, as checked below.
MacroEventRecord Event(int macro, int index, const char* desc = "A")
{
    return {0, macro, 1, index, QString::fromUtf8(desc), 4 + index, 10 * index};
}

using StoreMacros = StoreTest;

TEST_F(StoreMacros, NewMacroPlaysOnceWithMeasuredDelays)
{
    // A new macro plays once with delay type 1, no fixed delay and no links.
    const int id = m_db.NewMacro(QStringLiteral("M 1"));
    ASSERT_GT(id, 0);
    MacroRecord macro;
    ASSERT_TRUE(m_db.GetMacro(id, macro));
    EXPECT_EQ(macro.macroId, id);
    EXPECT_EQ(macro.playTimes, 1);
    EXPECT_EQ(macro.delayType, 1);
    EXPECT_EQ(macro.delayTime, 0);
    EXPECT_EQ(macro.linkCount, 0);
    EXPECT_EQ(macro.name, QStringLiteral("M 1"));

    // Fields are {id, playTimes, delayType, delayTime, linkCount, name}. The row is found by id,
    // and only the play count and the two delay values are written.
    ASSERT_TRUE(m_db.UpdateMacro({id, 3, 2, 50, 9, QStringLiteral("renamed?")}));
    ASSERT_TRUE(m_db.GetMacro(id, macro));
    EXPECT_EQ(macro.playTimes, 3);
    EXPECT_EQ(macro.delayType, 2);
    EXPECT_EQ(macro.delayTime, 50);
    EXPECT_EQ(macro.linkCount, 0);                // not changed by an update
    EXPECT_EQ(macro.name, QStringLiteral("M 1")); // nor the name
}

TEST_F(StoreMacros, EventsComeBackSortedByTheirIndex)
{
    const int id = m_db.NewMacro(QStringLiteral("M 1"));
    // Events go in out of index order, plus one for macro 999, which has no macro row. That event
    // is stored anyway and counts toward CountAllMacroEvents (4 = 3 + 1).
    ASSERT_TRUE(m_db.AddMacroEvents({Event(id, 2, "C"), Event(id, 0, "A"), Event(999, 1, "other")}));
    ASSERT_GT(m_db.AddMacroEvent(Event(id, 1, "B")), 0);
    std::vector<MacroEventRecord> events;
    // ListMacroEvents sorts by index, so A, B and C come back in that order whatever order they
    // were inserted in.
    ASSERT_EQ(m_db.ListMacroEvents(id, events), 3);
    EXPECT_EQ(events[0].desc, QStringLiteral("A"));
    EXPECT_EQ(events[1].desc, QStringLiteral("B"));
    EXPECT_EQ(events[2].desc, QStringLiteral("C"));
    EXPECT_EQ(events[2].value, 6);
    EXPECT_EQ(events[2].delayTime, 20);
    EXPECT_EQ(m_db.CountMacroEvents(id), 3);
    EXPECT_EQ(m_db.CountAllMacroEvents(), 4);
    // Deleting by macro id leaves the macro 999 event, so one event remains in the whole table.
    ASSERT_TRUE(m_db.DeleteMacroEvents(id));
    EXPECT_EQ(m_db.CountMacroEvents(id), 0);
    EXPECT_EQ(m_db.CountAllMacroEvents(), 1);
}

TEST_F(StoreMacros, DeletingAMacroTakesItsEventsAndTheKeysThatPlayIt)
{
    const int gone = m_db.NewMacro(QStringLiteral("M 1"));
    const int kept = m_db.NewMacro(QStringLiteral("M 2"));
    m_db.AddMacroEvents({Event(gone, 0), Event(gone, 1), Event(kept, 0)});
    // Fields are {id, profile, fn layer, key code, type, value, value2, value3, desc}. Only rows
    // with type 3 and a value equal to the deleted id are removed, across all profiles and layers.
    m_db.InsertKeyAssignments({
        {0, 1, 0, 4, 3, gone, 0, 0, QStringLiteral("M1")}, // plays it: removed
        {0, 2, 1, 5, 3, gone, 0, 0, QStringLiteral("M1")}, // in another profile and layer: removed
        {0, 1, 0, 6, 3, kept, 0, 0, QStringLiteral("M2")}, // plays another macro
        {0, 1, 0, 7, 2, gone, 0, 0, QStringLiteral("X")},  // same value, not a macro key
    });
    ASSERT_TRUE(m_db.DeleteMacro(gone));

    MacroRecord macro;
    EXPECT_FALSE(m_db.GetMacro(gone, macro));
    EXPECT_EQ(m_db.CountMacroEvents(gone), 0);
    EXPECT_EQ(m_db.CountMacroEvents(kept), 1);
    std::vector<KeyAssignmentRecord> keys;
    // The two survivors come back with key codes 6 and then 7.
    ASSERT_EQ(m_db.ListAllKeyAssignments(keys), 2);
    EXPECT_EQ(keys[0].keyCode, 6);
    EXPECT_EQ(keys[1].keyCode, 7);
}

TEST_F(StoreMacros, ListIsInIdOrderAfterDeletionsAndInserts)
{
    const int a = m_db.NewMacro(QStringLiteral("M 1"));
    const int b = m_db.NewMacro(QStringLiteral("M 2"));
    // AddMacro keeps the record's play and delay values instead of NewMacro's defaults, and
    // assigns its own id in place of the 0 given.
    const int c = m_db.AddMacro({0, 2, 3, 100, 0, QStringLiteral("imported")});
    m_db.DeleteMacro(b);
    // Ids are not reused, so d is above c, and the id-ordered listing gives a, c, d even though b
    // was freed.
    const int d = m_db.NewMacro(QStringLiteral("M 2"));
    std::vector<MacroRecord> list;
    ASSERT_EQ(m_db.ListMacros(list), 3);
    EXPECT_EQ((std::vector<int>{list[0].macroId, list[1].macroId, list[2].macroId}),
              (std::vector<int>{a, c, d}));
    EXPECT_EQ(list[1].playTimes, 2);
    EXPECT_EQ(list[1].delayTime, 100);
}

using StoreAdvancedKeys = StoreTest;

TEST_F(StoreAdvancedKeys, RecordRoundTripAndUpdateOfItsValues)
{
    // Fields are {id, profile, name, key value, fn layer, type, key1 value, key2 value, key1 name,
    // key2 name, reserved}.
    const AdvancedKeyRecord dks{
        0, 1, QStringLiteral("DKS"), 4, 0, 14, 0x1234, 0x5678, QStringLiteral("A"), QStringLiteral("B"), 75};
    const int id = m_db.AddAdvancedKey(dks);
    ASSERT_GT(id, 0);
    m_db.AddAdvancedKey({0, 2, QStringLiteral("MT"), 5, 0, 15, 0, 0, {}, {}, 0});
    // The update is by id. Key1 and key2 values and names and reserved take the record's values;
    // the profile 9, name "x", key value 9 and type 9 in it are ignored.
    ASSERT_TRUE(m_db.UpdateAdvancedKey(
        id, {0, 9, QStringLiteral("x"), 9, 9, 9, 11, 22, QStringLiteral("C"), QStringLiteral("D"), 33}));
    AdvancedKeyRecord read;
    ASSERT_TRUE(m_db.GetAdvancedKey(id, read));
    EXPECT_EQ(read.macroId, id);
    EXPECT_EQ(read.profile, 1); // only the five values change
    EXPECT_EQ(read.name, QStringLiteral("DKS"));
    EXPECT_EQ(read.keyValue, 4);
    EXPECT_EQ(read.macroType, 14);
    EXPECT_EQ(read.key1Value, 11);
    EXPECT_EQ(read.key2Value, 22);
    EXPECT_EQ(read.key1Name, QStringLiteral("C"));
    EXPECT_EQ(read.key2Name, QStringLiteral("D"));
    EXPECT_EQ(read.reserved, 33);
    std::vector<AdvancedKeyRecord> list;
    // The second key belongs to profile 2, so profile 1 lists only one.
    EXPECT_EQ(m_db.ListAdvancedKeys(1, list), 1);
}

TEST_F(StoreAdvancedKeys, DeletingOneTakesOnlyItsItems)
{
    const int first = m_db.AddAdvancedKey({0, 1, QStringLiteral("DKS"), 4, 0, 14, 0, 0, {}, {}, 0});
    const int second = m_db.AddAdvancedKey({0, 1, QStringLiteral("DKS"), 5, 0, 14, 0, 0, {}, {}, 0});
    for (int action = 0; action < 4; ++action) {
        // triggerState1 is 0x0F shifted by the action: 0x0F, 0x1E, 0x3C, 0x78. The fourth item,
        // read at index 3, holds 0x78 and key value 4 + 3 = 7.
        EXPECT_GT(m_db.AddKeyItem({0, first, 0x0F << action, 0, 0, 0, 4 + action, QStringLiteral("k")}), 0);
        m_db.AddKeyItem({0, second, 1, 0, 0, 0, 8, QStringLiteral("k")});
    }
    std::vector<KeyItemRecord> items;
    ASSERT_EQ(m_db.ListKeyItems(first, items), 4);
    EXPECT_EQ(items[3].triggerState1, 0x0F << 3);
    EXPECT_EQ(items[3].keyValue, 7);

    // Deleting an advanced key removes its own items, and the four items of the other key survive.
    ASSERT_TRUE(m_db.DeleteAdvancedKey(first));
    AdvancedKeyRecord record;
    EXPECT_FALSE(m_db.GetAdvancedKey(first, record));
    EXPECT_EQ(m_db.ListKeyItems(first, items), 0);
    EXPECT_EQ(m_db.ListKeyItems(second, items), 4);
    // DeleteKeyItems clears the items while keeping the advanced key row itself.
    ASSERT_TRUE(m_db.DeleteKeyItems(second));
    EXPECT_EQ(m_db.ListKeyItems(second, items), 0);
    EXPECT_TRUE(m_db.GetAdvancedKey(second, record));
}

} // namespace
} // namespace kx::test
