// The Visualizer against known signals, its effects, and the key map.
#include "features/music/music_effects.h"
#include "features/music/music_key_map.h"
#include "features/music/music_settings.h"
#include "features/music/visualizer.h"
#include "music_fixture.h"
#include "store/records.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kx::test {
namespace {

using namespace music;

constexpr int kFrameSamples = 720; // 15 ms of stereo frames at 48 kHz

int LoudestSlot(const Spectrum& levels)
{
    return static_cast<int>(std::max_element(levels.begin(), levels.end()) - levels.begin());
}

float Highest(const Spectrum& levels)
{
    return *std::max_element(levels.begin(), levels.end());
}

// A sine on an FFT bin lights the spectrum slots of that bin (four slots per bin) and leaves the
// far ones dark, whatever the bin.
TEST(Visualizer, ASineLightsTheSlotsOfItsFrequency)
{
    for (int bin : {6, 20, 45}) {
        SCOPED_TRACE(bin);
        Visualizer visualizer;
        visualizer.SetGain(GainOfLevel(3));
        FedSource source;
        for (int frame = 0; frame < 4; ++frame) {
            source.Tone(bin * kBinHz, 0.1, kFrameSamples);
            visualizer.RunFrame(&source);
        }
        const Spectrum& levels = visualizer.Levels();
        EXPECT_NEAR(LoudestSlot(levels), 4 * bin + 2, 6);
        EXPECT_GT(Highest(levels), 0.1F);
        // Slots more than three bins and the smoothing radius away stay dark.
        for (int slot = 0; slot < kSlots; ++slot) {
            if (std::abs(slot - (4 * bin + 2)) > 4 * 3 + kSmoothingRadius + 4) {
                EXPECT_LT(levels[static_cast<std::size_t>(slot)], 0.5F * Highest(levels)) << "slot " << slot;
            }
        }
    }
}

// After the sound stops, no level decays slower than 0.8 per frame; once every level is at or
// below 1/64 the picture is all background: with the black background no key is lit (and no
// frame is sent), with a coloured one the keys keep their colour.
TEST(Visualizer, SilenceDecaysToTheBackground)
{
    for (int background : {effect::kBlack, effect::kWhite}) {
        SCOPED_TRACE(background);
        Visualizer visualizer;
        visualizer.SetForegroundType(effect::kBlue);
        visualizer.SetBackgroundType(background);
        FedSource source;
        source.Tone(20 * kBinHz, 0.05, 4 * kFrameSamples);
        visualizer.RunFrame(&source);
        float previous = Highest(visualizer.Levels());
        ASSERT_GT(previous, 0.1F);

        int frames = 0;
        while (Highest(visualizer.Levels()) > 1.0F / 64 && frames < 100) {
            source.Tone(0, 0, kFrameSamples);
            visualizer.RunFrame(&source);
            const float now = Highest(visualizer.Levels());
            if (frames > 0) { // the first silent frame still holds the tone's last history
                EXPECT_LE(now, previous * kDecay * 1.0001F);
            }
            previous = now;
            ++frames;
        }
        // 0.8^n from about 1 down to 1/64 takes some twenty frames.
        EXPECT_LT(frames, 30);
        ASSERT_TRUE(visualizer.TakeNewest());

        MusicKeyMap map;
        KeyMatrix matrix{};
        matrix[5][3] = 0x04;
        map.Build(6, 16, matrix);
        const std::uint32_t colour = visualizer.Front()[static_cast<std::size_t>(map.Cell(0).pixel)];
        EXPECT_EQ(colour, background == effect::kBlack ? 0U : 0xFDFDFDU);
    }
}

TEST(Visualizer, APictureIsTakenOnceAndNeverWhileItIsWritten)
{
    Visualizer visualizer;
    EXPECT_FALSE(visualizer.TakeNewest());
    visualizer.RunFrame(nullptr);
    visualizer.RunFrame(nullptr);
    EXPECT_TRUE(visualizer.TakeNewest());
    EXPECT_FALSE(visualizer.TakeNewest());
    EXPECT_EQ(visualizer.FramesDone(), 2U);
    // The hue moves five degrees a frame and wraps at 360.
    for (int i = 0; i < 80; ++i)
        visualizer.RunFrame(nullptr);
    EXPECT_FLOAT_EQ(visualizer.Hue(), 50.0F);
}

struct EffectCase
{
    const char* name;
    int type;
    int brightness;
    float hue;
    int row;
    int column;
    std::uint32_t expected;
};

TEST(MusicEffects, PixelsOfTheEffects)
{
    const EffectCase cases[] = {
        {"black", effect::kBlack, 100, 0, 10, 10, 0},
        // Full brightness is 254 (truncate(2.55 x 100)), so a full channel shows 253.
        {"white at full brightness", effect::kWhite, 100, 0, 10, 10, 0xFDFDFD},
        {"white at level 0 is black", effect::kWhite, 0, 0, 10, 10, 0},
        {"orange", 8, 100, 0, 40, 200, 0x003FFD},
        {"too bright is held at full", effect::kBlue, 400, 0, 3, 3, 0xFD0000},
        {"level bands: bottom row green", effect::kBandsLevel, 100, 0, 63, 0, 0x00FD00},
        {"level bands: row 1 red", effect::kBandsLevel, 100, 0, 1, 100, 0x0000FD},
        {"level bands: centre bar red at the edge", effect::kBandsLevel, 100, 0, 0, 0, 0x0000FD},
        {"level bands: centre bar green in the middle", effect::kBandsLevel, 100, 0, 0, 128, 0x00FD00},
        {"hue cycle at 120 degrees is green", effect::kHueCycle, 100, 120, 5, 5, 0x00FE00},
        {"hue ramp column 16 at hue 0 is 240 degrees", effect::kHueRamp, 100, 0, 30, 16, 0xFE0000},
        {"wheel left of the centre is 0 degrees", effect::kHueWheel, 100, 0, 32, 0, 0x0000FE},
        {"wheel turned by the hue", effect::kHueWheel, 100, 90, 32, 0, 0x00FE7F},
        // The degrees factor makes straight up 89.9999 degrees: 89 + 300.
        {"wheel above the centre, turned past 360", effect::kHueWheel, 100, 300, 0, 128, 0x007AFE},
        {"wheel corner turned by 355", effect::kHueWheel, 100, 355, 63, 255, 0xFEDC00},
        {"bottom wheel around the bottom edge", effect::kHueWheelBottom, 100, 45, 0, 0, 0x00FED0},
        {"running rainbow column 0 at hue 0", effect::kRunningRainbow, 100, 0, 20, 0, 0xEB0F7E},
        {"running rainbow, a negative step keeps its sign", effect::kRunningRainbow, 100, 100, 5, 10, 0xC5B200},
        {"running rainbow at brightness 40", effect::kRunningRainbow, 40, 50, 63, 100, 0x181964},
        {"rainbow colour is column 1 everywhere", effect::kRainbowColour, 100, 70, 40, 200, 0xE18E08},
        {"unknown type is black", 99, 100, 0, 1, 1, 0},
    };
    LevelImage image{};
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        RenderEffect(c.type, c.brightness, c.hue, image);
        EXPECT_EQ(image[static_cast<std::size_t>(PixelIndex(c.row, c.column))], c.expected);
    }
}

TEST(MusicKeyMap, RowsAndColumnsOfTheImage)
{
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(MusicKeyMap::ImageRowOf(r, 6), 7 + 10 * r);
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(MusicKeyMap::ImageColumnOf(c, 16), 15 * c);

    KeyMatrix matrix{};
    matrix[0][0] = 0x29;
    matrix[2][1] = 0x04;
    matrix[7][31] = 0x50;
    MusicKeyMap map;
    map.Build(6, 16, matrix);
    ASSERT_EQ(map.Count(), 2); // the cell past the layout's rows and columns is not mapped
    EXPECT_EQ(map.Cell(1).keyCode, 0x04);
    EXPECT_EQ(map.Cell(1).pixel, PixelIndex(27, 15));
    for (const auto& [rows, columns] : {std::pair{0, 16}, std::pair{6, 0}, std::pair{-1, -1}}) {
        map.Build(rows, columns, matrix);
        EXPECT_EQ(map.Count(), 0);
    }
}

TEST(MusicSettings, TheRowAsTheControlsShowIt)
{
    MusicLayerRecord row;
    row.foremode = 2;
    row.foreAmplitude = 4;
    row.backmode = 0;
    row.backbRight = 20; // what a new profile's row holds
    const MusicSettings settings = MusicSettingsOf(row);
    EXPECT_EQ(settings.sensitivity, 4);
    EXPECT_EQ(settings.backgroundLevel, 5);
    Visualizer visualizer;
    ApplyMusicSettings(settings, visualizer);
    EXPECT_EQ(visualizer.Gain(), 800);
    EXPECT_EQ(visualizer.ForegroundType(), 2);
    EXPECT_EQ(visualizer.BackgroundBrightness(), 100);

    EXPECT_EQ(ForegroundEffects(false).size(), 1U);
    EXPECT_EQ(ForegroundEffects(false)[0].type, effect::kWhite);
    EXPECT_EQ(ForegroundEffects(true).size(), 11U);
    EXPECT_EQ(BackgroundEffects().front().type, effect::kBlack);
}

} // namespace
} // namespace kx::test
