// The music picture on the keys and to the simulated keyboard: the key colours it receives with
// command 0xDD are the picture's pixels under each key, and it shows them in the music mode.
#include "features/music/music_effects.h"
#include "features/music/music_logic.h"
#include "keyboard/keyboard_model.h"
#include "lighting/lighting_fixture.h"
#include "music_fixture.h"
#include "sim/sim_firmware.h"

#include <functional>

#include <gtest/gtest.h>

namespace kx::test {
namespace {

using namespace music;

class MusicDeviceTest : public LightingFixture
{
protected:
    void SetUp() override
    {
        LightingFixture::SetUp();
        // Two rows of four keys: W A S D on row 0, A on row 1 (a key may sit in one cell only
        // on the keyboard, but the map does not care).
        layout.rows = 6;
        layout.columns = 16;
        layout.matrix[0][0] = kKeyW;
        layout.matrix[0][1] = kKeyA;
        layout.matrix[5][15] = kKeyD;
        music.BuildKeyMap(layout);
    }

    std::uint32_t MusicFrameColour(int keyCode) const
    {
        const std::vector<std::uint8_t> frame = keyboard->Inspect([](const SimFirmware& f) { return f.MusicFrame(); });
        const std::size_t at = 3 * static_cast<std::size_t>(positions.PositionOf(keyCode));
        return frame[at] | (frame[at + 1] << 8) | (frame[at + 2] << 16);
    }

    MusicLayout layout;
    MusicLogic music{MusicContext{db, link, positions, picture, [] { return kLightProfile; }, [] { return true; },
                                  [this] { return layout; }, nullptr, {}}};
};

TEST_F(MusicDeviceTest, APictureWithLitKeysReachesThePictureAndTheKeyboard)
{
    // Silence over a green background: every mapped key green, so a frame goes out.
    music.visualizer.SetBackgroundType(10);
    music.visualizer.SetBackgroundBrightness(100);
    music.visualizer.RunFrame(nullptr);
    music.PaintMusicKeys();

    for (int key : {kKeyW, kKeyA, kKeyD}) {
        EXPECT_EQ(PictureColour(key), 0x00FD00U) << key;
        EXPECT_EQ(MusicFrameColour(key), 0x00FD00U) << key;
    }
    EXPECT_EQ(MusicFrameColour(kKeyS), 0U); // not in the matrix: not lit
    EXPECT_EQ(FramesOf(0xDD).size(), 7U);

    // No new picture: nothing is sent again.
    music.PaintMusicKeys();
    EXPECT_EQ(FramesOf(0xDD).size(), 7U);
}

// A clock whose every wait first lets the test act (time spent on the keyboard's side).
class ActingClock final : public Clock
{
public:
    explicit ActingClock(ManualClock& inner) : m_inner(inner) {}
    std::int64_t NowMs() const override { return m_inner.NowMs(); }
    void SleepMs(int milliseconds) override
    {
        m_inner.SleepMs(milliseconds);
        if (meanwhile)
            meanwhile();
    }
    std::function<void()> meanwhile;

private:
    ManualClock& m_inner;
};

// A picture finished while a frame is on its way goes on the keys at once and into the chunks
// still to be sent; the chunks already sent get it with the next frame, which follows even
// without a newer picture. A picture finished before the first chunk fills the whole frame.
TEST_F(MusicDeviceTest, APictureFinishedDuringAFrameGoesOutInItsRemainingChunks)
{
    ActingClock acting(clock);
    DeviceLink actingLink{transport, acting};
    actingLink.AddModelFilter(0x3F4C, 0x6E70, QString(), kLightModel, 0);
    actingLink.Scan();
    actingLink.SetOpen(true);
    actingLink.SetCurrentModel(kLightModel);
    MusicLogic logic{MusicContext{db, actingLink, positions, picture, [] { return kLightProfile; }, [] { return true; },
                                  [this] { return layout; }, nullptr, {}}};
    logic.BuildKeyMap(layout);
    // Two mapped keys in different chunks: the picture changes after the earlier one's chunk.
    const auto chunkOf = [this](int keyCode) { return 3 * positions.PositionOf(keyCode) / 56; };
    const int early = chunkOf(kKeyD) < chunkOf(kKeyW) ? kKeyD : kKeyW;
    const int late = early == kKeyD ? kKeyW : kKeyD;
    ASSERT_LT(chunkOf(early), chunkOf(late));

    constexpr std::uint32_t kGreen = 0x00FD00;
    constexpr std::uint32_t kRed = 0x0000FD;
    struct Case
    {
        const char* name;
        std::size_t framesBefore; // frames the keyboard has when the red picture is finished
        std::uint32_t sentEarly;  // what the keyboard then receives for the early key in that frame
        bool followingFrame;      // whether a second frame brings the rest
    };
    const std::size_t afterEarlyChunk = 1 + static_cast<std::size_t>(chunkOf(early)) + 1;
    const Case cases[] = {
        {"during the begin frame", 1, kRed, false},
        {"after the early key's chunk", afterEarlyChunk, kGreen, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyboard->ClearReceivedFrames();
        logic.visualizer.SetBackgroundType(10); // green
        logic.visualizer.RunFrame(nullptr);
        bool finished = false;
        acting.meanwhile = [&] {
            const std::vector<sim::HostFrame> frames = keyboard->ReceivedFrames();
            if (!finished && frames.size() == c.framesBefore) {
                logic.visualizer.SetBackgroundType(7); // red
                logic.visualizer.RunFrame(nullptr);
                finished = true;
            }
        };
        logic.PaintMusicKeys();
        acting.meanwhile = nullptr;
        ASSERT_TRUE(finished);
        EXPECT_EQ(FramesOf(0x01).size(), 1U);
        EXPECT_EQ(FramesOf(0xDD).size(), 7U);
        EXPECT_EQ(MusicFrameColour(early), c.sentEarly);
        EXPECT_EQ(MusicFrameColour(late), kRed);
        EXPECT_EQ(PictureColour(early), kRed);

        logic.PaintMusicKeys();
        EXPECT_EQ(FramesOf(0x01).size(), c.followingFrame ? 2U : 1U);
        EXPECT_EQ(MusicFrameColour(early), kRed);
        // Whole on the keyboard: nothing more until a newer picture.
        logic.PaintMusicKeys();
        EXPECT_EQ(FramesOf(0x01).size(), c.followingFrame ? 2U : 1U);
    }
}

TEST_F(MusicDeviceTest, ADarkPictureIsPaintedButNotSent)
{
    music.visualizer.SetBackgroundType(effect::kBlack);
    picture.ResetAllItemsColor(0x123456);
    music.visualizer.RunFrame(nullptr);
    music.PaintMusicKeys();
    EXPECT_EQ(PictureColour(kKeyW), 0U);
    EXPECT_TRUE(FramesOf(0xDD).empty());
}

TEST_F(MusicDeviceTest, TheControlsStoreTheRowAndTheModeFollowsTheMusic)
{
    EXPECT_TRUE(music.ChangeSetting(kLightProfile, MusicControl::Sensitivity, 1));
    EXPECT_TRUE(music.ChangeSetting(kLightProfile, MusicControl::BackgroundBrightness, 9));
    EXPECT_TRUE(music.MusicMode());
    EXPECT_EQ(music.visualizer.Gain(), 200);
    const MusicSettings loaded = music.LoadPageData(kLightProfile);
    EXPECT_EQ(loaded.sensitivity, 1);
    EXPECT_EQ(loaded.backgroundLevel, 5);
    EXPECT_EQ(loaded.foreground, 2); // the new profile's row
    EXPECT_FALSE(music.ChangeSetting(99, MusicControl::Foreground, 3)); // no such row
}

} // namespace
} // namespace kx::test
