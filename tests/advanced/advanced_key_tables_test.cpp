// The advanced-key tables against the simulated keyboard: the slot bytes of each kind, the key
// entries that point at them, the slots shared and not shared across layers, and which tables a
// key-table write carries.
#include "features/advanced/advanced_key_device.h"
#include "features/keys/key_table_device.h"
#include "sim/sim_firmware.h"
#include "sim/sim_key_layout.h"
#include "sim/sim_transport.h"
#include "store/keyboard_db.h"
#include "store/records.h"
#include "support/plugged_sim_keyboard.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

constexpr int kModel = 101;
constexpr int kKeyA = 0x04, kKeyD = 0x07, kKeyS = 0x16, kLeftShift = 0xE1;
using Bytes = std::vector<std::uint8_t>;

class AdvancedKeyTablesTest : public ::testing::Test
{
protected:
    // Each of the three layers gets one row per key of the model's built-in layout, with every
    // other field left as a default-constructed record holds it. Assign below reads these rows
    // back, so it needs this step. The advanced-key sender is handed to the key-table device
    // before the tables are read, and the frames received so far are cleared, so TableCommands
    // only sees what each test sends.
    void SetUp() override
    {
        ASSERT_TRUE(m_keyboard);
        ASSERT_TRUE(m_db.OpenModelDatabase(m_folder.Path(), QStringLiteral("VX20 Ultra")));
        m_profile = m_db.AddProfile({0, 1, QStringLiteral("p"), 0});
        ASSERT_GT(m_profile, 0);
        std::vector<KeyAssignmentRecord> rows;
        for (int layer = 0; layer < 3; ++layer) {
            for (const SimKey& key : BuiltInSimKeyLayout(kModel).keys) {
                KeyAssignmentRecord row;
                row.profile = m_profile, row.fnLayer = layer, row.keyCode = key.code;
                rows.push_back(row);
            }
        }
        ASSERT_TRUE(m_db.InsertKeyAssignments(rows));
        m_keys.SetAdvancedKeyTableSender(m_advanced.Sender());
        m_keys.ReadKeyTables(m_profile);
        m_keyboard->ClearReceivedFrames();
    }

    // This uses EXPECT_GT rather than ASSERT_GT because gtest's ASSERT macros only compile in
    // functions returning void. A failed insert still shows up, and the returned id goes on to the
    // caller.
    int AddRecord(int type, int keyValue, int key1, int key2, int reserved)
    {
        AdvancedKeyRecord record;
        record.profile = m_profile, record.macroType = type, record.keyValue = keyValue;
        record.key1Value = key1, record.key2Value = key2, record.reserved = reserved;
        const int id = m_db.AddAdvancedKey(record);
        EXPECT_GT(id, 0);
        return id;
    }
    // The stored row is fetched and then rewritten, so only the advanced-key fields change. It
    // fails if SetUp made no row for that layer and key.
    void Assign(int layer, int keyCode, int type, int macroId, int pair = 0, int partner = 0)
    {
        KeyAssignmentRecord row;
        ASSERT_TRUE(m_db.GetKeyAssignment(m_profile, layer, keyCode, row));
        row.macroType = type, row.macroValue = macroId, row.macroValue2 = pair, row.macroValue3 = partner;
        ASSERT_TRUE(m_db.UpdateKeyAssignment(row));
    }
    // Each key takes three bytes at its position in the layout, and each layer starts kLayerStride
    // bytes further on. For example, layer 1 with the key at position 5 reads bytes kLayerStride +
    // 15 to kLayerStride + 17.
    Bytes Entry(int layer, int keyCode) const
    {
        const Bytes table = m_keyboard->AssignmentTable();
        const std::size_t at = key_table::kLayerStride * layer + 3 * m_keys.Positions().PositionOf(keyCode);
        return {table.begin() + at, table.begin() + at + 3};
    }
    // The table is a pointer to a SimFirmware member function, called inside Inspect on the
    // firmware's copy. Slot 2 of a 6-byte table, for example, is bytes 12 to 17.
    template <typename Table> Bytes Slot(Table table, std::size_t slot, std::size_t size) const
    {
        const Bytes bytes = m_keyboard->Inspect([table](const SimFirmware& f) { return (f.*table)(); });
        return {bytes.begin() + slot * size, bytes.begin() + (slot + 1) * size};
    }
    Bytes PairSlot(std::size_t slot) const { return Slot(&SimFirmware::PairTable, slot, 6); }
    Bytes DksSlotBytes(std::size_t slot) const { return Slot(&SimFirmware::DksTable, slot, 24); }
    // The command is the third byte of each received frame. A run of equal commands counts once,
    // so a table sent in several frames shows up once. Frames A3, A3, A5 give {A3, A5}.
    std::vector<int> TableCommands() const
    {
        std::vector<int> commands;
        for (const auto& frame : m_keyboard->ReceivedFrames()) {
            const int command = frame[2];
            if ((command == 0xA3 || command == 0xA5 || command == 0xA7) &&
                (commands.empty() || commands.back() != command))
                commands.push_back(command);
        }
        return commands;
    }

    test::TempFolder m_folder;
    test::PluggedSimKeyboard m_sim{kModel};
    std::shared_ptr<SimKeyboard>& m_keyboard = m_sim.keyboard;
    DeviceLink& m_link = m_sim.link;
    KeyboardDB m_db;
    KeyTableDevice m_keys{m_link, m_db, [](int id) { return QStringLiteral("text %1").arg(id); }};
    AdvancedKeyDevice m_advanced{m_link, m_db};
    int m_profile = 0;
};

// Points 1.5, 2.0, 3.0 and 3.5 mm and four actions, one of them a modifier.
TEST_F(AdvancedKeyTablesTest, ADksSendsItsPointsAndActionsAndTheKeyPointsAtItsSlot)
{
    // key1Value and key2Value each carry two points. The expected slot starts with them low byte
    // first: 0x140F gives 0x0F, 0x14.
    const int dks = AddRecord(14, kKeyA, 0x140F, 0x231E, kKeyA);
    const int actions[4][2] = {{kKeyA, 0x0003}, {kLeftShift, 0x0102}, {kKeyD, 0}, {kKeyS, 0xF00F}};
    for (const auto& [key, mask] : actions)
        ASSERT_GT(m_db.AddKeyItem({0, dks, mask, 0, 0, 0, key, QString()}), 0);
    Assign(0, kKeyA, 14, dks);

    // Without this mark, a single-layer key write carries no advanced table, as the last test
    // shows.
    m_advanced.Flags().MarkAssigned(14);
    ASSERT_TRUE(m_keys.SendKeyAssignments(m_profile, 0).Ok());

    EXPECT_EQ(DksSlotBytes(0), (Bytes{0x0F, 0x14, 0x1E, 0x23,                //
                                      0x10, 0x00, kKeyA, 0x03, 0x00,         //
                                      0x10, 0x02, 0x00, 0x02, 0x01,          // Left Shift as its bit
                                      0x10, 0x00, kKeyD, 0x00, 0x00,         //
                                      0x10, 0x00, kKeyS, 0x0F, 0xF0}));
    EXPECT_EQ(Entry(0, kKeyA)[0], 0x90);
    EXPECT_EQ(Entry(0, kKeyA)[1], 0);
    EXPECT_EQ(TableCommands(), std::vector<int>{0xA3});
}

// This test sets up a mod-tap on S and a kind-17 pair on A and D, where each half names the other
// as its partner. Both kinds fill the same pair table.
TEST_F(AdvancedKeyTablesTest, PairKindsFillTheirSlotsAsEachKindSays)
{
    const int mt = AddRecord(15, kKeyS, kKeyA, kLeftShift, 200);
    // keyValue packs A into its low 16 bits and D into its high 16 bits, as Assign's pair argument
    // does below. key2Value packs the value 20 twice.
    const int rs = AddRecord(17, kKeyA | (kKeyD << 16), 1, 20 | (20 << 16), 75);
    Assign(0, kKeyS, 15, mt);
    Assign(0, kKeyA, 17, rs, kKeyA | (kKeyD << 16), kKeyD);
    Assign(0, kKeyD, 17, rs, kKeyA | (kKeyD << 16), kKeyA);

    // The slots are found through each entry's second byte rather than by fixed index, because the
    // slot order follows the store's row order.
    ASSERT_TRUE(m_keys.SendAllKeyAssignments(m_profile).Ok());

    // Slots in the order the store lists the rows: A, D, S.
    const std::map<int, Bytes> slotOf = {{kKeyA, PairSlot(Entry(0, kKeyA)[1])},
                                         {kKeyD, PairSlot(Entry(0, kKeyD)[1])},
                                         {kKeyS, PairSlot(Entry(0, kKeyS)[1])}};
    EXPECT_EQ(slotOf.at(kKeyS), (Bytes{0x10, 0x00, kKeyA, 0x10, 0x02, 0x00}));
    EXPECT_EQ(slotOf.at(kKeyA), (Bytes{0x10, 0x00, kKeyA, 0x10, 0x00, kKeyD}));
    EXPECT_EQ(slotOf.at(kKeyD), (Bytes{0x10, 0x00, kKeyD, 0x10, 0x00, kKeyA}));
    EXPECT_EQ(Entry(0, kKeyS)[0], 0x92);
    EXPECT_EQ(Entry(0, kKeyS)[2], 20) << "the hold time in tens of milliseconds";
    EXPECT_EQ(Entry(0, kKeyA)[0], 0x93);
    EXPECT_EQ(Entry(0, kKeyA)[2], m_keys.Positions().PositionOf(kKeyD)) << "the partner's position";
    // Two kinds are in use, yet only one command appears, because both fill the same table.
    EXPECT_EQ(TableCommands(), (std::vector<int>{0xA5})) << "only tables that hold a key are sent";
}

// The same key holds one DKS on layer 1 and another on layer 2: each layer's entry must name its
// own slot. The same DKS on two layers shares one.
TEST_F(AdvancedKeyTablesTest, EachAdvancedKeyOnAKeyHasItsOwnSlotAcrossLayers)
{
    // The two records differ only in their points, whose low bytes 0x0A and 0x14 lead their slots.
    // That lets each slot be told apart by its first byte.
    const int first = AddRecord(14, kKeyA, 0x0A0A, 0x0A0A, kKeyA);
    const int second = AddRecord(14, kKeyA, 0x1414, 0x1414, kKeyA);
    // The first record sits on D on layers 0 and 2 and on A on layer 1. The second sits on A on
    // layer 2.
    Assign(0, kKeyD, 14, first);
    Assign(1, kKeyA, 14, first);
    Assign(2, kKeyA, 14, second);
    Assign(2, kKeyD, 14, first);

    ASSERT_TRUE(m_keys.SendAllKeyAssignments(m_profile).Ok());

    const int slotOnOne = Entry(1, kKeyA)[1];
    const int slotOnTwo = Entry(2, kKeyA)[1];
    EXPECT_NE(slotOnOne, slotOnTwo);
    EXPECT_EQ(DksSlotBytes(slotOnOne)[0], 0x0A);
    EXPECT_EQ(DksSlotBytes(slotOnTwo)[0], 0x14);
    EXPECT_EQ(Entry(0, kKeyD)[1], Entry(2, kKeyD)[1]) << "the same DKS on the same key on two layers";
}

// A row whose record is gone still takes its slot, which stays zero; the next key's slot follows.
TEST_F(AdvancedKeyTablesTest, AMissingRecordTakesAZeroSlot)
{
    // Id 999 is taken to be absent from a store that holds only this record, so the row on A
    // points at nothing.
    const int toggle = AddRecord(16, kKeyD, kLeftShift, 0, 0);
    Assign(0, kKeyA, 16, 999);
    Assign(0, kKeyD, 16, toggle);

    ASSERT_TRUE(m_keys.SendAllKeyAssignments(m_profile).Ok());

    const Bytes toggles = m_keyboard->Inspect([](const SimFirmware& f) { return f.ToggleTable(); });
    const int missing = Entry(0, kKeyA)[1], found = Entry(0, kKeyD)[1];
    EXPECT_NE(missing, found);
    // A toggle slot is three bytes, so slot n starts at byte 3n.
    EXPECT_EQ(Bytes(toggles.begin() + 3 * missing, toggles.begin() + 3 * missing + 3), (Bytes{0, 0, 0}));
    EXPECT_EQ(Bytes(toggles.begin() + 3 * found, toggles.begin() + 3 * found + 3), (Bytes{0x10, 0x02, 0x00}));
}

// Which tables go with a key-table write: task 7 the kind assigned last, task 25 the layer's
// kinds, none at all when no key holds an advanced key.
TEST_F(AdvancedKeyTablesTest, AWriteCarriesOnlyTheTablesItNeeds)
{
    // At this point no row holds an advanced kind.
    ASSERT_TRUE(m_keys.SendKeyAssignments(m_profile, 0).Ok());
    EXPECT_TRUE(TableCommands().empty()) << "no advanced key: no table, no bracket";

    Assign(1, kKeyA, 16, AddRecord(16, kKeyA, kKeyD, 0, 0));
    Assign(1, kKeyD, 14, AddRecord(14, kKeyD, 0x0A0A, 0x0A0A, kKeyD));
    m_keyboard->ClearReceivedFrames();
    // A layer write carries the table of every kind held on that layer, whether marked or not.
    ASSERT_TRUE(m_keys.SendLayerKeyAssignments(m_profile, 1).Ok());
    EXPECT_EQ(TableCommands(), (std::vector<int>{0xA7, 0xA3})) << "toggles go before dynamic keystrokes";

    m_keyboard->ClearReceivedFrames();
    // The DKS on D is still on layer 1, yet only the marked toggle table goes.
    m_advanced.Flags().MarkAssigned(16);
    ASSERT_TRUE(m_keys.SendKeyAssignments(m_profile, 1).Ok());
    EXPECT_EQ(TableCommands(), (std::vector<int>{0xA7}));

    m_keyboard->ClearReceivedFrames();
    ASSERT_TRUE(m_keys.SendKeyAssignments(m_profile, 1).Ok());
    EXPECT_TRUE(TableCommands().empty()) << "a mark is used once";
    EXPECT_EQ(Entry(1, kKeyA)[0], 0x91) << "the entries still name their slots";
}

} // namespace
} // namespace kx
