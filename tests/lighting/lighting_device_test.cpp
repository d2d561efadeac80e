// The light rows of a profile and the lighting operations against the simulated keyboard: the
// light mode in the settings block beside the device options, the colour table written, read
// back and lost halfway, and the live colours mirrored on the picture.
#include "features/lighting/key_colours.h"
#include "features/performance/device_options_device.h"
#include "features/performance/performance_state.h"
#include "lighting_fixture.h"
#include "sim/sim_colours.h"
#include "store/default_config.h"

#include <atomic>
#include <thread>

namespace kx {
namespace {

using namespace test;
using Bytes = std::vector<std::uint8_t>;

Bytes LightBlockBytes(const sim::SettingsBlock& block)
{
    // Block bytes 8 .. 16 are the nine light bytes; in the write frame they sit one byte later
    // plus the 8-byte header, at frame bytes 17 .. 25.
    return Bytes(block.begin() + 8, block.begin() + 17);
}

class LightRowsTest : public LightingFixture
{
};

TEST_F(LightRowsTest, ANewProfileGetsEveryModeInListOrderWithTheFirstEffectActive)
{
    std::vector<LightRecord> rows;
    // ListLights returns the row count as well as filling the rows.
    ASSERT_EQ(db.ListLights(kLightProfile, rows), 23);
    std::vector<int> modes;
    for (const LightRecord& row : rows)
        modes.push_back(row.mode);
    EXPECT_EQ(modes, (std::vector<int>{128, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                       22, 255}));
    EXPECT_EQ(rows[0].name, QStringLiteral("661"));
    EXPECT_EQ(rows[1].configFunc, 0x111);
    EXPECT_EQ(rows[21].name, QStringLiteral("684"));
    EXPECT_EQ(rows[22].name, QStringLiteral("0"));
    for (const LightRecord& row : rows) {
        EXPECT_EQ(row.brightness, 100);
        EXPECT_EQ(row.speed, 4);
        EXPECT_EQ(row.colorValue, 255);
        // After the defaults only mode 1 is marked active.
        EXPECT_EQ(row.status, row.mode == 1 ? 1 : 0) << row.mode;
    }
    EXPECT_EQ(db.CountMusicLayers(kLightProfile), 1);

    // A second call on a profile that already has rows must add neither light rows nor a second
    // music layer.
    InsertLightDefaults(db, kLightProfile);
    EXPECT_EQ(db.CountLights(kLightProfile), 23) << "a profile with rows keeps them";
    EXPECT_EQ(db.CountMusicLayers(kLightProfile), 1);
}

class LightModeTest : public LightingFixture
{
protected:
    // This takes a plain function pointer, so only lambdas without captures fit. An ASSERT failing
    // in here returns from this helper only, not from the calling test.
    void SetRow(int mode, void (*change)(LightRecord&))
    {
        LightRecord row;
        ASSERT_TRUE(db.GetLight(kLightProfile, mode, row));
        change(row);
        ASSERT_TRUE(db.UpdateLight(mode, row));
    }
};

TEST_F(LightModeTest, TheLightBytesReachTheBlockAndTheDeviceOptionsStay)
{
    const sim::SettingsBlock before = keyboard->Settings();
    db.SetActiveLightMode(kLightProfile, 6);
    SetRow(6, [](LightRecord& r) {
        r.brightness = 50;
        r.speed = 1;
        r.direction = 1;
        r.colorful = 0;
        r.colorValue = 0x123456;
    });
    ASSERT_TRUE(logic.SendLightMode(kLightProfile).IsDone());
    const sim::SettingsBlock after = keyboard->Settings();
    // A speed of 1 goes out as 4 - 1 = 3. The colour index was left at the row's stored 0, and
    // 0x123456 goes out low byte first.
    EXPECT_EQ(LightBlockBytes(after), (Bytes{6, 50, 3, 1, 0, 0, 0x56, 0x34, 0x12}));
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 8, after.begin())) << "options untouched";
    EXPECT_TRUE(std::equal(before.begin() + 17, before.end(), after.begin() + 17)) << "the rest untouched";
    const std::vector<int> sleeps = clock.Sleeps();
    // Exactly one 400 ms pause must appear among the clock's sleeps.
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 400), 1) << "time to take the block";

    // The device options written afterwards leave the light bytes as they are.
    db.SetConfig(0, QStringLiteral("reporte_rate"), QStringLiteral("4"));
    db.SetConfig(0, QStringLiteral("tick_rate"), QStringLiteral("2"));
    PerformanceState perf;
    DeviceOptionsDevice options(link, clock, db, perf);
    ASSERT_TRUE(options.SendDeviceOptions(kLightProfile).IsDone());
    // Block byte 4 is the byte that sits at frame byte 13 in the codec test, where the same report
    // and tick rates also give 0x24.
    EXPECT_EQ(keyboard->Settings()[4], 0x24);
    EXPECT_EQ(LightBlockBytes(keyboard->Settings()), LightBlockBytes(after));
}

TEST_F(LightModeTest, SwitchedOffSendsModeOffWithItsOwnRow)
{
    db.SetConfig(kLightProfile, QString::fromLatin1(config_key::kEnableLight), QStringLiteral("0"));
    ASSERT_TRUE(logic.SendLightMode(kLightProfile).IsDone());
    // The mode-255 row's defaults give speed 4, sent as 0, and colour 255, sent as 0xFF, 0, 0.
    EXPECT_EQ(LightBlockBytes(keyboard->Settings()), (Bytes{255, 100, 0, 0, 1, 0, 255, 0, 0}));
}

TEST_F(LightModeTest, AFailedBlockReadWritesNothingAndEndsTheTransfer)
{
    keyboard->ClearReceivedFrames();
    // The arguments are read as the trailing comment states: the begin frame gets through and
    // nothing after it does.
    keyboard->InjectFault(SimFault::Silence, -1, 1); // the begin frame gets through, nothing after
    const sim::SettingsBlock before = keyboard->Settings();
    EXPECT_FALSE(logic.SendLightMode(kLightProfile).IsDone());
    keyboard->ClearFaults();
    // Nothing was written: no 0x06 frame left the host after the block read failed.
    EXPECT_TRUE(FramesOf(0x06).empty()) << "no block built from request bytes";
    ASSERT_FALSE(keyboard->ReceivedFrames().empty());
    EXPECT_EQ(keyboard->ReceivedFrames().back()[2], 0x02) << "the transfer is ended";
    EXPECT_EQ(keyboard->Settings(), before);
}

TEST_F(LightModeTest, AProfileBoxWithoutAProfileSendsNothing)
{
    keyboard->ClearReceivedFrames();
    // Profile 0 counts as done, not failed, even though no frame is sent.
    EXPECT_TRUE(logic.SendLightMode(0).IsDone());
    EXPECT_TRUE(keyboard->ReceivedFrames().empty());
}

class KeyColoursTest : public LightingFixture
{
protected:
    void SetUp() override
    {
        LightingFixture::SetUp();
        // 0x111 is the configFunc that the default rows give mode 0.
        logic.state.configFunc = 0x111; // the page shows the per-key mode
    }
};

TEST_F(KeyColoursTest, StoredColoursGoToTheirPositionsInSevenChunks)
{
    const int noPosition = 0x68; // F13: the keyboard has no such key
    ReplaceKeyColours(db, kLightProfile, {{kKeyW, 0x0000FF}, {kKeyA, 0x00FF00}, {noPosition, 0xFFFFFF}});
    keyboard->ClearReceivedFrames();
    ASSERT_TRUE(logic.SendKeyColours(kLightProfile).IsDone());

    EXPECT_EQ(KeyboardColour(kKeyW), 0x0000FFu);
    EXPECT_EQ(KeyboardColour(kKeyA), 0x00FF00u);
    EXPECT_EQ(KeyboardColour(kKeyS), 0u);
    const std::vector<std::uint8_t> table = keyboard->ColourTable();
    // W 0x0000FF puts 0xFF in its first byte and A 0x00FF00 in its middle byte, which makes 2. A
    // white F13 placed anywhere would have added three more.
    EXPECT_EQ(std::count(table.begin(), table.end(), 0xFF), 2) << "the unknown key went nowhere";
    EXPECT_EQ(PictureColour(kKeyW), 0x0000FFu) << "the picture shows what was sent";

    const std::vector<sim::HostFrame> chunks = FramesOf(0x0B);
    ASSERT_EQ(chunks.size(), 7u);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(chunks[k][5], k == 6 ? 48 : 56);
        // The chunk header holds the length at byte 5 and the offset at bytes 6 .. 7, low byte
        // first, so chunk 6 sits at 336 = 0x150.
        EXPECT_EQ(chunks[k][6] | (chunks[k][7] << 8), 56 * k);
    }
    const std::vector<sim::HostFrame> all = keyboard->ReceivedFrames();
    EXPECT_EQ(all.front()[2], 0x01);
    EXPECT_EQ(all.back()[2], 0x02);
    const std::vector<int> sleeps = clock.Sleeps();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 100), 1) << "a pause before the table goes out";
}

TEST_F(KeyColoursTest, AProfileWithoutColoursDarkensEveryKey)
{
    // Profile 2 lights W first, so the all-zero table afterwards shows that the whole table is
    // rewritten, not only the keys a profile stores.
    ReplaceKeyColours(db, 2, {{kKeyW, 0xFFFFFF}});
    ASSERT_TRUE(logic.SendKeyColours(2).IsDone());
    ASSERT_NE(KeyboardColour(kKeyW), 0u);
    ASSERT_TRUE(logic.SendKeyColours(kLightProfile).IsDone());
    EXPECT_EQ(keyboard->ColourTable(), std::vector<std::uint8_t>(384, 0));
}

TEST_F(KeyColoursTest, ColoursAreNotPaintedOnAKeyboardWithoutPerKeyColours)
{
    // The fixture's lambda reads rgb at send time, so clearing it here takes effect.
    rgb = false;
    ReplaceKeyColours(db, kLightProfile, {{kKeyW, 0x0000FF}});
    ASSERT_TRUE(logic.SendKeyColours(kLightProfile).IsDone());
    EXPECT_EQ(PictureColour(kKeyW), 0u);
    EXPECT_EQ(KeyboardColour(kKeyW), 0x0000FFu) << "the keyboard still gets its table";
}

TEST_F(KeyColoursTest, AKeyboardLostHalfwayLeavesTheStoredColoursAlone)
{
    ReplaceKeyColours(db, kLightProfile, {{kKeyW, 0x0000FF}, {kKeyD, 0xFF0000}});
    const std::vector<KeyColour> stored = StoredKeyColours(db, kLightProfile);
    // The keyboard is unplugged after 4 frames, part way through the 7 chunks.
    keyboard->UnplugAfterFrames(4); // begin and three chunks
    const TaskResult result = logic.SendKeyColours(kLightProfile);
    EXPECT_EQ(result.outcome, TaskOutcome::Failed);
    EXPECT_FALSE(result.why.isEmpty());
    EXPECT_EQ(StoredKeyColours(db, kLightProfile), stored);
}

TEST_F(KeyColoursTest, TheKeyboardsTableReadBackReplacesTheRows)
{
    ReplaceKeyColours(db, 2, {{kKeyW, 0x0000FF}, {kKeyS, 0x203040}});
    ASSERT_TRUE(logic.SendKeyColours(2).IsDone());
    ReplaceKeyColours(db, kLightProfile, {{kKeyA, 0x00FF00}});

    ASSERT_TRUE(logic.ReadKeyColours(kLightProfile).IsDone());
    const std::vector<KeyColour> rows = StoredKeyColours(db, kLightProfile);
    // A key whose table colour is 0 still gets a row. The 0xFFFFFFFF sentinel below tells an
    // absent row apart from black.
    EXPECT_EQ(static_cast<int>(rows.size()), positions.KeyCount()) << "one row per key with a position";
    auto colourOf = [&rows](int code) {
        const auto found = std::find_if(rows.begin(), rows.end(), [code](const KeyColour& c) { return c.keyCode == code; });
        return found == rows.end() ? 0xFFFFFFFFu : found->colour;
    };
    EXPECT_EQ(colourOf(kKeyW), 0x0000FFu);
    EXPECT_EQ(colourOf(kKeyS), 0x203040u);
    EXPECT_EQ(colourOf(kKeyA), 0u);
}

TEST_F(KeyColoursTest, AReadCutShortOrWithoutKeyPositionsKeepsTheRows)
{
    ReplaceKeyColours(db, kLightProfile, {{kKeyA, 0x00FF00}});
    const std::vector<KeyColour> stored = StoredKeyColours(db, kLightProfile);
    // With a chunk left unanswered, the read fails and the stored rows must stay as they were.
    keyboard->InjectFault(SimFault::Silence, 1, 4); // chunk 3 unanswered
    EXPECT_EQ(logic.ReadKeyColours(kLightProfile).outcome, TaskOutcome::Failed);
    EXPECT_EQ(StoredKeyColours(db, kLightProfile), stored);

    // With no positions, the read still succeeds but maps no table slot to a key.
    positions.Clear();
    EXPECT_TRUE(logic.ReadKeyColours(kLightProfile).IsDone());
    EXPECT_EQ(StoredKeyColours(db, kLightProfile), stored) << "no key position: nothing to give a colour";
}

// The page replaces a profile's colours while the worker reads them for the colour table: the
// worker sees the old colours or the new ones, whole, never none (an all-dark table) or both.
TEST_F(KeyColoursTest, AReplaceIsSeenWholeByAReaderOnAnotherThread)
{
    const std::vector<KeyColour> red = {{kKeyW, 0x0000FF}, {kKeyA, 0x0000FF}, {kKeyS, 0x0000FF}, {kKeyD, 0x0000FF}};
    const std::vector<KeyColour> green = {{kKeyW, 0x00FF00}, {kKeyA, 0x00FF00}, {kKeyS, 0x00FF00}, {kKeyD, 0x00FF00}};
    ASSERT_TRUE(ReplaceKeyColours(db, kLightProfile, red));
    std::atomic<bool> done{false};
    std::thread page([&] {
        // 300 replaces alternate, green on even i. The last one, i = 299, is odd, so the final
        // state checked below is red.
        for (int i = 0; i < 300; ++i)
            ReplaceKeyColours(db, kLightProfile, i % 2 == 0 ? green : red);
        done = true;
    });
    int torn = 0, reads = 0;
    while (!done) {
        const std::vector<KeyColour> seen = StoredKeyColours(db, kLightProfile);
        ++reads;
        // Any read matching neither whole list, whether empty, mixed or of a different length,
        // counts as torn.
        if (seen != red && seen != green)
            ++torn;
    }
    page.join();
    // This guards against the writer finishing before a single read, which would make torn == 0
    // prove nothing.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(StoredKeyColours(db, kLightProfile), red);
}

class LiveColoursTest : public LightingFixture
{
protected:
    void SetKeyboardMode(std::uint8_t mode, bool colourful)
    {
        db.SetActiveLightMode(kLightProfile, mode);
        LightRecord row;
        ASSERT_TRUE(db.GetLight(kLightProfile, mode, row));
        row.colorful = colourful ? 1 : 0;
        ASSERT_TRUE(db.UpdateLight(mode, row));
        // The light mode is sent to the keyboard so that its own LED state follows the stored row.
        ASSERT_TRUE(logic.SendLightMode(kLightProfile).IsDone());
    }
    std::vector<std::uint32_t> PictureColours() const
    {
        std::vector<std::uint32_t> colours;
        for (const KeyView& key : picture.Keys())
            colours.push_back(key.item.color);
        return colours;
    }
};

TEST_F(LiveColoursTest, TheMirrorFollowsTheKeyboardsWave)
{
    SetKeyboardMode(sim::kLightModeWave, true);
    logic.MirrorLiveColours();
    const std::vector<std::uint32_t> first = PictureColours();
    EXPECT_NE(PictureColour(kKeyW), 0u);
    // 700 ms on the manual clock is what lets the simulated wave move between the two reads.
    clock.AdvanceMs(700);
    logic.MirrorLiveColours();
    EXPECT_NE(PictureColours(), first) << "the wave has moved on";
}

TEST_F(LiveColoursTest, TheMirrorShowsExactlyWhatTheLedsShow)
{
    SetKeyboardMode(2, false); // static red
    logic.MirrorLiveColours();
    for (const KeyView& key : picture.Keys())
        ASSERT_EQ(key.item.color, 0x0000FFu) << key.item.keyCode;
    const std::vector<sim::HostFrame> reads = FramesOf(0xDE);
    ASSERT_EQ(reads.size(), 7u);
    // The live read uses command 0xDE in the same seven-chunk layout, with 48 bytes in the last
    // chunk.
    EXPECT_EQ(reads[6][5], 48);
}

TEST_F(LiveColoursTest, AFailedReadLeavesThePictureAndUserModeReadsNothing)
{
    SetKeyboardMode(2, false);
    keyboard->InjectFault(SimFault::Silence, 1, 3);
    keyboard->ClearReceivedFrames();
    logic.MirrorLiveColours();
    EXPECT_EQ(PictureColour(kKeyW), 0u);
    EXPECT_EQ(FramesOf(0xDE).size(), 3u) << "the read stops at the first chunk not answered";
    // Even a read cut short ends the transfer with exactly one 0x02 frame.
    EXPECT_EQ(FramesOf(0x02).size(), 1u);

    // In the user-colour mode the mirror sends no frames, because the picture shows the stored
    // colours.
    logic.state.configFunc = light_func::kUserColours | light_func::kColour | light_func::kBrightness;
    keyboard->ClearReceivedFrames();
    logic.MirrorLiveColours();
    EXPECT_TRUE(keyboard->ReceivedFrames().empty()) << "the picture shows the stored colours";
}

TEST_F(LiveColoursTest, TheMusicModeReadsNothingBack)
{
    SetKeyboardMode(2, false);
    logic.state.configFunc = light_func::kMusic;
    // A marker colour is set, so any overwrite of the picture by the mirror would show up.
    picture.ResetAllItemsColor(0x123456);
    keyboard->ClearReceivedFrames();
    logic.MirrorLiveColours();
    EXPECT_TRUE(keyboard->ReceivedFrames().empty()) << "the music frames own the keyboard's time";
    EXPECT_EQ(PictureColour(kKeyW), 0x123456u) << "the picture keeps the music picture's colours";
}

} // namespace
} // namespace kx
