// Through the real device worker and the simulated keyboard: plugging in reads the performance
// table, a factory reset reads it again, the keyboard's bank switches reach the store, and a
// change the keyboard did not take is reported without touching the store.
#include "features/core/feature_set.h"
#include "features/core/whole_keyboard_tasks.h"
#include "features/performance/perf_rows.h"
#include "features/performance/performance_logic.h"
#include "features/performance/performance_tasks.h"
#include "features/performance/performance_views.h"
#include "protocol/key_position_map.h"
#include "support/sim_sync_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kx {
namespace {

constexpr int kModel = 101;
constexpr int kProfile = 1;
constexpr int kKeyW = 0x1A;
using Bytes = std::vector<std::uint8_t>;

class CountingPerfViews final : public PerformanceViews
{
public:
    void ReloadPage() override { ++reloads; }
    void ShowTravel(int, int) override {}
    void ShowCalibration(const TravelReport&) override {}
    int reloads = 0;
};

class PerformanceSyncTest : public test::SimSyncFixture
{
protected:
    PerformanceSyncTest()
    {
        m_features.Add(m_logic.MakeFeature());
        InstallFeatures(m_features);
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenStoreAndAddKeyboard(kModel, kProfile));
        LearnPositions(m_positions);
        StartWorker();
        PlugIn();
    }

    KeyPerfRecord Row(int keyCode)
    {
        std::vector<KeyPerfRecord> rows;
        m_db.ListKeyPerf(kProfile, rows);
        for (const KeyPerfRecord& row : rows)
            if (row.keyCode == keyCode)
                return row;
        return {};
    }
    void SetActuation(int keyCode, int actuation)
    {
        KeyPerfRecord row = Row(keyCode);
        row.keyActuation = actuation;
        ASSERT_TRUE(m_db.UpdateKeyPerf({row}));
    }
    Bytes KeyboardEntry(int bank, int keyCode)
    {
        const Bytes table = m_keyboard->Inspect([](const SimFirmware& f) { return f.PerformanceTable(); });
        const std::size_t at = 1024 * static_cast<std::size_t>(bank) + 8 * m_positions.PositionOf(keyCode);
        return {table.begin() + at, table.begin() + at + 8};
    }
    void QueuePerformance(int bank)
    {
        m_worker.QueueTask(Task(PerformanceTask::SendKeyPerformance, TaskArgs{kProfile, 0, 0, bank}));
        Drain();
    }

    KeyPositionMap m_positions;
    CountingPerfViews m_views;
    std::vector<int> m_shownLayers;
    PerformanceLogic m_logic{PerformanceContext{
        m_db, m_link, m_clock, m_positions, m_views, [] { return kProfile; },
        [this](int layer) { m_shownLayers.push_back(layer); }, {},
        [this] {
            std::vector<int> codes;
            for (int p = 0; p < 128; ++p)
                if (m_positions.CodeAt(p) > 0)
                    codes.push_back(m_positions.CodeAt(p));
            return codes;
        }}};
    test::NoSyncViews m_syncViews;
    FeatureSet m_features{m_link, m_clock, m_dispatcher, m_syncViews};
};

TEST_F(PerformanceSyncTest, PluggingInReadsTheKeyboardsTableIntoNewRows)
{
    // The profile had no rows: they are made, then take the keyboard's factory entries.
    EXPECT_GT(m_db.CountKeyPerf(kProfile), 60);
    EXPECT_EQ(Row(kKeyW).switchType, 2);
    EXPECT_EQ(Row(kKeyW).keyMode, 0);
    EXPECT_EQ(Row(kKeyW).keyActuation, 75);
    EXPECT_GE(m_views.reloads, 1);
    EXPECT_TRUE(m_failures.empty());
    // The device options were written back after the read: report rate 1 in the block.
    EXPECT_EQ(m_keyboard->Inspect([](const SimFirmware& f) { return f.Settings(); })[4], 0x01);
}

TEST_F(PerformanceSyncTest, AFactoryResetPutsTheKeyboardsValuesBackIntoTheStore)
{
    SetActuation(kKeyW, 20);
    QueuePerformance(0);
    ASSERT_EQ(KeyboardEntry(0, kKeyW)[2], 19);

    m_keyboard->ClearReceivedFrames();
    const int reloads = m_views.reloads;
    const std::int64_t start = m_clock.NowMs();
    m_worker.QueueTask(WholeKeyboardTask::FactoryReset);
    Drain();
    EXPECT_EQ(m_keyboard->ReceivedFrames().front()[2], 0xEE);
    EXPECT_GE(m_clock.NowMs() - start, 6000) << "the keyboard is given its time to reset";
    EXPECT_EQ(KeyboardEntry(0, kKeyW)[2], 74);
    EXPECT_EQ(Row(kKeyW).keyActuation, 75);
    EXPECT_GT(m_views.reloads, reloads);
    EXPECT_TRUE(m_failures.empty());
}

TEST_F(PerformanceSyncTest, LayerReportsReadTheReportedBankEveryTime)
{
    // Bank 1 gets actuation 30 for W while the store goes on holding 75.
    m_keyboard->SwitchLayer(0, 1);
    m_worker.RunTick();
    ASSERT_EQ(m_logic.state.currentBank, 1);
    m_shownLayers.clear();
    SetActuation(kKeyW, 30);
    QueuePerformance(1);
    ASSERT_EQ(KeyboardEntry(1, kKeyW)[2], 29);
    SetActuation(kKeyW, 75);

    // The keyboard's Fn switch to layer 2 on bank 1: the key pages follow, the rows take bank 1.
    m_keyboard->SwitchLayer(2, 1);
    m_worker.RunTick();
    EXPECT_EQ(m_shownLayers, std::vector<int>{2});
    EXPECT_EQ(Row(kKeyW).keyActuation, 30);
    EXPECT_EQ(m_logic.state.currentBank, 1);

    // Back to bank 0: its own value.
    m_keyboard->SwitchLayer(2, 0);
    m_worker.RunTick();
    EXPECT_EQ(Row(kKeyW).keyActuation, 75);

    // Also while the performance page is shown: its edits go to the keyboard's active bank.
    m_logic.state.pageShown = true;
    const int reloads = m_views.reloads;
    m_keyboard->SwitchLayer(3, 1);
    m_worker.RunTick();
    EXPECT_EQ(m_shownLayers.size(), 3u);
    EXPECT_EQ(m_logic.state.currentBank, 1);
    EXPECT_EQ(Row(kKeyW).keyActuation, 30);
    EXPECT_GT(m_views.reloads, reloads) << "the page shows the new bank";
}

// Bank 1 holds W = 30; the performance page is shown on bank 0; the keyboard's Fn key switches
// to bank 1 (or the keyboard is plugged in again); the user edits A. Whenever the switch is
// learned, bank 1's W keeps 30: the edit either lands in bank 1 over bank 1's own values, or is
// refused and said to be refused.
enum class BankSwitch
{
    ReadByTheIdleTick,     // the live-report poll reads the layer report before the edit
    AfterTheEditWasQueued, // the edit was queued on bank 0 before the report was read
    MetByAnotherTask,      // a task's frames meet the report while waiting for their replies
    Replug,                // unplugged and plugged in again on bank 1
};
struct BankCase
{
    BankSwitch how;
    int editedBank;    // the bank whose table holds the edit afterwards (-1: refused)
    bool refused;
};

class BankSwitchTest : public PerformanceSyncTest, public ::testing::WithParamInterface<BankCase>
{
};

TEST_P(BankSwitchTest, AnEditNeverWritesOneBanksRowsIntoAnother)
{
    constexpr int kKeyA = 0x04;
    // Bank 1 holds W = 30, bank 0 W = 75; the page shows bank 0.
    m_keyboard->SwitchLayer(0, 1);
    m_worker.RunTick();
    ASSERT_EQ(m_logic.state.currentBank, 1);
    SetActuation(kKeyW, 30);
    QueuePerformance(1);
    m_keyboard->SwitchLayer(0, 0);
    m_worker.RunTick();
    ASSERT_EQ(Row(kKeyW).keyActuation, 75);
    m_logic.state.pageShown = true;
    m_failures.clear();

    // The page's edit: A's row changes, the table goes for the bank the page holds.
    const auto editA = [this] {
        SetActuation(kKeyA, 40);
        QueuePerformance(m_logic.state.currentBank);
    };
    switch (GetParam().how) {
    case BankSwitch::ReadByTheIdleTick:
        m_keyboard->SwitchLayer(0, 1);
        m_worker.RunTick();
        EXPECT_EQ(Row(kKeyW).keyActuation, 30) << "the page reloads bank 1";
        editA();
        break;
    case BankSwitch::AfterTheEditWasQueued:
        m_keyboard->SwitchLayer(0, 1);
        editA();
        break;
    case BankSwitch::MetByAnotherTask:
        m_keyboard->SwitchLayer(0, 1);
        m_worker.QueueTask(PerformanceTask::SendDeviceOptions);
        editA();
        break;
    case BankSwitch::Replug:
        m_keyboard->SwitchLayer(0, 1);
        m_worker.RunTick();
        m_sim.Unplug(m_keyboard);
        Drain();
        m_sim.Plug(m_keyboard);
        Drain();
        EXPECT_EQ(m_logic.state.currentBank, 0);
        EXPECT_EQ(m_keyboard->Inspect([](const SimFirmware& f) { return f.Bank(); }), 0)
            << "a keyboard starts on bank 0";
        editA();
        break;
    }

    EXPECT_EQ(KeyboardEntry(1, kKeyW)[2], 29) << "bank 1's W";
    EXPECT_EQ(KeyboardEntry(0, kKeyW)[2], 74) << "bank 0's W";
    for (int bank : {0, 1})
        EXPECT_EQ(KeyboardEntry(bank, kKeyA)[2] == 39, bank == GetParam().editedBank) << "A in bank " << bank;
    EXPECT_EQ(!m_failures.empty(), GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(Banks, BankSwitchTest,
                         ::testing::Values(BankCase{BankSwitch::ReadByTheIdleTick, 1, false},
                                           BankCase{BankSwitch::AfterTheEditWasQueued, -1, true},
                                           BankCase{BankSwitch::MetByAnotherTask, -1, true},
                                           BankCase{BankSwitch::Replug, 0, false}));

TEST_F(PerformanceSyncTest, AnEditMadeOnAnotherBankIsNotWrittenIntoTheActiveOne)
{
    const Bytes bank1Before = KeyboardEntry(1, kKeyW);
    m_keyboard->SwitchLayer(0, 1);
    m_logic.state.currentBank = 1; // the layer report came after the edit was queued on bank 0
    SetActuation(kKeyW, 12);
    m_keyboard->ClearReceivedFrames();
    QueuePerformance(0);
    EXPECT_EQ(m_failures, std::vector<int>{TaskCode(PerformanceTask::SendKeyPerformance)});
    const auto frames = m_keyboard->ReceivedFrames();
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](const sim::HostFrame& f) { return f[2] == 0xA1; }), 0)
        << "no performance table is written";
    EXPECT_EQ(KeyboardEntry(1, kKeyW), bank1Before);
}

TEST_F(PerformanceSyncTest, AKeyboardLostDuringTheTableIsReportedOnceAndTheStoreKept)
{
    SetActuation(kKeyW, 33);
    m_keyboard->UnplugAfterFrames(8);
    QueuePerformance(0);
    EXPECT_EQ(m_failures, std::vector<int>{TaskCode(PerformanceTask::SendKeyPerformance)});
    EXPECT_EQ(Row(kKeyW).keyActuation, 33);
}

} // namespace
} // namespace kx
