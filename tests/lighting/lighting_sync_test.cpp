// Through the real device worker and the simulated keyboard: the colours painted reach the
// keyboard and come back from it after it is plugged in again, a keyboard lost while the colours
// go out is reported once and leaves the store alone, and the live mirror runs only while the
// window shows the lighting page.
#include "features/core/feature_set.h"
#include "features/lighting/key_colours.h"
#include "features/lighting/light_rows.h"
#include "features/lighting/lighting_logic.h"
#include "features/lighting/lighting_tasks.h"
#include "features/lighting/lighting_views.h"
#include "keyboard/keyboard_model.h"
#include "protocol/key_position_map.h"
#include "support/sim_sync_fixture.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// The model and profile the store and the simulated keyboard are opened with; 0x1A and 0x04 are
// key codes the learned positions map.
constexpr int kModel = 101;
constexpr int kProfile = 1;
constexpr int kKeyW = 0x1A;
constexpr int kKeyA = 0x04;
using Bytes = std::vector<std::uint8_t>;

// Counts the page reloads the logic asks for, so a test can see that plugging in refreshed the
// page.
class CountingViews final : public LightingViews
{
public:
    void ReloadPage() override { ++reloads; }
    int reloads = 0;
};

class LightingSyncTest : public test::SimSyncFixture
{
protected:
    LightingSyncTest()
    {
        // The lighting feature joins the set in the constructor, before SetUp opens the store and
        // plugs the keyboard in.
        m_features.Add(m_logic.MakeFeature());
        InstallFeatures(m_features);
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenStoreAndAddKeyboard(kModel, kProfile));
        // Positions are learned first because each key item below is made from a position that has
        // a code.
        LearnPositions(m_positions);
        // One item per position 0..127 with a non-zero code. Position p gets a 10-wide rect
        // starting at p * 10, so p = 3 spans 30..39.
        for (int p = 0; p < 128; ++p) {
            if (m_positions.CodeAt(p) > 0) {
                KeyItem item;
                item.keyCode = m_positions.CodeAt(p);
                item.rect = {p * 10, 0, p * 10 + 9, 9};
                m_picture.AddKeyItem(item);
            }
        }
        StartWorker();
        PlugIn();
    }

    int LiveReads() const
    {
        int reads = 0;
        for (const sim::HostFrame& frame : m_keyboard->ReceivedFrames())
            reads += frame[2] == 0xDE ? 1 : 0;
        return reads;
    }
    std::uint32_t KeyboardColour(int keyCode) const
    {
        const Bytes table = m_keyboard->ColourTable();
        const std::size_t at = 3 * static_cast<std::size_t>(m_positions.PositionOf(keyCode));
        // Three bytes per position, with the first byte lowest. Position 5 reads bytes 15, 16 and
        // 17 as b15 | b16 << 8 | b17 << 16.
        return table[at] | (table[at + 1] << 8) | (table[at + 2] << 16);
    }

    KeyPositionMap m_positions;
    KeyboardModel m_picture;
    CountingViews m_views;
    // The profile is fixed, the keyboard always has per-key colours, the third hook returns 100,
    // and there is no schemes path.
    LightingLogic m_logic{LightingContext{m_db, m_link, m_clock, m_positions, m_picture, m_views,
                                          [] { return kProfile; }, [] { return true; }, [] { return 100; }, QString()}};
    test::NoSyncViews m_syncViews;
    // Declared after m_logic and m_syncViews, which the constructor and this member use.
    FeatureSet m_features{m_link, m_clock, m_dispatcher, m_syncViews};
};

TEST_F(LightingSyncTest, PluggingInGivesTheProfileItsRowsAndTheKeyboardsColours)
{
    // 23 is one more than the 22 modes the page lists besides off.
    EXPECT_EQ(m_db.CountLights(kProfile), 23) << "a profile made before the lighting rows gets them";
    EXPECT_GE(m_views.reloads, 1);
    ReplaceKeyColours(m_db, kProfile, {{kKeyW, 0x0000FF}, {kKeyA, 0x0000FF}});
    m_worker.QueueTask(Task(LightingTask::SendKeyColours, TaskArgs{kProfile, 0, 0, 0}));
    Drain();
    ASSERT_EQ(KeyboardColour(kKeyW), 0x0000FFu);

    // Another computer's settings file knows nothing of them; plugging in again reads them back.
    ReplaceKeyColours(m_db, kProfile, {});
    // The store is emptied, then the keyboard is unplugged and plugged in again, with the worker
    // drained after each step.
    m_sim.Unplug(m_keyboard);
    Drain();
    m_sim.Plug(m_keyboard);
    Drain();
    const std::vector<KeyColour> rows = StoredKeyColours(m_db, kProfile);
    ASSERT_FALSE(rows.empty());
    // Every key comes back: W and A are blue and all the others are black.
    for (const KeyColour& c : rows)
        EXPECT_EQ(c.colour, c.keyCode == kKeyW || c.keyCode == kKeyA ? 0x0000FFu : 0u) << c.keyCode;
    EXPECT_TRUE(m_failures.empty());
}

TEST_F(LightingSyncTest, AKeyboardLostWhileColoursGoOutIsReportedAndTheStoreKeepsThem)
{
    ReplaceKeyColours(m_db, kProfile, {{kKeyW, 0x00FF00}});
    // The keyboard drops off after three frames, part way through sending the colours.
    m_keyboard->UnplugAfterFrames(3);
    m_worker.QueueTask(Task(LightingTask::SendKeyColours, TaskArgs{kProfile, 0, 0, 0}));
    Drain();
    // The failure is reported exactly once, for this task code.
    EXPECT_EQ(m_failures, std::vector<int>{TaskCode(LightingTask::SendKeyColours)});
    EXPECT_EQ(StoredKeyColours(m_db, kProfile), (std::vector<KeyColour>{{kKeyW, 0x00FF00}}));
}

TEST_F(LightingSyncTest, TheLiveMirrorRunsOnlyWhileTheLightingPageIsOnShow)
{
    // A mode is sent first, and the frames are cleared so that only the ticks' frames are counted.
    m_worker.QueueTask(Task(LightingTask::SendLightMode, TaskArgs{kProfile, 0, 0, 0}));
    Drain();
    m_keyboard->ClearReceivedFrames();
    m_deviceState.pageIdleWork = PageIdleWork::LiveColours;
    m_deviceState.windowVisible = false; // hidden in the tray
    m_worker.RunTick();
    EXPECT_EQ(LiveReads(), 0);
    m_deviceState.windowVisible = true;
    m_deviceState.windowMinimised = true;
    m_worker.RunTick();
    EXPECT_EQ(LiveReads(), 0);
    m_deviceState.windowMinimised = false;
    m_worker.RunTick();
    // Only a visible, unminimised window gets live reads on a tick.
    EXPECT_EQ(LiveReads(), 7);
    const Bytes shown = m_keyboard->Inspect([](const SimFirmware& f) { return f.LiveColourTable(); });
    // Every key in the picture now holds the colour of the keyboard's live table at its position,
    // with the first byte lowest.
    for (const KeyView& key : m_picture.Keys()) {
        const std::size_t at = 3 * static_cast<std::size_t>(m_positions.PositionOf(key.item.keyCode));
        ASSERT_EQ(key.item.color, shown[at] | (shown[at + 1] << 8) | (shown[at + 2] << 16)) << key.item.keyCode;
    }
}

} // namespace
} // namespace kx
