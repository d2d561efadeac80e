// The window and the device worker use one database at the same time.
#include "store_test_util.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace kx::test {
namespace {

constexpr int kProfile = 1;
constexpr int kLayers = 8;
constexpr int kKeys = 128;

class StoreConcurrency : public StoreTest
{
protected:
    // Every layer starts with macro value 0, and every key starts with a performance row whose
    // actuation is 75. The later checks compare rows against these starting values.
    void SetUp() override
    {
        StoreTest::SetUp();
        m_db.AddProfile({0, 1, QStringLiteral("Profile 1"), 0});
        m_db.InsertDefaultConfig(kProfile);
        m_db.InsertKeyAssignments(Layer(0, 0));
        for (int layer = 1; layer < kLayers; ++layer)
            m_db.InsertKeyAssignments(Layer(layer, 0));
        std::vector<KeyPerfRecord> perf;
        for (int key = 0; key < kKeys; ++key)
            perf.push_back({0, kProfile, key, 3, 1, 75, 5, 5, 0, 0, 10});
        m_db.InsertKeyPerf(perf);
    }

    // All 128 rows get the same macro value and the description "k<value>". For example, Layer(3,
    // 11) gives rows with value 11 and text "k11", so IsWhole can tell whether a read mixed rows
    // from two batches.
    static std::vector<KeyAssignmentRecord> Layer(int layer, int value)
    {
        std::vector<KeyAssignmentRecord> rows;
        for (int key = 0; key < kKeys; ++key)
            rows.push_back({0, kProfile, layer, key, 2, value, 0, 0, QStringLiteral("k%1").arg(value)});
        return rows;
    }

    // A batch is seen whole or not at all: every row of the layer carries the same value.
    static bool IsWhole(const std::vector<KeyAssignmentRecord>& rows)
    {
        // The loop only dereferences front() when there is at least one row. An empty list skips
        // the loop and then fails the size check, so a layer with no rows counts as broken.
        for (const auto& row : rows)
            if (row.macroValue != rows.front().macroValue || row.macroDesc != rows.front().macroDesc)
                return false;
        return rows.size() == static_cast<size_t>(kKeys);
    }
};

TEST_F(StoreConcurrency, WindowAndWorkerShareTheDatabase)
{
    constexpr int kRounds = 100;
    std::atomic<int> brokenBatches{0};
    std::atomic<int> lostMacros{0};

    // Each round the worker rewrites layer round % 8 with value round, then sets every key's
    // actuation to round. It then reads a different layer, (round + 3) % 8, which the window may
    // be writing through nothing but its reads.
    std::thread worker([&] {
        for (int round = 1; round <= kRounds; ++round) {
            m_db.UpdateKeyAssignments(Layer(round % kLayers, round));
            std::vector<KeyPerfRecord> perf;
            for (int key = 0; key < kKeys; ++key)
                perf.push_back({0, kProfile, key, 3, 1, round, 5, 5, 0, 0, 10});
            m_db.UpdateKeyPerf(perf);
            std::vector<KeyAssignmentRecord> rows;
            m_db.ListKeyAssignments(kProfile, (round + 3) % kLayers, rows);
            if (!IsWhole(rows))
                ++brokenBatches;
        }
    });
    // The window thread writes a config value, creates a macro with four events and checks that
    // all four are counted. It then reads one layer and every performance row while the worker
    // keeps changing them.
    for (int round = 1; round <= kRounds; ++round) {
        m_db.SetConfig(kProfile, QStringLiteral("global_key_actuation"), round);
        const int macro = m_db.NewMacro(QStringLiteral("M %1").arg(round));
        std::vector<MacroEventRecord> events;
        for (int i = 0; i < 4; ++i)
            events.push_back({0, macro, 1, i, QStringLiteral("A"), 4, 10});
        m_db.AddMacroEvents(events);
        if (macro <= 0 || m_db.CountMacroEvents(macro) != 4)
            ++lostMacros;
        std::vector<KeyAssignmentRecord> rows;
        m_db.ListKeyAssignments(kProfile, round % kLayers, rows);
        if (!IsWhole(rows))
            ++brokenBatches;
        std::vector<KeyPerfRecord> perf;
        m_db.ListKeyPerf(kProfile, perf);
        // All rows come from one UpdateKeyPerf batch, so they must share one actuation. A mix of
        // values means a batch was seen half applied.
        for (const auto& row : perf)
            if (row.keyActuation != perf.front().keyActuation) {
                ++brokenBatches;
                break;
            }
    }
    worker.join();

    EXPECT_EQ(brokenBatches.load(), 0);
    EXPECT_EQ(lostMacros.load(), 0);
    // The window's last SetConfig wrote round 100.
    EXPECT_EQ(m_db.GetConfigNumber(kProfile, QStringLiteral("global_key_actuation")), kRounds);
    EXPECT_EQ(m_db.CountAllMacroEvents(), 4 * kRounds);
    std::vector<KeyAssignmentRecord> rows;
    // Layer 4 is written in rounds 4, 12, …, 100, so the worker's final round leaves it with value
    // 100.
    ASSERT_EQ(m_db.ListKeyAssignments(kProfile, kRounds % kLayers, rows), kKeys);
    EXPECT_EQ(rows.front().macroValue, kRounds);
    // Updates never add rows, so the count stays at 8 × 128.
    EXPECT_EQ(m_db.CountKeyAssignments(kProfile), kLayers * kKeys);
    EXPECT_FALSE(m_db.LastFailure().has_value());
}

TEST_F(StoreConcurrency, ReopeningWhileTheOtherThreadWorks)
{
    // The worker reopens the model's file on every device-view update while the window writes.
    constexpr int kRounds = 100;
    std::atomic<bool> done{false};
    // Between a close and the next open, the window's calls can find no open database. This is why
    // the read below accepts a count of 0.
    std::thread worker([&] {
        for (int round = 0; round < kRounds; ++round) {
            m_db.CloseDatabase();
            m_db.OpenModelDatabase(m_folder.Path(), kModelName);
        }
        done = true;
    });
    int written = 0;
    while (!done) {
        // The counter only moves when the write reports success. The final check then requires
        // each reported success to have reached the file.
        if (m_db.SetConfig(kProfile, QStringLiteral("tick_rate"), written + 1))
            ++written;
        std::vector<KeyAssignmentRecord> rows;
        const int count = m_db.ListKeyAssignments(kProfile, 0, rows);
        EXPECT_TRUE(count == 0 || IsWhole(rows));
    }
    worker.join();
    // The assertion requires this open to succeed before the final read.
    ASSERT_TRUE(m_db.OpenModelDatabase(m_folder.Path(), kModelName));
    EXPECT_EQ(m_db.GetConfigNumber(kProfile, QStringLiteral("tick_rate")), written);
}

TEST_F(StoreConcurrency, SettingAsideWhileTheWorkerUsesTheDatabase)
{
    // The database is closed and a table is dropped through a raw handle so that the reopened file
    // counts as damaged. CanSetAsideDamagedFile must then report true.
    m_db.CloseDatabase();
    ASSERT_EQ(RawFile(FilePath()).Exec("DROP TABLE t_musiclayer_data"), 0);
    ASSERT_TRUE(m_db.OpenModelDatabase(m_folder.Path(), kModelName));
    ASSERT_TRUE(m_db.CanSetAsideDamagedFile());

    // Every operation of the worker finds either the old file or the new one, never none.
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    std::atomic<int> failedWrites{0};
    std::atomic<int> brokenBatches{0};
    std::thread worker([&] {
        // The worker writes and reads in a loop until the window sets done. It sets started after
        // its first round, so the setting aside below overlaps its work.
        for (int round = 1; !done; ++round) {
            if (!m_db.SetConfig(0, QStringLiteral("debounce_level"), round))
                ++failedWrites;
            std::vector<KeyAssignmentRecord> rows;
            if (m_db.ListKeyAssignments(kProfile, round % kLayers, rows) != 0 && !IsWhole(rows))
                ++brokenBatches;
            started = true;
        }
    });
    // Spins until the worker has finished at least one round.
    while (!started)
        std::this_thread::yield();
    const bool mended = m_db.SetAsideDamagedFile(FilePath());
    for (int round = 1; round <= 50; ++round)
        m_db.SetConfig(0, QStringLiteral("tick_rate"), round);
    done = true;
    worker.join();

    ASSERT_TRUE(mended);
    EXPECT_EQ(failedWrites.load(), 0);
    EXPECT_EQ(brokenBatches.load(), 0);
    // SetConfig never creates rows, so reading 50 requires the new file to hold a tick_rate row
    // for profile 0.
    EXPECT_EQ(m_db.GetConfigNumber(0, QStringLiteral("tick_rate")), 50);
    // The 1024 seeded assignment rows stay behind in the file that was set aside. The new file has
    // none for profile 1.
    EXPECT_EQ(m_db.CountKeyAssignments(kProfile), 0);
    EXPECT_FALSE(m_db.LastFailure().has_value());
}

} // namespace
} // namespace kx::test
