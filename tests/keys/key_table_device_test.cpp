// Key tables against the simulated keyboard: what lands in the store and on the keyboard.
#include "features/keys/key_table_device.h"
#include "keyboard/keyboard_model.h"
#include "keyboard/layout_loader.h"
#include "sim/sim_firmware.h"
#include "sim/sim_key_layout.h"
#include "sim/sim_transport.h"
#include "store/keyboard_db.h"
#include "store/records.h"
#include "support/plugged_sim_keyboard.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace kx {
namespace {

constexpr int kProfile = 1;
constexpr int kModel = 101;
constexpr int kKeyA = 0x04;
constexpr int kKeyC = 0x06;
constexpr int kKeyD = 0x07;
constexpr int kLeftCtrl = 0xE0;

class KeyTableDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_keyboard);
        ASSERT_TRUE(m_db.OpenModelDatabase(m_folder.Path(), QStringLiteral("VX20 Ultra")));
    }

    // A row for every key of the layout on the layer, assigned to nothing, as a new profile has.
    void AddEmptyRows(int layer)
    {
        std::vector<KeyAssignmentRecord> rows;
        for (const SimKey& key : BuiltInSimKeyLayout(kModel).keys) {
            KeyAssignmentRecord row;
            row.profile = kProfile;
            row.fnLayer = layer;
            row.keyCode = key.code;
            rows.push_back(row);
        }
        ASSERT_TRUE(m_db.InsertKeyAssignments(rows));
    }

    void Assign(int layer, int keyCode, int type, int value, int value2 = 0)
    {
        KeyAssignmentRecord row;
        ASSERT_TRUE(m_db.GetKeyAssignment(kProfile, layer, keyCode, row));
        row.macroType = type;
        row.macroValue = value;
        row.macroValue2 = value2;
        ASSERT_TRUE(m_db.UpdateKeyAssignment(row));
    }

    std::vector<std::uint8_t> LiveEntry(int layer, int keyCode) const
    {
        const std::vector<std::uint8_t> table = m_keyboard->AssignmentTable();
        const std::size_t offset =
            key_table::kLayerStride * layer + 3 * m_keys.Positions().PositionOf(keyCode);
        return {table.begin() + offset, table.begin() + offset + 3};
    }

    test::TempFolder m_folder;
    test::PluggedSimKeyboard m_sim{kModel};
    std::shared_ptr<SimKeyboard>& m_keyboard = m_sim.keyboard;
    DeviceLink& m_link = m_sim.link;
    KeyboardDB m_db;
    KeyTableDevice m_keys{m_link, m_db, [](int id) { return QStringLiteral("text %1").arg(id); }};
};

TEST_F(KeyTableDeviceTest, ReadingLearnsEveryKeyOfTheLayout)
{
    const int keyCount = static_cast<int>(BuiltInSimKeyLayout(kModel).keys.size());
    EXPECT_EQ(m_keys.ReadKeyTables(kProfile), keyCount);
    for (const SimKey& key : BuiltInSimKeyLayout(kModel).keys)
        EXPECT_GE(m_keys.Positions().PositionOf(key.code), 0) << key.code;
}

TEST_F(KeyTableDeviceTest, FactoryLayersAreImportedOncePerStore)
{
    m_keys.ReadKeyTables(kProfile);
    std::vector<KeyAssignmentRecord> first;
    ASSERT_GT(m_db.ListKeyAssignments(KeyTableDevice::kDefaultsProfile, 101, first), 0);

    m_keys.ReadKeyTables(kProfile);
    std::vector<KeyAssignmentRecord> again;
    EXPECT_EQ(m_db.ListKeyAssignments(KeyTableDevice::kDefaultsProfile, 101, again),
              static_cast<int>(first.size()));
}

// A store from before the factory rows were known: another profile's Fn layers hold empty rows
// and the placeholder function earlier versions gave them. Reading the keyboard fills both from
// the factory rows and leaves the user's own choices alone.
TEST_F(KeyTableDeviceTest, ReadingFillsOtherProfilesUnfilledFnRowsFromTheFactoryRows)
{
    constexpr int kKeyOne = 0x1E, kKeyTwo = 0x1F, kKeyThree = 0x20;
    ASSERT_EQ(m_db.AddProfile({0, 1, QStringLiteral("read"), 0}), kProfile);
    const int other = m_db.AddProfile({0, 1, QStringLiteral("other"), 0});
    ASSERT_GT(other, kProfile);
    const auto row = [other](int keyCode, int type, int value, const char* label) {
        KeyAssignmentRecord r;
        r.profile = other, r.fnLayer = 1, r.keyCode = keyCode;
        r.macroType = type, r.macroValue = value, r.macroDesc = QString::fromUtf8(label);
        return r;
    };
    ASSERT_TRUE(m_db.InsertKeyAssignments({row(kKeyOne, 12, 1, ""), row(kKeyTwo, 0, 0, ""),
                                           row(kKeyThree, 12, 1, "Player"), row(kKeyA, 12, 1, "")}));

    m_keys.ReadKeyTables(kProfile);

    struct Case
    {
        int keyCode, type, value;
    };
    const Case cases[] = {
        {kKeyOne, 2, 0x3A},   // the factory F1
        {kKeyTwo, 2, 0x3B},   // the factory F2
        {kKeyThree, 12, 1},   // the user's own "Player"
        {kKeyA, 0, 0},        // the factory has nothing here: empty, not "Player"
    };
    for (const Case& c : cases) {
        KeyAssignmentRecord stored;
        ASSERT_TRUE(m_db.GetKeyAssignment(other, 1, c.keyCode, stored));
        EXPECT_EQ(std::pair(stored.macroType, stored.macroValue), std::pair(c.type, c.value)) << c.keyCode;
    }
}

TEST_F(KeyTableDeviceTest, CtrlCOnLayerOneReachesTheKeyboardAndNothingElseDoes)
{
    // The rows are added after the read, so the keyboard's own layer-1 keys are not imported.
    m_keys.ReadKeyTables(kProfile);
    AddEmptyRows(1);
    Assign(1, kKeyA, 2, kKeyC, kLeftCtrl);

    m_keys.SendKeyAssignments(kProfile, 1);

    EXPECT_EQ(LiveEntry(1, kKeyA), (std::vector<std::uint8_t>{0x10, 0x01, 0x06}));
    const std::vector<std::uint8_t> table = m_keyboard->AssignmentTable();
    int nonZero = 0;
    for (int i = 0; i < key_table::kLayerStride; ++i)
        nonZero += table[key_table::kLayerStride + i] != 0;
    EXPECT_EQ(nonZero, 3) << "every other position of layer 1 stays zero";
}

TEST_F(KeyTableDeviceTest, StandardLayerStartsFromTheFactoryTable)
{
    AddEmptyRows(0);
    m_keys.ReadKeyTables(kProfile);
    Assign(0, kKeyA, 2, kKeyD);

    m_keys.SendKeyAssignments(kProfile, 0);

    EXPECT_EQ(LiveEntry(0, kKeyA), (std::vector<std::uint8_t>{0x10, 0x00, kKeyD}));
    EXPECT_EQ(LiveEntry(0, kKeyD), (std::vector<std::uint8_t>{0x10, 0x00, kKeyD})) << "factory entry kept";
}

TEST_F(KeyTableDeviceTest, AssignmentsComeBackFromTheKeyboard)
{
    AddEmptyRows(0);
    AddEmptyRows(2);
    m_keys.ReadKeyTables(kProfile);
    Assign(2, kKeyA, 6, 0x223);
    Assign(0, kKeyD, 5, 8);
    m_keys.SendKeyAssignments(kProfile, 2);
    m_keys.SendKeyAssignments(kProfile, 0);

    // Forget the rows' contents, then read the keyboard again.
    Assign(2, kKeyA, 0, 0);
    Assign(0, kKeyD, 0, 0);
    m_keys.ReadKeyTables(kProfile);

    KeyAssignmentRecord media;
    ASSERT_TRUE(m_db.GetKeyAssignment(kProfile, 2, kKeyA, media));
    EXPECT_EQ(media.macroType, 6);
    EXPECT_EQ(media.macroValue, 0x223);
    EXPECT_EQ(media.macroDesc, QStringLiteral("Web Home"));
    KeyAssignmentRecord mouse;
    ASSERT_TRUE(m_db.GetKeyAssignment(kProfile, 0, kKeyD, mouse));
    EXPECT_EQ(mouse.macroType, 5);
    EXPECT_EQ(mouse.macroValue, 8);
    EXPECT_EQ(mouse.macroDesc, QStringLiteral("text 156"));
}

TEST_F(KeyTableDeviceTest, LayerFramesAreTenChunksInsideABracket)
{
    m_keys.ReadKeyTables(kProfile);
    m_keyboard->ClearReceivedFrames();
    m_keys.SendKeyAssignments(kProfile, 3);

    const std::vector<sim::HostFrame> frames = m_keyboard->ReceivedFrames();
    ASSERT_EQ(frames.size(), 12u);
    EXPECT_EQ(frames.front()[2], 0x01);
    EXPECT_EQ(frames.back()[2], 0x02);
    for (int i = 0; i < 10; ++i) {
        const sim::HostFrame& f = frames[1 + i];
        EXPECT_EQ(f[2], 0x09);
        EXPECT_EQ(f[5], i == 9 ? 8 : 56) << "the last chunk announces 8 bytes";
        EXPECT_EQ(f[6] + 256 * f[7], 512 * 3 + 56 * i);
    }
}

TEST_F(KeyTableDeviceTest, ApplyingAProfileWritesEveryLayerSoNoneKeepsAnotherProfilesKeys)
{
    AddEmptyRows(0);
    AddEmptyRows(1);
    m_keys.ReadKeyTables(kProfile);
    Assign(1, kKeyA, 2, kKeyC, kLeftCtrl);
    m_keys.SendKeyAssignments(kProfile, 1);
    ASSERT_EQ(LiveEntry(1, kKeyA), (std::vector<std::uint8_t>{0x10, 0x01, 0x06}));

    // Another profile without layer-1 rows: its layer 1 is empty on the keyboard.
    Assign(1, kKeyA, 0, 0);
    m_keyboard->ClearReceivedFrames();
    m_keys.SendAllKeyAssignments(kProfile);
    EXPECT_EQ(LiveEntry(1, kKeyA), (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_EQ(LiveEntry(0, kKeyD), (std::vector<std::uint8_t>{0x10, 0x00, kKeyD}));
    const std::vector<sim::HostFrame> frames = m_keyboard->ReceivedFrames();
    ASSERT_EQ(frames.size(), 8u * 12u) << "one bracket of ten chunks per layer";
    for (int layer = 0; layer < 8; ++layer) {
        const sim::HostFrame& first = frames[static_cast<std::size_t>(12 * layer + 1)];
        EXPECT_EQ(first[6] + 256 * first[7], 512 * layer);
    }
}

// After a new layout the factory layer is learned again: a standard-layer write between the
// model change and the next read asks the keyboard for it instead of sending the old model's.
TEST_F(KeyTableDeviceTest, AModelChangeForgetsTheFactoryLayerOfTheOldModel)
{
    AddEmptyRows(0);
    m_keys.ReadKeyTables(kProfile);
    m_keys.ClearPositions();
    m_keyboard->ClearReceivedFrames();
    m_keys.SendKeyAssignments(kProfile, 0);
    const std::vector<sim::HostFrame> frames = m_keyboard->ReceivedFrames();
    ASSERT_GT(frames.size(), 2u);
    EXPECT_EQ(frames[1][2], 0x07) << "the factory layer is read first";
}

// A factory reset loads the layout again on the UI thread while the worker goes on with its
// work over the key positions (music frames, the live mirror, key-table writes). The positions
// and the factory layer change only on the worker: it never sees them half gone, and what it
// writes is whole.
TEST_F(KeyTableDeviceTest, ReloadingTheLayoutOnTheUiThreadLeavesTheWorkersPositionsWhole)
{
    AddEmptyRows(0);
    const int keyCount = m_keys.ReadKeyTables(kProfile);
    ASSERT_GT(keyCount, 60);
    const std::vector<std::uint8_t> factory =
        m_keyboard->Inspect([](const SimFirmware& f) { return f.DefaultKeyTable(); });

    LayoutLoader layouts{QStringLiteral(KX_SOURCE_DATA_DIR)};
    layouts.SetModels({{kModel, QStringLiteral("KELVARONIX-VX20-ULTRA"), QStringLiteral("vx20_ultra")}});
    KeyboardModel picture;
    layouts.AddKeyboard(&picture);
    LayoutHooks hooks;
    hooks.clearKeyPositionMaps = [this] { m_keys.ClearPositions(); };
    layouts.SetHooks(std::move(hooks));

    std::atomic<bool> stop{false};
    int fewestKeys = keyCount, wrongWrites = 0, rounds = 0;
    std::thread worker([&] {
        while (!stop || rounds < 20) {
            ++rounds;
            // What an idle frame does with every key; then a standard-layer write.
            int mapped = 0;
            for (int p = 0; p < KeyPositionMap::kPositionCount; ++p) {
                const int code = m_keys.Positions().CodeAt(p);
                if (code > 0 && m_keys.Positions().PositionOf(code) == p)
                    ++mapped;
            }
            fewestKeys = std::min(fewestKeys, mapped);
            m_keys.SendKeyAssignments(kProfile, 0);
            const std::vector<std::uint8_t> live = m_keyboard->AssignmentTable();
            if (!std::equal(live.begin(), live.begin() + key_table::kLayerStride, factory.begin()))
                ++wrongWrites;
        }
    });
    for (int i = 0; i < 50; ++i)
        layouts.LoadLayout(kModel);
    stop = true;
    worker.join();

    EXPECT_EQ(fewestKeys, keyCount);
    EXPECT_EQ(wrongWrites, 0) << "of " << rounds << " writes of the standard layer";
}

TEST_F(KeyTableDeviceTest, ALostChunkIsReportedAndTheRestOfTheLayerStillGoes)
{
    m_keys.ReadKeyTables(kProfile);
    AddEmptyRows(1);
    Assign(1, kKeyA, 2, kKeyC, kLeftCtrl);
    m_keyboard->ClearReceivedFrames();
    // After the begin frame and two chunks, the third chunk is lost, and so is its one resend.
    m_keyboard->InjectFault(SimFault::Silence, 2, 3);
    const TransferResult result = m_keys.SendKeyAssignments(kProfile, 1);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.failedChunks, std::vector<int>{2});
    EXPECT_TRUE(result.ended) << "the end frame still goes";
    const std::vector<sim::HostFrame> frames = m_keyboard->ReceivedFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back()[2], 0x02);
    EXPECT_EQ(frames[frames.size() - 2][6] + 256 * frames[frames.size() - 2][7], 512 + 56 * 9)
        << "the chunks after the lost one went too";
}

// Keys name macros by their place in the list; after a macro is deleted places and ids differ,
// and a read of the keyboard must still bind each key to the macro it had, labelled with that
// macro's id and step count as the value list labels it.
TEST_F(KeyTableDeviceTest, AMacroKeyReadBackStaysOnItsMacroAndItsLabel)
{
    struct Case
    {
        bool firstDeleted; // the store holds macros 1, 2, 3, or 2, 3
        int index;         // the macro's place in the list, as the key's entry names it
        int macroId;
        const char* label;
    };
    const Case cases[] = {
        {false, 0, 1, "M1\n(2)"},
        {false, 1, 2, "M2\n(3)"},
        {true, 0, 2, "M2\n(3)"},
        {true, 1, 3, "M3\n(4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first deleted " << c.firstDeleted << ", index " << c.index);
        test::TempFolder folder;
        KeyboardDB db;
        ASSERT_TRUE(db.OpenModelDatabase(folder.Path(), QStringLiteral("VX20 Ultra")));
        std::vector<KeyAssignmentRecord> rows;
        for (int layer = 0; layer < 2; ++layer) {
            for (const SimKey& key : BuiltInSimKeyLayout(kModel).keys) {
                KeyAssignmentRecord row;
                row.profile = kProfile, row.fnLayer = layer, row.keyCode = key.code;
                rows.push_back(row);
            }
        }
        ASSERT_TRUE(db.InsertKeyAssignments(rows));
        KeyTableDevice keys{m_link, db, [](int id) { return QStringLiteral("text %1").arg(id); }};
        keys.ReadKeyTables(kProfile);
        // Macro n has n + 1 steps.
        for (int n = 1; n <= 3; ++n) {
            const int id = db.NewMacro(QStringLiteral("macro %1").arg(n));
            ASSERT_EQ(id, n);
            for (int step = 0; step <= n; ++step) {
                ASSERT_GT(db.AddMacroEvent({0, id, 1, step, QStringLiteral("A"), kKeyA, 10}), 0);
            }
        }
        if (c.firstDeleted) {
            ASSERT_TRUE(db.DeleteMacro(1));
        }

        KeyAssignmentRecord row;
        ASSERT_TRUE(db.GetKeyAssignment(kProfile, 1, kKeyD, row));
        row.macroType = 3, row.macroValue = c.macroId;
        ASSERT_TRUE(db.UpdateKeyAssignment(row));
        keys.SendKeyAssignments(kProfile, 1);
        const std::vector<std::uint8_t> live = m_keyboard->AssignmentTable();
        const auto at = static_cast<long>(key_table::kLayerStride + 3 * keys.Positions().PositionOf(kKeyD));
        EXPECT_EQ(std::vector<std::uint8_t>(live.begin() + at, live.begin() + at + 3),
                  (std::vector<std::uint8_t>{0x70, static_cast<std::uint8_t>(c.index), 0x01}));

        // Forget, then read the keyboard again (a replug).
        row.macroType = 0, row.macroValue = 0, row.macroDesc.clear();
        ASSERT_TRUE(db.UpdateKeyAssignment(row));
        keys.ReadKeyTables(kProfile);
        ASSERT_TRUE(db.GetKeyAssignment(kProfile, 1, kKeyD, row));
        EXPECT_EQ(row.macroType, 3);
        EXPECT_EQ(row.macroValue, c.macroId);
        EXPECT_EQ(row.macroDesc, QString::fromUtf8(c.label));
    }
}

} // namespace
} // namespace kx
